// The windows' fonts, with fallbacks for systems without the Windows fonts.
#pragma once

#include <QFont>
#include <algorithm>
#include <QFontMetrics>
#include <QString>

inline QFont SansFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  return font;
}

inline QFont FixedPitchFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                    QStringLiteral("DejaVu Sans Mono")});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  return font;
}

inline QFont SerifFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                    QStringLiteral("DejaVu Serif")});
  font.setPixelSize(pixelSize);
  return font;
}

// `font` made narrow enough for `text` to fit in `room` pixels: first
// narrowed, then stepped down in size while it still runs over.
inline QFont FittedFont(QFont font, const QString& text, int room) {
  const int excess = QFontMetrics(font).horizontalAdvance(text) - room;
  if (excess <= 0) return font;
  font.setStretch(std::max(50, 100 * room / (room + excess)));
  while (QFontMetrics(font).horizontalAdvance(text) > room && font.pixelSize() > 6) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

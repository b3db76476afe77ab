/*
 * Builds the Russian notes shown about a text's reading, and the list of encodings offered for
 * reading it again.
 */
#include "ui/ReadingNotes.h"

QString EncodingNote(const TextRead& read, TextSource source) {
  if (source == tsClipboard) return QStringLiteral("Текст из буфера обмена");
  return QStringLiteral("Кодировка: %1").arg(QString::fromStdString(EncodingName(read.encoding)));
}

QString BrokenByteNote(const TextRead& read) {
  // Only the first broken byte is named, by its offset `at`, however many were met.
  if (read.broken.empty()) return {};
  return QStringLiteral("Байт %1 не прочитан в %2: он считается разделителем")
      .arg(read.broken.front().at)
      .arg(QString::fromStdString(EncodingName(read.encoding)));
}

QStringList OfferedEncodings() {
  return {QStringLiteral("UTF-8"),      QStringLiteral("Windows-1251"), QStringLiteral("UTF-16"),
          QStringLiteral("UTF-16LE"),   QStringLiteral("UTF-16BE"),     QStringLiteral("KOI8-R"),
          QStringLiteral("KOI8-U"),     QStringLiteral("CP866"),        QStringLiteral("ISO-8859-5"),
          QStringLiteral("MacCyrillic"), QStringLiteral("Windows-1252"), QStringLiteral("ISO-8859-1")};
}

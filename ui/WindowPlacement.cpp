#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "settings/windowplace.h"
#include "ui/Controls.h"

WindowPlace PlaceOf(const QWidget& window) {
  const QPoint frameOffset = window.geometry().topLeft() - window.pos();
  const QRect normal =
      window.isMaximized() ? window.normalGeometry().translated(-frameOffset) : QRect(window.pos(), window.size());
  return {.left = normal.x(), .top = normal.y(), .width = normal.width(), .height = normal.height(),
          .maximized = window.isMaximized()};
}

void PlaceOnScreen(QWidget& window, const std::optional<WindowPlace>& stored) {
  std::vector<ScreenArea> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  const QSize minimum = window.minimumSizeHint();
  const std::optional<WindowPlace> place =
      stored ? PlaceOnAScreen(*stored, screens, minimum.width(), minimum.height()) : std::nullopt;
  if (!place) {
    CenterOnScreen(&window);
    return;
  }
  window.resize(place->width, place->height);
  window.move(place->left, place->top);
  if (place->maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

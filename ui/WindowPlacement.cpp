#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/Controls.h"

WindowPlace PlaceOf(const QWidget& window) {
  const QPoint frameOffset = window.geometry().topLeft() - window.pos();
  const QRect normal =
      window.isMaximized() ? window.normalGeometry().translated(-frameOffset) : QRect(window.pos(), window.size());
  return {.left = normal.x(), .top = normal.y(), .width = normal.width(), .height = normal.height(),
          .maximized = window.isMaximized()};
}

void PlaceOnScreen(QWidget& window, const std::optional<WindowPlace>& stored) {
  if (stored) {
    const QRect place(stored->left, stored->top, stored->width, stored->height);
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (screen && screen->availableGeometry().intersects(place)) {
      window.resize(place.size().expandedTo(window.minimumSizeHint()).boundedTo(screen->availableGeometry().size()));
      window.move(place.topLeft());
      if (stored->maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
      return;
    }
  }
  CenterOnScreen(&window);
}

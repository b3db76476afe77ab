#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "settings/windowplace.h"
#include "ui/Controls.h"

// The window's own rectangle, without the frame: the frame is the window
// manager's, unknown before the window is shown, and a place given with it
// was taken by some managers as the window's own, so that the window crept
// up by its title bar at every start.
WindowPlace PlaceOf(const QWidget& window) {
  const QRect normal = window.isMaximized() ? window.normalGeometry() : window.geometry();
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
  window.setGeometry(place->left, place->top, place->width, place->height);
  if (place->maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

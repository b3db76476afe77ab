// Where the main window stands: read from it, and put back where it stood
// when it last closed, if that is on a screen now.
#pragma once

#include <optional>

#include "settings/settings.h"

class QWidget;

// The window's own top left corner and size, without the frame (those before
// it was maximized, if it is), and whether it is maximized.
WindowPlace PlaceOf(const QWidget& window);

// Puts the window where `stored` says, if that is on a screen now and the
// window fits there; otherwise at the centre of its screen.
void PlaceOnScreen(QWidget& window, const std::optional<WindowPlace>& stored);

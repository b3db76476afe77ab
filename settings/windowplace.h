// Whether the place the main window was stored at is on a screen now: worked
// out on plain numbers, in 64 bits, so that any stored value is safe.
#pragma once

#include <optional>
#include <vector>

#include "settings/settings.h"

// A rectangle of the desktop: a screen's room for windows.
struct ScreenArea {
  long long left = 0, top = 0, width = 0, height = 0;
};

// Where the window goes: the stored place, its size grown to `minimumWidth`
// x `minimumHeight` and kept within the screen, where the stored rectangle
// has a size, its centre is on one of `screens` and it overlaps that screen;
// none, for the window to be centred, otherwise.
std::optional<WindowPlace> PlaceOnAScreen(const WindowPlace& stored, const std::vector<ScreenArea>& screens,
                                          int minimumWidth, int minimumHeight);

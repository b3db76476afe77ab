/*
 * Checks a stored window rectangle against the current screens and returns it, resized to fit,
 * only when its centre lies on a screen it overlaps. All sums are done in 64 bits.
 */
#include "settings/windowplace.h"

#include <algorithm>

namespace {

// Half-open test: a point on the right or bottom edge is outside.
bool Contains(const ScreenArea& area, long long x, long long y) {
  return x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height;
}

// Edges that only touch do not count as overlap.
bool Overlaps(const ScreenArea& area, const ScreenArea& window) {
  return window.left < area.left + area.width && area.left < window.left + window.width &&
         window.top < area.top + area.height && area.top < window.top + window.height;
}

}  // namespace

std::optional<WindowPlace> PlaceOnAScreen(const WindowPlace& stored, const std::vector<ScreenArea>& screens,
                                          int minimumWidth, int minimumHeight) {
  if (stored.width <= 0 || stored.height <= 0) return std::nullopt;
  const ScreenArea window{stored.left, stored.top, stored.width, stored.height};
  // Integer halves: left 100 and width 801 give a centreX of 500.
  const long long centreX = window.left + window.width / 2, centreY = window.top + window.height / 2;
  for (const ScreenArea& screen : screens) {
    if (screen.width <= 0 || screen.height <= 0) continue;
    // The first screen in the list that passes both tests is used. Its left and top are not
    // changed.
    if (!Contains(screen, centreX, centreY) || !Overlaps(screen, window)) continue;
    WindowPlace place = stored;
    // The width is grown to the minimum, then capped at the screen's. For example, 300 with a
    // minimum of 400 on a 1920-wide screen becomes 400.
    place.width = static_cast<int>(std::min<long long>(std::max(stored.width, minimumWidth), screen.width));
    place.height = static_cast<int>(std::min<long long>(std::max(stored.height, minimumHeight), screen.height));
    return place;
  }
  return std::nullopt;
}

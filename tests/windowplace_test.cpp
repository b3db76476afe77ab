// Where the main window goes from its stored place, whatever numbers were stored.
#include <gtest/gtest.h>

#include <climits>

#include "settings/windowplace.h"

TEST(WindowPlace, GoesWhereItWasStoredOnlyWhenThatIsOnAScreen) {
  // Two screens side by side: the second starts where the first's 1920 pixels end and is shorter,
  // so a clamped window takes the size of the screen it lands on.
  const std::vector<ScreenArea> screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1000}};
  struct Case {
    const char* what;
    WindowPlace stored;
    std::optional<WindowPlace> placed;
  };
  // A window too big keeps its corner and shrinks to the screen under its centre: 5000 wide from x
  // 0 centres at 2500, on the second screen, so 1280; -100 plus 2000 is 1900, on the first, so
  // 1920 by 1040.
  const Case cases[] = {
      {"on the first screen", {100, 80, 600, 500, false}, WindowPlace{100, 80, 600, 500, false}},
      {"on the second, maximized", {2000, 100, 600, 500, true}, WindowPlace{2000, 100, 600, 500, true}},
      {"smaller than the window can be", {10, 10, 100, 50, false}, WindowPlace{10, 10, 434, 415, false}},
      {"larger than the screen its centre is on", {0, 0, 5000, 900, false}, WindowPlace{0, 0, 1280, 900, false}},
      {"larger than both", {-100, -100, 4000, 1200, false}, WindowPlace{-100, -100, 1920, 1040, false}},
      {"off every screen", {5000, 5000, 600, 500, false}, std::nullopt},
      {"at the largest numbers", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false}, std::nullopt},
      {"at the smallest numbers", {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false}, std::nullopt},
      {"of no size", {100, 100, 0, 500, false}, std::nullopt},
      {"of a negative size", {100, 100, 600, -500, false}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 434 by 415 is the least size, so the 100 by 50 case grows to exactly that.
    EXPECT_EQ(PlaceOnAScreen(c.stored, screens, 434, 415), c.placed);
  }
}

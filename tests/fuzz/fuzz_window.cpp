// The window's stored place on any settings file: where it goes is what a
// model of its own says, worked out in 128 bits (the stored numbers are any
// int), and a window placed always overlaps the screen its centre is on.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "check.h"
#include "settings/settings.h"
#include "settings/windowplace.h"

namespace {

using Wide = __int128;

// Two screens side by side, the second taller and above the first's top, and
// a third far out where a huge stored number could reach.
const std::vector<ScreenArea> kScreens = {
    {0, 0, 1920, 1040}, {1920, -200, 1280, 1400}, {2147481000, 2147481000, 1000, 1000}};
constexpr int kMinimumWidth = 434, kMinimumHeight = 415;

struct ModelPlace {
  Wide left, top, width, height;
};

std::optional<ModelPlace> ModelPlacement(const WindowPlace& stored) {
  const Wide left = stored.left, top = stored.top, width = stored.width, height = stored.height;
  if (width <= 0 || height <= 0) return std::nullopt;
  const Wide centreX = left + width / 2, centreY = top + height / 2;
  for (const ScreenArea& s : kScreens) {
    const Wide right = Wide(s.left) + s.width, bottom = Wide(s.top) + s.height;
    const bool centred = centreX >= s.left && centreX < right && centreY >= s.top && centreY < bottom;
    const bool overlaps = left < right && s.left < left + width && top < bottom && s.top < top + height;
    if (!centred || !overlaps) continue;
    return ModelPlace{left, top, std::min<Wide>(std::max<Wide>(width, kMinimumWidth), s.width),
                      std::min<Wide>(std::max<Wide>(height, kMinimumHeight), s.height)};
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFile("Tallyvane.ini");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  std::optional<WindowPlace> stored;
  try {
    stored = LoadWindowPlace(path);
  } catch (...) {
    return 0;  // a file that cannot be read is the settings target's concern
  }
  if (!stored) return 0;
  const std::optional<WindowPlace> placed = PlaceOnAScreen(*stored, kScreens, kMinimumWidth, kMinimumHeight);
  const std::optional<ModelPlace> model = ModelPlacement(*stored);
  FUZZ_CHECK(placed.has_value() == model.has_value());
  if (!placed) return 0;
  FUZZ_CHECK(placed->left == model->left && placed->top == model->top);
  FUZZ_CHECK(placed->width == model->width && placed->height == model->height);
  FUZZ_CHECK(placed->maximized == stored->maximized);
  return 0;
}

// The X window system's clipboard read over a connection of its own. Qt
// reads another program's clipboard on the window's thread, which then stands
// still while a large text comes over; read this way, it comes over on the
// count's thread, with the progress dialog shown and «Отмена» at hand.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "count/progress.h"

// Whether the program's windows are shown through X, so that its clipboard
// can be read this way.
bool X11ClipboardApart();

// What a paste takes from another program at the most.
struct X11ClipboardLimits {
  // An owner that gives more (one that never ends its pieces, say) is refused.
  std::uint64_t mostBytes = std::uint64_t{2} << 30;
  // An owner that sends nothing of the text for this long is taken to have
  // nothing to give, as Qt takes it; other events do not count as answers.
  std::chrono::milliseconds silence = std::chrono::seconds(5);
};

// The clipboard's text in UTF-8, as its owner gives it (UTF8_STRING, or
// Latin-1 STRING from an older program); empty when the clipboard holds no
// text, the display cannot be reached or the owner stops answering. Throws
// CountCancelled once `progress` is asked to stop, and std::length_error
// (with a message for the user) when the text is larger than `limits` allow.
std::string ReadX11ClipboardText(CountProgress& progress, const X11ClipboardLimits& limits = {});

// The X window system's clipboard read over a connection of its own. Qt
// reads another program's clipboard on the window's thread, which then stands
// still while a large text comes over; read this way, it comes over on the
// count's thread, with the progress dialog shown and «Отмена» at hand.
#pragma once

#include <string>

#include "count/progress.h"

// Whether the program's windows are shown through X, so that its clipboard
// can be read this way.
bool X11ClipboardApart();

// The clipboard's text in UTF-8, as its owner gives it (UTF8_STRING, or
// Latin-1 STRING from an older program); empty when the clipboard holds no
// text, the display cannot be reached or the owner stops answering. Throws
// CountCancelled once `progress` is asked to stop.
std::string ReadX11ClipboardText(CountProgress& progress);

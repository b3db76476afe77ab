// Test helpers: texts are written here in UTF-8 and used as Windows-1251.
#pragma once

#include <string>

#include "encoding/codepage.h"

inline std::string W(const std::string& utf8) { return cp1251::FromUtf8(utf8); }

// Text in any encoding the C library's iconv knows, read as Windows-1251.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "encoding/decode.h"

// Whether iconv knows an encoding of this name.
bool IconvKnows(const std::string& name);

std::unique_ptr<TextDecoder::Converter> MakeIconvConverter(const std::string& name);

// Bytes of an encoding iconv knows (`name`), in UTF-8 as they are written:
// neither composed nor mapped to the code page; U+FFFD for each byte it
// cannot read.
std::string IconvToUtf8(std::string_view bytes, const std::string& name);

// Text in any encoding the C library's iconv knows, read as Windows-1251.
#pragma once

#include <memory>
#include <string>

#include "encoding/decode.h"

// Whether iconv knows an encoding of this name.
bool IconvKnows(const std::string& name);

std::unique_ptr<TextDecoder::Converter> MakeIconvConverter(const std::string& name);

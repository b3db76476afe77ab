// UTF-8 read as Windows-1251. Russian text, ASCII and two-byte letters
// mixed, goes through a tight loop, in whole blocks where the processor
// can; other characters are composed one at a time.
#pragma once

#include <memory>

#include "encoding/decode.h"

std::unique_ptr<TextDecoder::Converter> MakeUtf8Converter();

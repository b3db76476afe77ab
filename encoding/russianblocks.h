// The quick path of UTF-8 Russian text: sixteen bytes at a time while they
// hold only ASCII and the Russian alphabet, each character written as its
// Windows-1251 byte.
#pragma once

#include <vector>

// Converts blocks from `p` on, writing at `w` (which has a byte of room for
// each byte read) and setting `last` to the last character written; stops at
// a block it cannot take, or 17 bytes before `end`.
using RussianBlocksPass = void (*)(const unsigned char*& p, const unsigned char* end, char*& w, char32_t& last);

// The pass for this processor: AVX-512's compress where it has VBMI2, else the shuffle where it has SSSE3. None where
// there is no SSE2, or where the character table does not map ASCII and the
// Russian alphabet as the blocks compute them, unchanged by NFC.
RussianBlocksPass RussianBlocks();

// Every pass this processor can run, the quickest first (none where RussianBlocks gives none).
std::vector<RussianBlocksPass> RussianBlocksPasses();

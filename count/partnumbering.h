// Numbering texts' words for phrases, on one thread or two. On two, a text
// is cut into parts where a word ends; each part is numbered by whichever
// thread is free, in a word list of that thread's own, and the parts'
// numbers are made the text's in the text's order: the numbers one thread
// would have given, and the same list of words.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "count/sentencewords.h"

// Reads texts in turn, numbering their words in `words`, and hands the
// numbers of each piece, in order, to `take`, which may keep them for its
// own. With `jobs` of two or more, two threads number the words and take
// the numbers.
using TakeNumbers = std::function<void(std::vector<std::uint32_t>&)>;
TextRead NumberInTurn(const std::vector<Text>& texts, SentenceWords& words, unsigned jobs, const TakeNumbers& take);

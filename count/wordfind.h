// Finding words in a list by a few typed letters, as a find field does.
// Letters alone are found anywhere in a word ("ост" finds «кость» and
// «остров»). With "*", any run of letters, or "?", any one letter, the pattern
// is the whole word: "*ость" finds the words ending in «ость», "не*" those
// starting with «не», "?от" the three-letter words ending in «от».
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "count/report.h"

// Whether `word` is found by `pattern` (both in small Windows-1251 letters).
bool WordHolds(std::string_view word, std::string_view pattern);

// The indices of the words of `words` that `pattern` finds, in order.
// Stops early, with what it has, once `stop` is set.
std::vector<std::uint32_t> FindWords(const ListedWords& words, std::string_view pattern,
                                     const std::atomic<bool>* stop = nullptr);

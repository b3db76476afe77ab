// Finding words in a list by a few typed letters, as a find field does: a
// word is found when it holds the letters, where "*" stands for any run of
// letters and "?" for any one letter.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "count/report.h"

// Whether `word` holds `pattern` anywhere (both in small Windows-1251 letters).
bool WordHolds(std::string_view word, std::string_view pattern);

// The indices of the words of `words` that hold `pattern`, in order.
// Stops early, with what it has, once `stop` is set.
std::vector<std::uint32_t> FindWords(const ListedWords& words, std::string_view pattern,
                                     const std::atomic<bool>* stop = nullptr);

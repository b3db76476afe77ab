// The order of a report's words: alphabetical, by count or of first
// appearance. Words are sorted by a radix sort on their count and first
// letters, then by their further letters where those tie; a long list is
// ordered in two parts on two threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "count/progress.h"
#include "count/tally.h"

// Puts entries of `tally` (indices of its words) in the order `sort` asks:
// alphabetical; by count, most frequent first and words of equal count in
// reverse alphabetical order; or, for any other sort, as they are, in order
// of first appearance. With `twoThreads`, a long list is ordered in two
// parts by key, on two threads, and is cut in two to be listed on two:
// returns where its second part begins, the entries' size when there is
// none. Throws CountCancelled when `progress` asks to stop.
std::size_t OrderEntries(std::vector<std::uint32_t>& entries, const WordTally& tally, int sort,
                         const CountProgress* progress, bool twoThreads);

// Entries in alphabetical order, put in order of count, most frequent first;
// words of equal count end in reverse alphabetical order, as OrderEntries
// puts them.
void OrderByCount(std::vector<std::uint32_t>& entries, const WordTally& tally, const CountProgress* progress);

// Where a list of `size` words in an order already made is cut in two for
// two threads: at half when it is long and `twoThreads`.
std::size_t HalfOfALongList(std::size_t size, bool twoThreads);

// A word list the counter or the window wrote, read back as a text's
// frequencies: a reference is compared with as it was counted, not again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "count/keyness.h"

// The words and counts of a list written as TSV (word TAB count, with or
// without the header of a list by file), CSV (the header word,count...) or
// JSON ({"total": ...}); none for bytes that are no such list. Out of the
// total JSON gives, or else of the sum of the counts. Words taken as the
// count takes them: small letters, ё as е when `yoAsE`.
std::optional<WordFrequencies> ParseSavedList(std::string_view bytes, bool yoAsE);

// Whether a file's first bytes may start such a list: only then is it read whole.
bool MayBeSavedList(std::string_view head);

// A file's bytes, whole; throws FileError as reading a text does.
std::string FileBytes(const std::string& path);

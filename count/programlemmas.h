// The lemma lists that come with the program: the words of each language its
// dictionaries give no lemma or a wrong one for (pronouns, articles, forms of
// another stem: мне -> я, люди -> человек, his -> he, is -> be).
#pragma once

#include "count/wordforms.h"

// The lists of both languages as one, in the form of a user's list, from
// `folder` (none: where the program is installed). Throws FileError where
// they are not installed or cannot be read.
LemmaList ProgramLemmaList(const std::string& folder = {});

// --context with --lemmas: a word sought stands for every form of its lemma
// the files hold (стол: стола, столом …), as the window's concordance of a
// lemma finds them.
#pragma once

#include <string>
#include <vector>

#include "count/textio.h"
#include "count/wordforms.h"

// The words sought (small letters, as the list writes them) and the forms of
// their lemmas in `inputs`, counted once to find them. Only regular files are
// counted so: standard input and a FIFO can be read but once, and their words
// are found as typed. A file that cannot be read adds no forms; the search
// that follows names it.
std::vector<std::string> FormsSought(const std::vector<std::string>& sought, const std::vector<std::string>& inputs,
                                     const CountOptions& options, const TextEncoding& encoding, unsigned jobs,
                                     const LemmaList* list);

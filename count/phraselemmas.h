// Phrases with word forms grouped: n-grams and collocates of lemmas, each
// word under the lemma the word list gives it for the same text, made from
// the words' numbers, not by counting strings again.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "count/collocates.h"
#include "count/ngrams.h"
#include "count/wordforms.h"

// The lemmas of a text's numbered words.
struct WordLemmas {
  WordList lemmas;                      // distinct, in order of their first form's first appearance
  std::vector<std::uint32_t> lemmaOf;   // by word number: its lemma's number
  std::vector<std::uint64_t> counts;    // by lemma number: its forms' counts summed
};

// Each word of `words` under the lemma LemmaOfEachWord gives it: the lemma
// the word list puts it under for the same text and options.
WordLemmas LemmasOfWords(const SentenceWords& words, const CountOptions& options, WordForms& dictionaries,
                         const LemmaList* list, unsigned threads);

// The n-grams of word numbers merged under the runs of their words' lemma
// numbers, their counts summed, in order of first appearance.
NgramTable LemmaNgrams(const NgramTable& ngrams, const std::vector<std::uint32_t>& lemmaOf);

// The list of a tally's n-grams of lemmas, made as NgramReport makes the
// list of n-grams of words: the length limits and the stop words apply to
// the lemmas. Throws DictionaryError where a dictionary cannot be used.
CountReport LemmaNgramReport(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords,
                             WordForms& dictionaries, const LemmaList* list, unsigned threads,
                             const CountProgress* progress = nullptr);
// Its first step, as ListNgrams is NgramReport's.
NgramList ListLemmaNgrams(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords,
                          WordForms& dictionaries, const LemmaList* list, unsigned threads);

// The collocates of a lemma in texts read in turn: the node is every form of
// it, the neighbours and their counts are lemmas'. None for an empty text.
struct CountedLemmaCollocates {
  WordLemmas lemmas;
  std::uint64_t totalWords = 0;
  SpanCounter together;
  TextRead read;

  CollocateCounts Counts() const { return {lemmas.lemmas, lemmas.counts, totalWords, together}; }
};
// `node` in small letters: a lemma of the text, else a form of the text
// (its lemma), else a word whose lemma the dictionaries know; else a lemma
// the text lacks, seen no times.
std::optional<CountedLemmaCollocates> CountLemmaCollocates(const std::vector<Text>& texts, const CountOptions& options,
                                                           std::string_view node, CollocateSpan span,
                                                           WordForms& dictionaries, const LemmaList* list,
                                                           unsigned jobs = 1);

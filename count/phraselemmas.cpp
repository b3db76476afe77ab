/*
 * Builds lemma-level phrase data from the numbers already given to words, without counting strings
 * again. LemmasOfWords maps each word number to a lemma number. LemmaNgrams rebuilds n-grams
 * through that map, and ListLemmaNgrams lists them. CountLemmaCollocates numbers the texts first,
 * then finds the node's lemma, then maps the whole number stream before counting.
 */
#include "count/phraselemmas.h"

#include <algorithm>
#include <array>
#include <utility>

#include "count/partnumbering.h"
#include "count/tally.h"

namespace {

// Where `word` stands in `words`; none when it is not there. Asked once a list.
std::optional<std::uint32_t> PlaceOf(const WordList& words, std::string_view word) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == word) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

}  // namespace

WordLemmas LemmasOfWords(const SentenceWords& words, const CountOptions& options, WordForms& dictionaries,
                         const LemmaList* list, unsigned threads) {
  const std::vector<std::uint64_t> counts = words.Counts();
  const std::vector<std::string> lemmaOf =
      LemmaOfEachWord(words.Words(), counts, options, dictionaries, list, threads);
  WordLemmas lemmas;
  lemmas.lemmaOf.reserve(lemmaOf.size());
  for (std::size_t i = 0; i < lemmaOf.size(); ++i) {
    // Add returns the lemma's number and adds to the count of a lemma already listed. Words
    // sharing a lemma therefore share a number and their counts sum: forms counted 3 and 2 under
    // one lemma give it 5.
    lemmas.lemmaOf.push_back(static_cast<std::uint32_t>(lemmas.lemmas.Add(lemmaOf[i], counts[i])));
  }
  lemmas.counts = lemmas.lemmas.Counts();
  return lemmas;
}

NgramTable LemmaNgrams(const NgramTable& ngrams, const std::vector<std::uint32_t>& lemmaOf) {
  const int n = ngrams.N();
  const std::vector<std::uint64_t> counts = ngrams.Counts();
  NgramTable merged(n);
  // Sized for the longest n-gram a table can hold; only the first n slots are filled and read.
  std::array<std::uint32_t, kMostInNgram> run{};
  for (std::size_t i = 0; i < ngrams.size(); ++i) {
    const std::uint32_t* words = ngrams.Words(i);
    // Each word number is replaced by its lemma number, so n-grams whose words share lemmas land
    // on one entry of merged, their counts added.
    std::transform(words, words + n, run.begin(), [&](std::uint32_t word) { return lemmaOf[word]; });
    merged.Add(run.data(), counts[i]);
  }
  return merged;
}

CountReport LemmaNgramReport(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords,
                             WordForms& dictionaries, const LemmaList* list, unsigned threads,
                             const CountProgress* progress) {
  return ReportOfNgrams(ListLemmaNgrams(tally, options, stopWords, dictionaries, list, threads), options, progress);
}

NgramList ListLemmaNgrams(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords,
                          WordForms& dictionaries, const LemmaList* list, unsigned threads) {
  const WordLemmas lemmas = LemmasOfWords(tally.Words(), options, dictionaries, list, threads);
  const auto all = [](const std::uint32_t*, std::uint64_t) { return true; };
  // With runs, the n-grams are first gathered from them, each kept by the always-true filter;
  // otherwise the tally's own table is used.
  const NgramTable merged = tally.Runs() ? LemmaNgrams(GatheredNgrams(tally, all), lemmas.lemmaOf)
                                         : LemmaNgrams(tally.Ngrams(), lemmas.lemmaOf);
  return ListNgrams(lemmas.lemmas, merged, tally.Words().TotalWords(), tally.Words().TextLength(), options, stopWords);
}

namespace {

// The node's lemma: see CountLemmaCollocates.
std::uint32_t NodeLemma(WordLemmas& lemmas, const SentenceWords& words, std::string_view node,
                        const CountOptions& options, WordForms& dictionaries, unsigned threads) {
  if (const auto lemma = PlaceOf(lemmas.lemmas, node)) return *lemma;
  if (const auto form = PlaceOf(words.Words(), node)) return lemmas.lemmaOf[*form];
  const std::string word(node);
  dictionaries.LookUp({word}, threads);
  for (const std::string& found : dictionaries.Lemmas(word)) {
    std::string small;
    AppendSmallWord(small, found, options.YoAsE);
    if (const auto lemma = PlaceOf(lemmas.lemmas, small)) return *lemma;
  }
  // counts must grow with the list so every lemma number stays a valid index into it. No word
  // number maps to this new lemma.
  lemmas.counts.push_back(0);  // a lemma the text lacks, seen no times
  return static_cast<std::uint32_t>(lemmas.lemmas.Add(node, 0));
}

}  // namespace

std::optional<CountedLemmaCollocates> CountLemmaCollocates(const std::vector<Text>& texts, const CountOptions& options,
                                                           std::string_view node, CollocateSpan span,
                                                           WordForms& dictionaries, const LemmaList* list,
                                                           unsigned jobs) {
  // The node's forms are known only once every word is: the numbers are
  // kept, and taken to their lemmas' afterwards.
  SentenceWords words(options);
  // Holds every word number of all texts in order, sentence ends included, until the lemmas are
  // known.
  std::vector<std::uint32_t> numbers;
  const TextRead read = NumberInTurn(texts, words, jobs, [&](std::vector<std::uint32_t>& piece) {
    numbers.insert(numbers.end(), piece.begin(), piece.end());
    // Cleared after copying, so the piece is handed back empty.
    piece.clear();
  });
  // An empty text gives no result at all, not zero counts.
  if (words.TextLength() == 0) return std::nullopt;
  WordLemmas lemmas = LemmasOfWords(words, options, dictionaries, list, jobs);
  const std::uint32_t nodeLemma = NodeLemma(lemmas, words, node, options, dictionaries, jobs);
  for (std::uint32_t& number : numbers) {
    // Sentence ends keep their marker, so the span counter still sees where sentences break.
    if (number != SentenceWords::kSentenceEnd) number = lemmas.lemmaOf[number];
  }
  SpanCounter together(nodeLemma, span);
  together.Take(numbers);
  return CountedLemmaCollocates{std::move(lemmas), words.TotalWords(), std::move(together), read};
}

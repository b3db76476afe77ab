// N-grams of any bytes with any letters, against a plain model: the text cut
// into sentences and words one byte at a time, then into runs of n words.
// The texts are fed in pieces cut anywhere and counted on one thread and on
// two, where they are cut again into parts numbered apart, and with the
// n-grams written in runs and merged back; the list must be the model's, in
// order of first appearance, with the same totals.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "count/ngrams.h"
#include "model.h"

namespace {

// Sentences of words, as the model reads them: a word is a run of letters
// and soft hyphens holding a letter, the soft hyphens dropped; . ! ? … end a
// sentence, and so does a blank line: two line breaks (CR LF being one)
// with only blanks between. Any other byte, a lone soft hyphen too, ends a
// line's blankness.
std::vector<std::vector<std::string>> Sentences(std::string_view text, const CountOptions& options) {
  std::vector<std::vector<std::string>> sentences(1);
  std::string word;
  bool hasLetter = false, lineBroken = false;
  const auto isLetter = [&](unsigned char c) {
    unsigned char small = model::Small(c);
    if (options.YoAsE && small == 0xB8 && model::Weight(small, options.Lang) > 0) small = 0xE5;
    return model::Weight(small, options.Lang) > 0;
  };
  const auto gapByte = [&](unsigned char c) {
    if (c == '.' || c == '!' || c == '?' || c == 0x85) {
      sentences.emplace_back();
      lineBroken = false;
    } else if (c == '\n' || c == '\r') {
      if (lineBroken) sentences.emplace_back();
      lineBroken = true;
    } else if (c != ' ' && c != '\t' && c != '\f' && c != '\v' && c != 0xA0) {
      lineBroken = false;
    }
  };
  const auto endWord = [&] {
    if (hasLetter) {
      sentences.back().push_back(word);
      lineBroken = false;
    } else {
      for (std::size_t i = 0; i < word.size(); ++i) gapByte(model::kSoftHyphen);
    }
    word.clear();
    hasLetter = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == model::kSoftHyphen) {
      word += static_cast<char>(c);
      continue;
    }
    if (isLetter(c)) {
      unsigned char small = model::Small(c);
      if (options.YoAsE && small == 0xB8) small = 0xE5;
      word += static_cast<char>(small);
      hasLetter = true;
      continue;
    }
    endWord();
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF: one break
    gapByte(c);
  }
  endWord();
  return sentences;
}

// Each n-gram with its count, in order of first appearance.
struct ModelNgrams {
  std::vector<std::string> firstSeen;
  std::map<std::string, std::uint64_t> counts;
  std::uint64_t words = 0;
};

void AddNgrams(ModelNgrams& ngrams, std::string_view text, const CountOptions& options, int n) {
  for (const auto& sentence : Sentences(text, options)) {
    ngrams.words += sentence.size();
    for (std::size_t i = 0; i + static_cast<std::size_t>(n) <= sentence.size(); ++i) {
      std::string phrase;
      for (int k = 0; k < n; ++k) {
        if (k > 0) phrase += ' ';
        for (char c : sentence[i + static_cast<std::size_t>(k)]) {
          if (static_cast<unsigned char>(c) != model::kSoftHyphen) phrase += c;
        }
      }
      if (ngrams.counts[phrase]++ == 0) ngrams.firstSeen.push_back(phrase);
    }
  }
}

std::uint32_t Next(std::uint32_t& seed) {
  seed = seed * 1103515245 + 12345;
  return seed >> 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const CountOptions options{.Lang = data[0] % 3, .Sort = soNone, .YoAsE = (data[0] & 4) != 0};
  const int n = kFewestInNgram + data[1] % (kMostInNgram - kFewestInNgram + 1);
  const std::size_t textCount = 1 + data[2] % 3;
  std::uint32_t seed = data[3];
  const std::string_view all(reinterpret_cast<const char*>(data + 4), size - 4);
  std::vector<std::string_view> texts;
  for (std::size_t i = 0; i < textCount; ++i) {
    texts.push_back(all.substr(all.size() * i / textCount, all.size() * (i + 1) / textCount - all.size() * i / textCount));
  }

  ModelNgrams expected;
  for (std::string_view text : texts) AddNgrams(expected, text, options, n);

  // One thread, two, and two with the n-grams past a few written to a temporary file in runs.
  const std::size_t fewInMemory = 1 + Next(seed) % 8;
  for (const auto& [jobs, inMemory] : {std::pair{1u, std::size_t{0}}, {2u, std::size_t{0}}, {2u, fewInMemory}}) {
    std::vector<Text> inPieces;
    for (std::string_view text : texts) {
      inPieces.push_back([text, pieceSeed = Next(seed)](const PieceSink& sink) mutable {
        for (std::size_t at = 0; at < text.size();) {
          const std::size_t piece = 1 + Next(pieceSeed) % (Next(pieceSeed) % 4 == 0 ? 512 : 16);
          sink(text.substr(at, piece));
          at += piece;
        }
        return TextRead{};
      });
    }
    const std::optional<CountedNgrams> counted = CountNgrams(inPieces, options, n, jobs, inMemory);
    if (!counted) {
      FUZZ_CHECK(all.empty());
      continue;
    }
    FUZZ_CHECK(counted->tally.Words().TotalWords() == expected.words);
    const CountReport report = NgramReport(counted->tally, options, {});
    FUZZ_CHECK(report.Words.size() == expected.firstSeen.size());
    for (std::size_t i = 0; i < expected.firstSeen.size(); ++i) {
      FUZZ_CHECK(report.Words.Word(i) == expected.firstSeen[i]);
      FUZZ_CHECK(report.Words.Count(i) == expected.counts[expected.firstSeen[i]]);
    }
  }
  return 0;
}

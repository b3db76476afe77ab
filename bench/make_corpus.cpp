// Writes a deterministic Windows-1251 corpus: Russian and English words with a
// Zipf-like frequency, capitals, punctuation and line breaks.
//   make_corpus OUTPUT SIZE_MB DISTINCT_WORDS
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Random {  // xorshift64*: fast and the same everywhere
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
  std::size_t Below(std::size_t n) { return Next() % n; }

 private:
  std::uint64_t state_;
};

std::vector<std::string> Vocabulary(std::size_t distinct, Random& random) {
  std::vector<std::string> words;
  words.reserve(distinct);
  for (std::size_t i = 0; i < distinct; ++i) {
    const bool russian = random.Below(3) != 0;
    // Unique by construction: a syllable per base-K digit of the index.
    std::string word;
    std::size_t n = i;
    do {
      const std::size_t digit = n % 20;
      n /= 20;
      if (russian) {
        static const unsigned char kConsonants[] = {0xE1, 0xE2, 0xE3, 0xE4, 0xEA, 0xEB, 0xEC, 0xED, 0xEF, 0xF0};
        static const unsigned char kVowels[] = {0xE0, 0xEE};
        word += static_cast<char>(kConsonants[digit % 10]);
        word += static_cast<char>(kVowels[digit / 10]);
      } else {
        word += "bcdfghklmn"[digit % 10];
        word += "ae"[digit / 10];
      }
    } while (n > 0);
    if (russian) word.insert(0, "\xEF\xF0");  // keep the two languages apart
    else word.insert(0, "st");
    words.push_back(word);
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_corpus OUTPUT SIZE_MB DISTINCT_WORDS\n");
    return 2;
  }
  const std::uint64_t size = std::strtoull(argv[2], nullptr, 10) << 20;
  const std::size_t distinct = std::strtoull(argv[3], nullptr, 10);
  Random random(0x7A11E5ull + distinct);
  const std::vector<std::string> words = Vocabulary(distinct, random);

  // Zipf with exponent 1: the word of rank r is drawn with weight 1/r.
  std::vector<double> cumulative(distinct);
  double sum = 0;
  for (std::size_t r = 0; r < distinct; ++r) cumulative[r] = sum += 1.0 / double(r + 1);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::string buffer;
  std::uint64_t written = 0;
  std::size_t next = 0;  // the first `distinct` draws cover the whole vocabulary
  while (written < size) {
    buffer.clear();
    while (buffer.size() < (1 << 20)) {
      std::size_t rank;
      if (next < distinct) rank = next++;
      else rank = std::lower_bound(cumulative.begin(), cumulative.end(), random.Uniform() * sum) - cumulative.begin();
      std::string word = words[std::min(rank, distinct - 1)];
      if (random.Below(8) == 0) word[0] = static_cast<char>(word[0] == 's' ? 'S' : word[0] - 0x20);
      buffer += word;
      const std::size_t mark = random.Below(24);
      buffer += mark == 0 ? ". " : mark == 1 ? ", " : mark == 2 ? "\r\n" : mark == 3 ? " - " : " ";
    }
    const std::size_t n = std::min<std::uint64_t>(buffer.size(), size - written);
    std::fwrite(buffer.data(), 1, n, out);
    written += n;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

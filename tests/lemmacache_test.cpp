// What the dictionaries said, kept for later runs: trusted only for the
// dictionary files it was made for, and only whole.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "count/lemmacache.h"
#include "count/textio.h"
#include "count/wordforms.h"
#include "cp.h"
#include "files.h"

namespace {

std::optional<std::vector<std::string>> Found(const LemmaCache& cache, const std::string& word) {
  std::vector<std::string> lemmas;
  if (!cache.Find(word, lemmas)) return std::nullopt;
  return lemmas;
}

void FlipByte(const std::string& path, std::size_t fromEnd) {
  std::string bytes = ReadBytes(path);
  bytes[bytes.size() - fromEnd] ^= 0x20;
  WriteBytes(path, bytes);
}

}  // namespace

TEST(LemmaCache, KeepsWhatWasFoundForTheSameDictionariesOnly) {
  TempDir dir;
  const std::string path = dir / "cache/tallyvane/lemmas.cache";  // its folder is made
  LemmaCache(path, "key").Write({{W("стола"), {W("стол")}}, {"books", {"book"}}, {"qwzx", {}}});
  {
    const LemmaCache cache(path, "key");
    EXPECT_EQ(Found(cache, W("стола")), std::vector<std::string>{W("стол")});
    EXPECT_EQ(Found(cache, "books"), std::vector<std::string>{"book"});
    EXPECT_EQ(Found(cache, "qwzx"), std::vector<std::string>{});  // known to be unknown: not asked again
    EXPECT_EQ(Found(cache, "book"), std::nullopt);
    // Written again, it keeps its words and takes the new ones.
    cache.Write({{"went", {"go"}}});
  }
  EXPECT_EQ(Found(LemmaCache(path, "key"), "books"), std::vector<std::string>{"book"});
  EXPECT_EQ(Found(LemmaCache(path, "key"), "went"), std::vector<std::string>{"go"});
  // Made for other dictionary files: not trusted.
  EXPECT_TRUE(LemmaCache(path, "other key").Empty());
}

TEST(LemmaCache, ADamagedCacheIsNeverTrusted) {
  TempDir dir;
  const std::string path = dir / "lemmas.cache";
  const auto write = [&] { LemmaCache(path, "key").Write({{W("стола"), {W("стол")}}, {"books", {"book"}}}); };
  const std::function<void()> damages[] = {
      [&] { FlipByte(path, 2); },                                          // a lemma's letter
      [&] { std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3); },  // cut short
      [&] { std::filesystem::resize_file(path, 10); },                    // shorter than its header
      [&] { WriteBytes(path, std::string(4096, '\xFF')); },               // no cache at all
  };
  for (const auto& damage : damages) {
    write();
    damage();
    const LemmaCache damaged(path, "key");
    EXPECT_TRUE(damaged.Empty());
    EXPECT_EQ(Found(damaged, "books"), std::nullopt);
    // Written anew, it is whole again.
    damaged.Write({{"went", {"go"}}});
    EXPECT_EQ(Found(LemmaCache(path, "key"), "went"), std::vector<std::string>{"go"});
  }
}

// The words of an earlier run are not asked of the dictionary again, and a
// damaged cache's are: a dictionary that can no longer be loaded (its bytes
// garbled, its size and time kept) tells which.
TEST(LemmaCache, OnlyWordsTheCacheLacksGoToTheDictionary) {
  if (WordForms().Missing(lnRussian)) GTEST_SKIP() << "hunspell-ru is not installed";
  TempDir dir;
  for (const char* file : {"ru_RU.aff", "ru_RU.dic"}) {
    std::filesystem::copy_file(std::string("/usr/share/hunspell/") + file, dir / file);
  }
  const std::string cache = dir / "lemmas.cache";
  const auto group = [&](const std::string& text) {
    WordForms dictionaries({dir.path().string()}, "/nonexistent", cache);
    CountOptions options{.Lang = lnRussian};
    const std::optional<CountedText> counted = TallyText(MemoryText(W(text)), options);
    std::map<std::string, std::string> lemmaOf;
    for (const auto& [lemma, forms] : GroupWordForms(counted->tally, options, dictionaries, nullptr, 1).forms) {
      for (const auto& [form, count] : forms) lemmaOf[cp1251::ToUtf8(form)] = cp1251::ToUtf8(lemma);
    }
    return lemmaOf;
  };
  const std::map<std::string, std::string> first = group("стола и столу");
  EXPECT_EQ(first.at("стола"), "стол");

  const std::string dic = dir / "ru_RU.dic";
  const auto changed = std::filesystem::last_write_time(dic);
  WriteBytes(dic, std::string(std::filesystem::file_size(dic), 'x'));
  std::filesystem::last_write_time(dic, changed);
  EXPECT_EQ(group("столу и стола"), first);
  EXPECT_THROW(group("стола и дома"), DictionaryError);

  FlipByte(cache, 3);
  EXPECT_THROW(group("стола и столу"), DictionaryError);
}

#include "count/wordnet.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>

#include "count/textio.h"
#include "count/wordforms.h"
#include "platform/filedescriptor.h"
#include "platform/syscalls.h"

namespace {

constexpr const char* kPartNames[] = {"noun", "verb", "adj", "adv"};

// Morphy's suffix rules: a form ending in the first is tried with the second
// in its place. Adverbs have none.
struct Detachment {
  std::string_view ending, base;
};
constexpr Detachment kNounRules[] = {{"s", ""},    {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                                     {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
constexpr Detachment kVerbRules[] = {{"s", ""},  {"ies", "y"}, {"es", "e"},  {"es", ""},
                                     {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr Detachment kAdjectiveRules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

std::span<const Detachment> RulesOf(int part) {
  if (part == 0) return kNounRules;
  if (part == 1) return kVerbRules;
  if (part == 2) return kAdjectiveRules;
  return {};
}

std::string FileBytes(const std::string& path) {
  const FileDescriptor file(OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) throw FileError("Cannot open file", path, LastSystemError());
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw FileError("Cannot read file", path, LastSystemError());
  if (!S_ISREG(info.st_mode)) throw FileError("Cannot read file", path, "it is not a regular file");
  try {
    return ReadToEnd(file.get());
  } catch (const std::system_error& error) {
    throw FileError("Cannot read file", path, error);
  }
}

// Calls `line` with each line of `text`.
template <typename Line>
void EachLine(std::string_view text, Line line) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    fields.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return fields;
}

// Only lemmas of one word of small Latin letters are words of a count: WordNet
// also lists phrases (ice_cream), hyphened and dotted ones, and numbers.
bool IsPlainWord(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

bool WordNet::IsIn(const std::string& folder) {
  struct stat info {};
  for (const char* part : kPartNames) {
    if (::stat((folder + "/index." + part).c_str(), &info) != 0) return false;
  }
  return true;
}

WordNet::WordNet(const std::string& folder) {
  for (int part = 0; part < kParts; ++part) {
    ReadIndex(folder + "/index." + kPartNames[part], static_cast<PartOfSpeech>(part));
    ReadExceptions(folder + "/" + kPartNames[part] + ".exc", static_cast<PartOfSpeech>(part));
  }
  ReadTagCounts(folder + "/cntlist.rev");
  if (!Listed("be", kVerb) || !Listed("book", kNoun)) {
    throw DictionaryError("Cannot use WordNet in " + folder + ": its index knows no words (empty or damaged); " +
                          "install it again: sudo apt install --reinstall " + kPackage);
  }
}

void WordNet::ReadIndex(const std::string& path, PartOfSpeech part) {
  // "lemma pos synsets pointers …": the licence at the top starts with blanks.
  EachLine(FileBytes(path), [&](std::string_view line) {
    if (line.empty() || line.front() == ' ') return;
    const std::string_view lemma = line.substr(0, line.find(' '));
    if (IsPlainWord(lemma)) index_[std::string(lemma)].listed[part] = true;
  });
}

void WordNet::ReadExceptions(const std::string& path, PartOfSpeech part) {
  // "form lemma lemma …"
  EachLine(FileBytes(path), [&](std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 2 || !IsPlainWord(fields[0])) return;
    std::vector<std::string>& lemmas = exceptions_[part][std::string(fields[0])];
    for (std::size_t i = 1; i < fields.size(); ++i) {
      if (!IsPlainWord(fields[i])) continue;
      lemmas.emplace_back(fields[i]);
      if (part == kVerb) irregularVerbs_.emplace(fields[i]);
    }
  });
}

void WordNet::ReadTagCounts(const std::string& path) {
  // "lemma%kind:… sense uses", kind 1 noun, 2 verb, 3 and 5 adjective, 4 adverb.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;  // the weights only order the lemmas
  EachLine(FileBytes(path), [&](std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 3) return;
    const std::size_t percent = fields[0].find('%');
    if (percent == std::string_view::npos || percent + 1 >= fields[0].size()) return;
    const char kind = fields[0][percent + 1];
    const int part = kind == '1' ? kNoun : kind == '2' ? kVerb : kind == '4' ? kAdverb : kAdjective;
    const auto found = index_.find(std::string(fields[0].substr(0, percent)));
    if (found == index_.end()) return;
    std::uint32_t uses = 0;
    for (char c : fields[2]) {
      if (c < '0' || c > '9') return;
      uses = uses * 10 + static_cast<std::uint32_t>(c - '0');
    }
    found->second.tagged[part] += uses;
  });
}

bool WordNet::Listed(const std::string& lemma, PartOfSpeech part) const {
  const auto found = index_.find(lemma);
  return found != index_.end() && found->second.listed[part];
}

std::vector<std::string> WordNet::Lemmas(std::string_view asked) const {
  const std::string word(asked);
  // A verb's lemma by the rules must be used far more than the word's own
  // entry as a noun to be taken for it: "building" stays a noun, "being" is
  // "be". A plural noun listed itself is taken for its singular all the
  // same ("steps", "things"), and an adjective for its verb ("marked").
  const bool nounItself = Listed(word, kNoun);
  constexpr std::uint64_t kOwnEntryWeighs = 4;
  std::unordered_map<std::string, std::uint64_t> weightOf;  // each lemma found, by its uses in the parts found
  const auto add = [&](const std::string& lemma, int part, std::uint64_t times) {
    const auto found = index_.find(lemma);
    // One use more than tagged, so that a lemma never tagged still counts.
    weightOf[lemma] += times * (1 + (found == index_.end() ? 0 : found->second.tagged[part]));
  };
  for (int part = 0; part < kParts; ++part) {
    const bool own = Listed(word, static_cast<PartOfSpeech>(part));
    const auto irregular = exceptions_[part].find(word);
    if (own) add(word, part, kOwnEntryWeighs);
    if (irregular != exceptions_[part].end()) {
      for (const std::string& lemma : irregular->second) add(lemma, part, kOwnEntryWeighs);
      continue;  // its forms are listed: the rules are not for it
    }
    for (const Detachment& rule : RulesOf(part)) {
      if (word.size() <= rule.ending.size() || !word.ends_with(rule.ending)) continue;
      const std::string base = word.substr(0, word.size() - rule.ending.size()) + std::string(rule.base);
      // "bed" is no "be" with -d: a verb with irregular forms has them for its past.
      if (part == kVerb && rule.ending == "ed" && irregularVerbs_.contains(base)) continue;
      if (base != word && Listed(base, static_cast<PartOfSpeech>(part))) {
        add(base, part, part == kVerb && nounItself ? 1 : kOwnEntryWeighs);
      }
    }
  }
  std::vector<std::pair<std::string, std::uint64_t>> weighed(weightOf.begin(), weightOf.end());
  std::sort(weighed.begin(), weighed.end(), [&](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    if ((a.first == word) != (b.first == word)) return a.first == word;
    return a.first < b.first;
  });
  std::vector<std::string> lemmas;
  for (auto& [lemma, weight] : weighed) lemmas.push_back(std::move(lemma));
  return lemmas;
}

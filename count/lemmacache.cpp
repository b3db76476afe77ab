/*
 * Keeps a file mapping words to their dictionary lemmas across runs. The constructor maps the file
 * and accepts it only when magic, key hash, a power-of-two slot count, table size and checksum all
 * agree. Only then is slots_ nonzero, and Find, Write and Empty treat that as "valid". Find probes
 * an open-addressing table linearly from a word's hash. Write merges the valid file's records with
 * new ones and rewrites the whole file.
 */
#include "count/lemmacache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/filedescriptor.h"
#include "platform/filewrite.h"
#include "platform/syscalls.h"

namespace {

// The file: a header, a hash table of the records' places, the records.
//   magic[8] keyHash:u64 checksum:u64 (of all after the header) slots:u32 records:u32
//   slot:u32 × slots (a record's place after the table, plus one; 0 for none)
//   record: wordLength:u8 word lemmaCount:u8 (length:u8 lemma) × lemmaCount
constexpr char kMagic[8] = {'T', 'V', 'L', 'E', 'M', 'M', 'A', '1'};
// 8 bytes of magic, two 8-byte hashes and two 4-byte counts.
constexpr std::size_t kHeader = 32;
// Words and lemmas longer than a byte can say, and more lemmas, are asked each time.
constexpr std::size_t kLongest = 255;
// Past this many words a cache starts again with the last run's: it serves the texts counted lately.
constexpr std::size_t kMostWords = 8'000'000;

// 64-bit FNV-1a, starting from its standard offset basis. It hashes the key, the checksummed body
// and each word's probe start.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  return hash;
}

template <typename Number>
Number NumberAt(const char* bytes) {
  // memcpy reads numbers at any alignment, in the machine's own byte order, the same order
  // AppendNumber writes.
  Number value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <typename Number>
void AppendNumber(std::string& out, Number value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The record at `at` of `records`: its word and lemmas, `at` moved past it;
// false where it runs past the end.
bool ReadRecord(std::string_view records, std::size_t& at, std::string_view& word, std::vector<std::string>& lemmas) {
  const auto piece = [&](std::string_view& out) {
    // A piece is a length byte followed by that many bytes; it fails if either runs past the end.
    if (at >= records.size()) return false;
    const std::size_t length = static_cast<unsigned char>(records[at]);
    if (at + 1 + length > records.size()) return false;
    out = records.substr(at + 1, length);
    at += 1 + length;
    return true;
  };
  if (!piece(word) || at >= records.size()) return false;
  // The count byte sizes lemmas. A failed read leaves some of them unfilled.
  lemmas.resize(static_cast<unsigned char>(records[at++]));
  for (std::string& lemma : lemmas) {
    std::string_view read;
    if (!piece(read)) return false;
    lemma = read;
  }
  return true;
}

bool Cacheable(const std::string& word, const std::vector<std::string>& lemmas) {
  if (word.empty() || word.size() > kLongest || lemmas.size() > kLongest) return false;
  for (const std::string& lemma : lemmas) {
    if (lemma.size() > kLongest) return false;
  }
  return true;
}

}  // namespace

LemmaCache::LemmaCache(std::string path, std::string key) : path_(std::move(path)), key_(std::move(key)) {
  if (path_.empty()) return;
  const FileDescriptor file(OpenFile(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat info {};
  // A missing file, a failed fstat or a file that is not regular leaves the cache empty.
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (static_cast<std::size_t>(info.st_size) < kHeader) return;
  try {
    bytes_ = MapFile(file.get(), static_cast<std::size_t>(info.st_size));
  } catch (const std::system_error&) {
    return;
  }
  size_ = static_cast<std::size_t>(info.st_size);
  const std::uint32_t slots = NumberAt<std::uint32_t>(bytes_ + 24);
  // The size was already checked to cover the header, so reading slots at offset 24 stays inside
  // the file. A power-of-two slot count lets Find mask instead of divide, and 0 fails that test.
  // The checksum covers everything after the header.
  const bool sound = std::memcmp(bytes_, kMagic, sizeof kMagic) == 0 &&
                     NumberAt<std::uint64_t>(bytes_ + 8) == Fnv1a(key_) && std::has_single_bit(slots) &&
                     kHeader + std::size_t{slots} * 4 <= size_ &&
                     NumberAt<std::uint64_t>(bytes_ + 16) == Fnv1a(std::string_view(bytes_ + kHeader, size_ - kHeader));
  if (sound) slots_ = slots;
}

LemmaCache::~LemmaCache() {
  if (bytes_) UnmapFile(bytes_, size_);
}

bool LemmaCache::Find(std::string_view word, std::vector<std::string>& lemmas) const {
  if (slots_ == 0) return false;
  const char* table = bytes_ + kHeader;
  const std::string_view records(table + std::size_t{slots_} * 4, size_ - kHeader - std::size_t{slots_} * 4);
  // Probing is linear from the hash, wrapping by mask, for at most slots_ steps. With 16 slots, a
  // hash ending in 0x1F starts at slot 15 and then goes to 0, 1 and so on.
  for (std::uint64_t i = Fnv1a(word), probes = 0; probes < slots_; ++i, ++probes) {
    const std::uint32_t place = NumberAt<std::uint32_t>(table + (i & (slots_ - 1)) * 4);
    // An empty slot ends the search, since Write puts each word at the first free slot of the same
    // sequence. A place beyond the records counts as a miss.
    if (place == 0 || place > records.size()) return false;
    // The one record at that place: the rest are not read.
    std::size_t at = place - 1;
    std::string_view read;
    // lemmas is overwritten for each record probed, so after a miss it may hold another word's
    // lemmas.
    if (!ReadRecord(records, at, read, lemmas)) return false;
    if (read == word) return true;
  }
  return false;
}

void LemmaCache::Write(const Lemmas& more) const {
  if (path_.empty()) return;
  Lemmas all;
  // When this run brings kMostWords words or more, the old records are dropped and the file holds
  // this run's words only.
  if (slots_ != 0 && more.size() < kMostWords) {
    const std::size_t table = kHeader + std::size_t{slots_} * 4;
    const std::string_view records(bytes_ + table, size_ - table);
    std::string_view word;
    std::vector<std::string> lemmas;
    for (std::size_t at = 0; at < records.size() && ReadRecord(records, at, word, lemmas);) {
      all.emplace(std::string(word), lemmas);
    }
  }
  for (const auto& [word, lemmas] : more) {
    // insert_or_assign lets this run's lemmas replace an old record's. Entries too long for a
    // length byte, or with an empty word, are not stored.
    if (Cacheable(word, lemmas)) all.insert_or_assign(word, lemmas);
  }
  // Slots are at least twice the words, rounded up to a power of two with 16 at least: 100 words
  // give 256. The table is at most half full, so every probe meets an empty slot.
  const std::uint32_t slots = std::bit_ceil(static_cast<std::uint32_t>(std::max<std::size_t>(all.size() * 2, 16)));
  std::vector<std::uint32_t> table(slots, 0);
  std::string records;
  for (const auto& [word, lemmas] : all) {
    std::uint64_t i = Fnv1a(word);
    while (table[i & (slots - 1)] != 0) ++i;
    // Places are stored plus one so that 0 can mean an empty slot.
    table[i & (slots - 1)] = static_cast<std::uint32_t>(records.size() + 1);
    records += static_cast<char>(word.size());
    records += word;
    records += static_cast<char>(lemmas.size());
    for (const std::string& lemma : lemmas) {
      records += static_cast<char>(lemma.size());
      records += lemma;
    }
  }
  std::string body;
  for (std::uint32_t place : table) AppendNumber(body, place);
  body += records;
  std::string file(kMagic, sizeof kMagic);
  AppendNumber(file, Fnv1a(key_));
  // The checksum covers the table and the records, the same bytes the constructor hashes.
  AppendNumber(file, Fnv1a(body));
  AppendNumber(file, slots);
  AppendNumber(file, static_cast<std::uint32_t>(all.size()));
  file += body;
  std::error_code ignored;
  // A folder that cannot be made is ignored; ReplaceFile then fails and the cache is simply not
  // kept.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  (void)ReplaceFile(path_, file);
}

std::string LemmaCache::DefaultPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // Only absolute paths are used; a relative value falls through to HOME, and with neither the
  // path is empty and no cache is kept.
  if (cache && cache[0] == '/') return std::string(cache) + "/tallyvane/lemmas.cache";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/tallyvane/lemmas.cache";
  return {};
}

std::string LemmaCache::KeyOf(const std::vector<std::string>& files) {
  std::string key = "lemmas 1\n";  // the program's way of asking: changed, so is this
  for (const std::string& file : files) {
    struct stat info {};
    key += file;
    // A change of size or modification time changes the key, so its hash no longer matches and the
    // old cache is rejected. A file that cannot be stat'd adds only its name.
    if (::stat(file.c_str(), &info) == 0) {
      key += ' ' + std::to_string(info.st_size) + ' ' + std::to_string(info.st_mtim.tv_sec) + '.' +
             std::to_string(info.st_mtim.tv_nsec);
    }
    key += '\n';
  }
  return key;
}

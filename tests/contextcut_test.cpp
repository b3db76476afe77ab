// A concordance's lines kept as places and cut from the text again when they
// are shown: the same texts as the lines cut as the text was read, wherever
// the pieces it is read in end, and never the words of another text.
#include <iconv.h>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "count/concordance.h"
#include "count/contextbytes.h"
#include "count/filecontexts.h"
#include "count/textio.h"
#include "cp.h"
#include "files.h"

namespace {

// Lines of varied lengths, so that the pieces a file is read in (256 KiB)
// end at every kind of place: in a word, a context, a CR LF.
std::string ManyLines(bool beyondTheCodePage) {
  std::string text;
  for (int i = 0; i < 12000; ++i) {
    text += std::string(static_cast<std::size_t>(i % 7), 'x') + " Слово\tи ";
    text += beyondTheCodePage ? "сло\u0301во \U0001F600 " : "слово ";
    text += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n";
  }
  return text;
}

std::string Converted(const std::string& utf8, const char* encoding) {
  const iconv_t cd = ::iconv_open(encoding, "UTF-8");
  std::string out(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = out.data();
  std::size_t inLeft = utf8.size(), outLeft = out.size();
  ::iconv(cd, &in, &inLeft, &to, &outLeft);
  ::iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

struct Found {
  ContextLines held;  // each batch with the bytes of its contexts
  ContextLines cut;   // cut from the file again
};

Found FoundIn(const std::string& path, const TextEncoding& encoding, const SoughtWords& sought) {
  Found found;
  found.cut.CutFrom(std::make_shared<FileBytes>(path), TextEncoding{});
  FindContexts(WrittenInputText(path, encoding), sought, {}, 12, [&](ContextLines&& batch) {
    ContextLines places = batch;
    found.cut.Append(std::move(places));
    found.held.Append(std::move(batch));
  });
  return found;
}

}  // namespace

TEST(ContextCut, LinesCutFromTheFileAgainAreTheLinesFound) {
  const std::string plain = ManyLines(false), marked = ManyLines(true);
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string right;  // the second line's, as written
  };
  const std::string markedRight = " \U0001F600 \u21B5x Слово ", plainRight = " \u21B5x Слово и ";
  const TextEncoding guessed{}, utf16be{TextEncoding::Utf16BE, {}}, cp1251{TextEncoding::Cp1251, {}};
  const TextEncoding koi8r = *EncodingNamed("KOI8-R");
  const Case cases[] = {
      {"UTF-8", marked, guessed, markedRight},
      {"UTF-16LE with a byte-order mark", "\xFF\xFE" + Converted(marked, "UTF-16LE"), guessed, markedRight},
      {"UTF-16BE", Converted(marked, "UTF-16BE"), utf16be, markedRight},
      {"Windows-1251", W(plain), cp1251, plainRight},
      {"KOI8-R, read by iconv", Converted(plain, "KOI8-R"), koi8r, plainRight},
  };
  TempDir dir;
  const SoughtWords sought({W("слово")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / "text", c.bytes);
    const Found found = FoundIn(dir / "text", c.encoding, sought);
    ASSERT_EQ(found.cut.size(), 24000u);
    ASSERT_EQ(found.held.size(), found.cut.size());
    EXPECT_EQ(found.cut.WrittenLeft(0), " ");
    EXPECT_EQ(found.cut.WrittenWord(0), "Слово");
    EXPECT_EQ(found.cut.WrittenRight(1), c.right);
    ContextReader held = found.held.Reader(), cut = found.cut.Reader();
    bool same = true;
    for (std::size_t i = 0; i < found.cut.size() && same; ++i) {
      const ContextLines::Texts a = found.held.Written(i, held), b = found.cut.Written(i, cut);
      const ContextLines::Texts readA = found.held.Read(i, held), readB = found.cut.Read(i, cut);
      same = a.left == b.left && a.word == b.word && a.right == b.right && readA.left == readB.left &&
             readA.word == readB.word && readA.right == readB.right && !b.word.empty();
      EXPECT_TRUE(same) << "line " << i << ": " << a.left << "|" << a.word << "|" << a.right << " against " << b.left
                        << "|" << b.word << "|" << b.right;
    }
    // Ordered by the words around them, the lines are read again out of the text's order.
    for (ContextOrder order : {ContextOrder::Left1, ContextOrder::Right2}) {
      EXPECT_EQ(OrderedContexts(found.cut, order, {}), OrderedContexts(found.held, order, {}));
    }
  }
}

// A file saved over by an editor is a new file of the name: the lines still
// show the text searched. A file changed in place is told of.
TEST(ContextCut, AFileChangedSinceItWasSearchedIsToldOfNotShown) {
  TempDir dir;
  const std::string path = dir / "text.txt";
  WriteBytes(path, "one table two");
  const Found found = FoundIn(path, {}, SoughtWords({"table"}));
  ASSERT_EQ(found.cut.size(), 1u);
  WriteBytes(dir / "saved.txt", "another text altogether");
  std::filesystem::rename(dir / "saved.txt", path);
  EXPECT_EQ(found.cut.WrittenLeft(0), "one ");
  EXPECT_EQ(found.cut.WrittenRight(0), " two");

  const Found again = FoundIn(path, {}, SoughtWords({"text"}));
  ASSERT_EQ(again.cut.size(), 1u);
  WriteBytes(path, "another text");  // the same file, cut short
  try {
    (void)again.cut.WrittenWord(0);
    FAIL() << "a changed file shown";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot show the lines of " + path + ": the file has changed since it was searched");
  }
  EXPECT_THROW((void)OrderedContexts(again.cut, ContextOrder::Left1, {}), FileError);
}

namespace {

// Each line's file, line number and texts as written; with `read`, as read too.
std::vector<std::string> Described(const ContextLines& lines, bool read = false) {
  std::vector<std::string> described;
  ContextReader reader = lines.Reader();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ContextLines::Texts texts = read ? lines.Read(i, reader) : lines.Written(i, reader);
    described.push_back(std::to_string(lines[i].file) + ":" + std::to_string(lines[i].line) + ":" + texts.left + "|" +
                        texts.word + "|" + texts.right);
  }
  return described;
}

}  // namespace

// Files searched in turn, each in its own encoding: each line knows its
// file, is cut from that file again as it was found there alone, and its
// contexts stop where its file does.
TEST(ContextCut, LinesOfSeveralFilesAreCutFromTheirOwnFile) {
  TempDir dir;
  const std::string utf8 = "слово в начале\nи сло\u0301во \U0001F600 в конце: слово";
  const std::string cp1251 = "слово, снова слово\r\nслово";
  const std::string utf16 = "Слово — последнее слово";
  WriteBytes(dir / "a.txt", utf8);
  WriteBytes(dir / "b.txt", W(cp1251));
  WriteBytes(dir / "c.txt", "\xFF\xFE" + Converted(utf16, "UTF-16LE"));
  const std::vector<SearchedFile> files = {{dir / "a.txt", {}}, {dir / "b.txt", {}}, {dir / "c.txt", {}}};
  const SoughtWords sought({W("слово")});

  // Each file alone, its lines holding their own bytes: what the lines must show.
  ContextLines alone;
  for (std::uint32_t f = 0; f < files.size(); ++f) {
    FindContexts(WrittenInputText(files[f].path), sought, {}, 12, [&](ContextLines&& batch) {
      batch.OfFile(f);
      alone.Append(std::move(batch));
    });
  }
  // One descriptor for the three: each file is closed and opened again as its lines are cut.
  ContextLines cut;
  const auto open = std::make_shared<OpenFiles>(1);
  FindContextsInFiles(files, [](const SearchedFile& file) { return WrittenInputText(file.path, file.encoding); },
                      sought, {}, 12, open, [&](ContextLines&& batch) { cut.Append(std::move(batch)); },
                      [](const FileError& error) { FAIL() << error.what(); });

  EXPECT_EQ(Described(cut, true), Described(alone, true));
  EXPECT_EQ(Described(cut), Described(alone));
  EXPECT_EQ(Described(cut), (std::vector<std::string>{
                                "0:1:|слово| в начале↵и ",
                                "0:2: в начале↵и |сло\u0301во| \U0001F600 в конце: ",
                                "0:2: \U0001F600 в конце: |слово|",
                                "1:1:|слово|, снова слов",
                                "1:1:лово, снова |слово|↵слово",
                                "1:2:снова слово↵|слово|",
                                "2:1:|Слово| — последнее",
                                "2:1:— последнее |слово|",
                            }));
  // Ordered by a neighbouring word, lines of all files are ordered together, each cut from its file.
  for (ContextOrder order : {ContextOrder::Place, ContextOrder::Left1, ContextOrder::Right1}) {
    EXPECT_EQ(OrderedContexts(cut, order, {}), OrderedContexts(alone, order, {}));
  }
  // No word to the right first (at each file's end), then «в», «последнее», «слово», «снова».
  EXPECT_EQ(OrderedContexts(cut, ContextOrder::Right1, {}), (std::vector<std::uint32_t>{2, 5, 7, 0, 1, 6, 4, 3}));
}

// Files kept open in turn: one closed for another is opened again when its
// lines are cut, and told of when it has changed, the other files' lines
// still shown.
TEST(ContextCut, AFileOpenedAgainIsToldOfWhenChanged) {
  TempDir dir;
  WriteBytes(dir / "a.txt", "one table");
  WriteBytes(dir / "b.txt", "a table two");
  const std::vector<SearchedFile> files = {{dir / "a.txt", {}}, {dir / "b.txt", {}}};
  ContextLines lines;
  FindContextsInFiles(files, [](const SearchedFile& file) { return WrittenInputText(file.path); },
                      SoughtWords({"table"}), {}, 12, std::make_shared<OpenFiles>(1),
                      [&](ContextLines&& batch) { lines.Append(std::move(batch)); },
                      [](const FileError& error) { FAIL() << error.what(); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.WrittenLeft(0), "one ");
  EXPECT_EQ(lines.WrittenRight(1), " two");
  // Saved over by another file of the name while it was closed: not the file searched.
  WriteBytes(dir / "saved.txt", "one chair");
  std::filesystem::rename(dir / "saved.txt", dir / "a.txt");
  EXPECT_THROW((void)lines.WrittenWord(0), FileError);
  EXPECT_EQ(lines.WrittenLeft(1), "a ");
  WriteBytes(dir / "b.txt", "a table three");
  try {
    (void)lines.WrittenWord(1);
    FAIL() << "a changed file shown";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot show the lines of " + dir / "b.txt" + ": the file has changed since it was searched");
  }
}

// A file gone since the count is told of; the files after it are searched all the same.
TEST(ContextCut, AFileThatCannotBeReadIsToldOfAndTheOthersSearched) {
  TempDir dir;
  WriteBytes(dir / "b.txt", "a table");
  const std::vector<SearchedFile> files = {{dir / "gone.txt", {}}, {dir / "b.txt", {}}};
  ContextLines lines;
  std::vector<std::string> unreadable;
  FindContextsInFiles(files, [](const SearchedFile& file) { return WrittenInputText(file.path); },
                      SoughtWords({"table"}), {}, 12, std::make_shared<OpenFiles>(8),
                      [&](ContextLines&& batch) { lines.Append(std::move(batch)); },
                      [&](const FileError& error) { unreadable.push_back(error.what()); });
  EXPECT_EQ(unreadable, std::vector<std::string>{"Cannot open file " + dir / "gone.txt" + ": No such file or directory"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].file, 1u);
  EXPECT_EQ(lines.WrittenLeft(0), "a ");
}

namespace {

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace

// A folder of hundreds of files: no more of them are kept open than the
// number shared, while they are searched and while all their lines are cut.
TEST(ContextCut, ManyFilesKeepFewOpen) {
  TempDir dir;
  std::vector<SearchedFile> files;
  for (int f = 0; f < 300; ++f) {
    const std::string path = dir / ("file" + std::to_string(f) + ".txt");
    WriteBytes(path, "file " + std::to_string(f) + " table\nanother table " + std::to_string(f));
    files.push_back({path, {}});
  }
  const std::size_t before = OpenDescriptors();
  constexpr std::size_t kShared = 16;
  ContextLines lines;
  std::size_t most = 0;
  FindContextsInFiles(files, [](const SearchedFile& file) { return WrittenInputText(file.path); },
                      SoughtWords({"table"}), {}, 12, std::make_shared<OpenFiles>(kShared),
                      [&](ContextLines&& batch) {
                        lines.Append(std::move(batch));
                        most = std::max(most, OpenDescriptors());
                      },
                      [](const FileError& error) { FAIL() << error.what(); });
  ASSERT_EQ(lines.size(), 600u);
  // Each file's lines cut from it: the files are opened again in turn.
  ContextReader reader = lines.Reader();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string f = std::to_string(lines[i].file);
    const ContextLines::Texts texts = lines.Written(i, reader);
    ASSERT_EQ(texts.left + texts.word + texts.right, i % 2 == 0 ? "file " + f + " table↵another tab" : "ble↵another table " + f)
        << i;
    most = std::max(most, OpenDescriptors());
  }
  // The file being searched, and /proc/self/fd itself, besides those kept.
  EXPECT_LE(most, before + kShared + 2);
  lines.Clear();
  EXPECT_EQ(OpenDescriptors(), before);
}

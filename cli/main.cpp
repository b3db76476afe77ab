// tallyvane-count: the word count from a shell.
#include <getopt.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/comparison.h"
#include "cli/chart.h"
#include "cli/chartprogram.h"
#include "cli/contextprint.h"
#include "cli/filestocount.h"
#include "cli/lemmacontext.h"
#include "cli/output.h"
#include "cli/phrases.h"
#include "cli/progressline.h"
#include "cli/shellquote.h"
#include "count/concordance.h"
#include "count/contextformats.h"
#include "count/dispersion.h"
#include "count/formats.h"
#include "count/limits.h"
#include "count/textio.h"
#include "count/wordforms.h"
#include "encoding/encodingguess.h"
#include "platform/filewrite.h"
#include "platform/hugepages.h"
#include "platform/threads.h"
#include "version.h"

namespace {

// Heads every message on standard error. Parse also puts it in argv[0], so getopt's own complaints
// carry it too.
constexpr const char* kProgram = "tallyvane-count";

// Written as is by -h and --help through PrintAndExit. It describes the options that kLong in
// Parse accepts, so a change to one belongs in the other.
constexpr const char* kUsage =
    "Usage: tallyvane-count [OPTION]... [FILE]...\n"
    "Count the words of the FILEs, taken as one text, and list the distinct words\n"
    "with their counts. With no FILE, or when FILE is -, read standard input.\n"
    "A FILE that is a folder stands for the text files in it and below.\n"
    "\n"
    "  -l, --lang=LANG          letters that make words: ru, en or both (0, 1, 2;\n"
    "                           -1 is both); default both\n"
    "      --min=N              list words longer than N letters (0: no limit)\n"
    "      --max=N              list words shorter than N letters (0: no limit)\n"
    "      --repeat=N           list words occurring more than N times (0: all)\n"
    "  -s, --sort=ORDER         alpha, count or none (0, 1, 2; -1 is none);\n"
    "                           default none, the order of first appearance\n"
    "      --top=N              list only the first N words of the order (0: all)\n"
    "      --yo=e               count ё as е: «ещё» and «еще» are one word (the\n"
    "                           default, --yo=yo, keeps them apart)\n"
    "      --lemmas             count the forms of a word as one, listed by its\n"
    "                           dictionary form (стола, столу -> стол; books -> book)\n"
    "      --lemma-list=FILE    take a word's dictionary form from FILE first: lines\n"
    "                           'lemma -> form, form, ...' (implies --lemmas)\n"
    "      --stop-words=FILE    leave out the words of FILE, one word a line; ru and\n"
    "                           en name the lists that come with the program\n"
    "  -f, --format=FORMAT      text (default), report, tsv, csv or json\n"
    "  -e, --encoding=ENC       the input's encoding: auto (default), UTF-8,\n"
    "                           UTF-16, UTF-16LE, UTF-16BE, cp1251, or any name\n"
    "                           iconv knows (koi8-r, cp866, ...)\n"
    "      --report-encoding=ENC  the encoding of --format=report: utf-8 or cp1251;\n"
    "                           by default cp1251 for a Windows-1251 text, else\n"
    "                           utf-8\n"
    "  -o, --output=FILE        write the list to FILE (- for standard output)\n"
    "  -j, --jobs=N             count a FILE with N threads (default: the number of\n"
    "                           processors); the list is the same for any N\n"
    "  -q, --quiet              print nothing on standard error but errors\n"
    "      --progress           show the progress of a long count on standard error\n"
    "                           (the default when it is a terminal)\n"
    "      --no-progress        never show it\n"
    "      --context=WORD       print each place WORD occurs instead of the list, with\n"
    "                           the text either side (repeat for several words)\n"
    "                           a phrase ('старый кот') finds its words in a row\n"
    "      --width=N            characters of context either side (default 40)\n"
    "      --per-file           a column for each file: tsv, csv and json give the\n"
    "                           count, the number of files the word occurs in,\n"
    "                           then its count in each FILE\n"
    "      --keyness=REF        the keywords of the FILEs against REF (a text, a\n"
    "                           folder, or a list written with -f tsv, csv or json;\n"
    "                           repeat for several, taken together), by G2\n"
    "      --keyness-min=G2     list keywords of G2 at least this: 3.84 (the\n"
    "                           default, p < 0.05), 6.63 (p < 0.01), 10.83\n"
    "                           (p < 0.001), 15.13 (p < 0.0001); 0 lists all\n"
    "      --ngrams=N           list runs of N words (2-5) instead of words; none\n"
    "                           runs across . ! ? …, a blank line or a FILE's end\n"
    "      --collocates=WORD    list the words within the span of WORD, in its\n"
    "                           sentence, with MI, T and G2 (--sort=mi, t or g2)\n"
    "      --span=N[,R]         words either side of WORD, or N left and R right\n"
    "                           (default 5)\n"
    "      --collocates-min=N   leave out those together fewer than N times (3)\n"
    "      --chart=CHART        draw into -o FILE.svg or FILE.png, not the list: top\n"
    "                           (the first --top words of the order, default 20,\n"
    "                           as bars), zipf (every word's count against its rank,\n"
    "                           log-log, with the fitted slope) or dispersion (where\n"
    "                           the --context WORD occurs in each FILE)\n"
    "  -h, --help               display this help and exit\n"
    "  -V, --version            output version information and exit\n"
    "\n"
    "A word is a run of letters of the chosen language, in any case; the list\n"
    "holds it in small letters. A word never runs from one FILE into the next.\n"
    "With --lemmas each line is a dictionary form, by Hunspell's Russian\n"
    "dictionary (hunspell-ru), WordNet for English (wordnet-base) and the\n"
    "program's lists of pronouns and irregular forms, with the sum of its\n"
    "forms' counts; the length limits apply to it, and json gives its forms.\n"
    "With --ngrams and --collocates the words are lemmas too ('старых котов' is\n"
    "'старый кот'), and the WORD of --collocates stands for all its forms.\n"
    "\n"
    "The letters are a-z and the Cyrillic letters of Windows-1251 (а-я, ё, і, ї,\n"
    "є, ґ, ў, ђ, ј, љ, њ, ћ, џ, ѓ, ќ, ѕ). Stress marks, soft hyphens and other\n"
    "invisible characters inside a word are dropped; a Latin or Cyrillic letter\n"
    "with marks counts as its plain letter (café is cafe, ß is ss, ﬁ is fi).\n"
    "\n"
    "With --encoding=auto a byte-order mark tells UTF-8 and UTF-16, and UTF-16\n"
    "is also told without one. Otherwise the bytes from the first non-ASCII one\n"
    "(up to a MiB of them) are read as UTF-8 when they mostly are, a broken\n"
    "byte or two aside, and as Windows-1251 when not. A text of ASCII alone\n"
    "reads the same either way. A NUL ends a text. Each FILE is told on its\n"
    "own; a broken byte is counted as a separator and named on standard error.\n"
    "\n"
    "The list has one line per word: the word padded to 20 characters, two\n"
    "blanks and the count, in UTF-8 with LF line ends. report is the same lines\n"
    "as the window saves them: ended by CR LF, in Windows-1251 for a\n"
    "Windows-1251 text. tsv is word TAB count lines; csv has the header\n"
    "word,count; json is one object with the total, the shown count and the\n"
    "words. text, tsv, csv and json are always UTF-8. The summary goes to\n"
    "standard error.\n"
    "\n"
    "With --context each occurrence of the WORDs is a line 'line:left<TAB>word<TAB>\n"
    "right' (after 'FILE:' when there are several FILEs), found by the rules of\n"
    "the count: the same letters, case and encodings; line breaks in the context\n"
    "show as \u21B5. --format=tsv gives 'line<TAB>left<TAB>word<TAB>right' lines,\n"
    "--format=json an array of objects. With --lemmas a WORD finds every form of\n"
    "its lemma the FILEs hold (стол: стола, столом), each shown as written; a\n"
    "phrase of several words is found as typed.\n"
    "\n"
    "Examples:\n"
    "  tallyvane-count -s count book.txt | head       the ten most frequent words\n"
    "  tallyvane-count -f tsv --stop-words=ru *.txt   word TAB count, no stop words\n"
    "  tallyvane-count --context=стол book.txt         where «стол» occurs\n"
    "  tallyvane-count --ngrams=2 -s count book.txt    word pairs, most frequent first\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written (a file\n"
    "in a folder that cannot be read is named, the others counted, and the status\n"
    "is 1: the list is not the whole folder's),\n"
    "2 on bad usage or --lemmas without its dictionaries. With --context, as grep: 0 when a WORD occurs, 1 when none\n"
    "does, 2 on bad usage or a file that cannot be read or written.\n";

// TALLYVANE_VERSION_SHORT must be a string literal, since the preprocessor pastes it between the
// adjacent literals.
constexpr const char* kVersion =
    "tallyvane-count (Tallyvane) " TALLYVANE_VERSION_SHORT "\n"
    "Copyright (C) 2026 the Tallyvane developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Everything Parse reads from the command line, with defaults filled in. Run and the functions it
// calls take it by const reference and never change it.
struct Arguments {
  // Lang, Min, Max, Repeat, Sort and YoAsE come from -l, --min, --max, --repeat, -s and --yo.
  CountOptions options;
  // stopWords is the union of every --stop-words file. top is none both for --top=0 and when --top
  // is absent.
  ListLimits limits;
  ListFormat format = ListFormat::Text;
  TextEncoding encoding;
  // None leaves in force the report encoding that the reading chose from the text.
  std::optional<ReportEncoding> reportEncoding;
  bool quiet = false;
  std::optional<bool> progress;  // by default when standard error is a terminal
  // Any operand replaces this whole vector, so standard input is read only when no FILE is given
  // or a FILE is -.
  std::vector<std::string> inputs = {"-"};
  std::optional<std::string> output;  // none for standard output
  // Defaults to the processor count; -j accepts 1 to 4096.
  unsigned jobs = ProcessorCount();
  bool lemmas = false;
  // Given only with lemmas set true, since Parse sets both together.
  std::optional<std::string> lemmaList;
  std::vector<std::string> contexts;  // --context words, as typed
  // Characters of context either side; --width takes 0 to 10000.
  std::size_t width = 40;
  ComparisonOptions comparison;  // --per-file, --keyness
  PhraseArguments phrases;  // --ngrams, --collocates
  std::optional<ChartKind> chart;
  // Needed because top cannot tell --top=0 from no --top. A chart draws kChartTopWords in the
  // second case and every word in the first.
  bool topGiven = false;  // --top=0 asks for every word, even of a chart
};

// Bad usage. main prints its text when that is not empty, then the --help hint, and exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What this machine lacks for an option asked for: exit status 2, as for bad usage.
class Unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A whole number in decimal, with an optional sign.
long long WholeNumber(const std::string& text, const char* option, long long least, long long most) {
  std::string_view digits = text;
  // A leading + is dropped because from_chars accepts only a minus sign. A + before a - stays, so
  // "+-5" fails as invalid rather than reading -5, and a lone "+" fails too.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  long long value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, error] = std::from_chars(digits.data(), end, value);
  // Empty text, trailing characters or no digits are invalid. An overflow is let through here
  // because from_chars still consumed every digit, so the next check can call it out of range.
  if (digits.empty() || ptr != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw UsageError(std::string("invalid number for --") + option + ": '" + text + "'");
  }
  // Example: --jobs=0 reads 0, below the least of 1, and --jobs=5000 is above 4096; both are out
  // of range.
  if (error == std::errc::result_out_of_range || value < least || value > most) {
    throw UsageError(std::string("number out of range for --") + option + ": '" + text + "'");
  }
  return value;
}

int Limit(const std::string& text, const char* option) {
  // The whole int range is accepted, negative values included, for --min, --max and --repeat.
  return static_cast<int>(WholeNumber(text, option, INT_MIN, INT_MAX));
}

// An option's value in small letters: values are taken in any case.
std::string SmallLetters(std::string text) {
  // Only A-Z are lowered, byte by byte. A UTF-8 Cyrillic letter such as Ё passes unchanged, which
  // is why --yo also compares the raw value.
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// One of three names or their numbers 0-2, or -1 as the settings file can hold.
int Choice(const std::string& text, const char* option, const char* const names[3]) {
  // -1 is matched as exact text. Names are matched in any case, numbers only as their exact
  // decimal: --sort=COUNT gives 1, while "01" is invalid.
  if (text == "-1") return -1;
  for (int i = 0; i < 3; ++i) {
    if (SmallLetters(text) == names[i] || text == std::to_string(i)) return i;
  }
  throw UsageError(std::string("invalid value for --") + option + ": '" + text + "'");
}

// --help and --version: exit 1 when the text cannot be written.
[[noreturn]] void PrintAndExit(const char* text) {
  // A failed write is reported in the coreutils wording and exits 1; a successful one exits 0.
  try {
    WriteStandardOutput(text);
  } catch (const FileError& error) {
    std::fprintf(stderr, "%s: write error: %s\n", kProgram, error.Reason().c_str());  // as coreutils says it
    std::exit(1);
  }
  std::exit(0);
}

Arguments Parse(int argc, char** argv) {
  // Codes for long-only options start at 256, past any char a short option could be. The
  // k...Option codes from the comparison and phrase headers share the switch below, so their
  // values must differ from these.
  enum { kMin = 256, kMax, kRepeat, kTop, kStopWords, kReportEncoding, kProgress, kNoProgress, kYo, kContext, kWidth, kLemmas, kLemmaList, kChart };
  static const option kLong[] = {
      {"lang", required_argument, nullptr, 'l'},   {"min", required_argument, nullptr, kMin},
      {"max", required_argument, nullptr, kMax},   {"repeat", required_argument, nullptr, kRepeat},
      {"sort", required_argument, nullptr, 's'},   {"top", required_argument, nullptr, kTop},
      {"stop-words", required_argument, nullptr, kStopWords},
      {"format", required_argument, nullptr, 'f'}, {"encoding", required_argument, nullptr, 'e'},
      {"report-encoding", required_argument, nullptr, kReportEncoding},
      {"yo", required_argument, nullptr, kYo},
      {"progress", no_argument, nullptr, kProgress},   {"no-progress", no_argument, nullptr, kNoProgress},
      {"output", required_argument, nullptr, 'o'}, {"quiet", no_argument, nullptr, 'q'},
      {"jobs", required_argument, nullptr, 'j'},
      {"context", required_argument, nullptr, kContext}, {"width", required_argument, nullptr, kWidth},
      {"lemmas", no_argument, nullptr, kLemmas},   {"lemma-list", required_argument, nullptr, kLemmaList},
      {"per-file", no_argument, nullptr, kPerFileOption}, {"keyness", required_argument, nullptr, kKeynessOption},
      {"keyness-min", required_argument, nullptr, kKeynessMinOption},
      {"ngrams", required_argument, nullptr, kNgramsOption},
      {"collocates", required_argument, nullptr, kCollocatesOption},
      {"span", required_argument, nullptr, kSpanOption},
      {"collocates-min", required_argument, nullptr, kCollocatesMinOption},
      {"chart", required_argument, nullptr, kChart},
      {"help", no_argument, nullptr, 'h'},         {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // The index is the value stored: ru 0, en 1, both 2, the numbers the help lists.
  static const char* const kLangs[3] = {"ru", "en", "both"};
  static const char* const kSorts[3] = {"alpha", "count", "none"};

  Arguments args;
  // getopt's own messages name the option at fault, headed by this name.
  argv[0] = const_cast<char*>(kProgram);
  // The short string marks, with a colon, each short option that takes a value. GNU getopt_long
  // permutes operands to the end and returns -1 when options run out, leaving optind at the first
  // operand.
  for (int c; (c = getopt_long(argc, argv, "l:s:f:e:o:j:qhV", kLong, nullptr)) != -1;) {
    // Options without a value leave optarg null, so value is then empty.
    const std::string value = optarg ? optarg : "";
    switch (c) {
      case 'l': args.options.Lang = Choice(value, "lang", kLangs); break;
      case kMin: args.options.Min = Limit(value, "min"); break;
      case kMax: args.options.Max = Limit(value, "max"); break;
      case kRepeat: args.options.Repeat = Limit(value, "repeat"); break;
      case 's':
        // -s is shared between two uses. A collocate measure such as mi, t or g2 sets the
        // --collocates order; any other value orders the word list.
        if (CollocateOrderNamed(SmallLetters(value))) {  // a measure of --collocates
          ParsePhraseOption(c, SmallLetters(value), args.phrases);
          break;
        }
        args.options.Sort = Choice(value, "sort", kSorts);
        break;
      case kNgramsOption: case kCollocatesOption: case kSpanOption: case kCollocatesMinOption:
        // ParsePhraseOption reports a bad value as a non-empty message rather than by throwing.
        if (const std::string wrong = ParsePhraseOption(c, value, args.phrases); !wrong.empty()) throw UsageError(wrong);
        break;
      case kYo:
        // Latin e and yo are accepted in any case. Cyrillic е and ё are compared as typed, because
        // SmallLetters leaves them alone.
        if (SmallLetters(value) != "e" && value != "е" && SmallLetters(value) != "yo" && value != "ё") {
          throw UsageError("invalid value for --yo: '" + value + "'");
        }
        // Example: --yo=E and --yo=е give true; --yo=YO and --yo=ё give false.
        args.options.YoAsE = SmallLetters(value) == "e" || value == "е";
        break;
      case kTop: {
        // 0 is no limit, as for --min, --max and --repeat.
        const auto top = static_cast<std::uint64_t>(WholeNumber(value, "top", 0, LLONG_MAX));
        args.limits.top = top == 0 ? std::nullopt : std::optional(top);
        args.topGiven = true;
        break;
      }
      case kStopWords: {
        // Each list read is merged into the set, so repeated --stop-words add up. A name such as
        // ru or en is first mapped by ProgramStopWordFile.
        StopWords words = ReadStopWords(ProgramStopWordFile(value));
        args.limits.stopWords.merge(words);
        break;
      }
      case 'f': {
        // Format names are matched in small letters, so -f JSON works.
        const std::optional<ListFormat> format = ListFormatNamed(SmallLetters(value));
        if (!format) throw UsageError("invalid format '" + value + "' (text, report, tsv, csv or json)");
        args.format = *format;
        break;
      }
      case 'e': {
        // EncodingNamed gets the value as typed, so any case handling of encoding names is its
        // own.
        const std::optional<TextEncoding> encoding = EncodingNamed(value);
        if (!encoding) throw UsageError("unknown encoding '" + value + "'");
        args.encoding = *encoding;
        break;
      }
      case kReportEncoding: {
        const std::optional<TextEncoding> encoding = EncodingNamed(value);
        // Only UTF-8 and cp1251 can encode a report. Any other known name, such as koi8-r, is
        // refused as bad usage.
        if (!encoding || (encoding->kind != TextEncoding::Utf8 && encoding->kind != TextEncoding::Cp1251)) {
          throw UsageError("invalid report encoding '" + value + "' (utf-8 or cp1251)");
        }
        args.reportEncoding = encoding->kind == TextEncoding::Utf8 ? ReportEncoding::Utf8 : ReportEncoding::Cp1251;
        break;
      }
      case 'o':
        // - resets an earlier -o, so the last -o given decides.
        if (value == "-") {
          args.output.reset();
        } else {
          args.output = value;
        }
        break;
      case 'j': args.jobs = static_cast<unsigned>(WholeNumber(value, "jobs", 1, 4096)); break;
      // Each --context adds one word or phrase as typed. SoughtOf checks and converts them only
      // when a run needs them.
      case kContext: args.contexts.push_back(value); break;
      case kLemmas: args.lemmas = true; break;
      case kLemmaList:
        args.lemmas = true;
        args.lemmaList = value;
        break;
      case kWidth: args.width = static_cast<std::size_t>(WholeNumber(value, "width", 0, 10000)); break;
      case kChart:
        // ChartKindNamed gets the value as typed; none from it is bad usage.
        args.chart = ChartKindNamed(value);
        if (!args.chart) throw UsageError("invalid chart '" + value + "' (top, zipf or dispersion)");
        break;
      case 'q': args.quiet = true; break;
      case kProgress: args.progress = true; break;
      case kNoProgress: args.progress = false; break;
      case kPerFileOption:
      case kKeynessOption:
      case kKeynessMinOption:
        try {
          TakeComparisonOption(c, value, args.comparison);
        } catch (const std::invalid_argument& error) {
          throw UsageError(error.what());
        }
        break;
      // PrintAndExit never returns, so neither case needs a break.
      case 'h': PrintAndExit(kUsage);
      case 'V': PrintAndExit(kVersion);
      // getopt returns '?' for an unknown option or a missing value. The empty message makes main
      // print only the hint.
      default: throw UsageError("");  // getopt has said what is wrong
    }
  }
  // Operands replace the default "-"; getopt has already moved them behind the options.
  if (optind < argc) args.inputs.assign(argv + optind, argv + argc);
  // These cross-option checks run only after every option is in, since the options may come in any
  // order.
  if (const auto misuse = ComparisonMisuse(args.comparison, args.format)) throw UsageError(*misuse);
  if (const std::string wrong = CheckPhraseOptions(args.phrases, !args.contexts.empty()); !wrong.empty()) {
    throw UsageError(wrong);
  }
  // Each of these gives something in place of the word list: one at a time.
  if (int(args.phrases.Any()) + int(args.comparison.Any()) + int(args.chart.has_value()) > 1) {
    throw UsageError("--ngrams or --collocates, --per-file or --keyness, and --chart each replace the list: give one");
  }
  if (args.chart) {
    // A chart is checked against -o and the number of --context words; the dispersion chart is
    // given only the first word.
    if (const auto problem = ChartUsageProblem(*args.chart, args.output, args.contexts.size())) throw UsageError(*problem);
  }
  return args;
}

// A file whose bytes were broken is counted all the same, each broken
// sequence a separator; the user is told where the first lies.
void WarnOfBrokenBytes(const TextRead& read) {
  // One line for each entry in read.broken, with the quoted path, the encoding's name and the byte
  // offset.
  for (const BrokenByte& broken : read.broken) {
    std::fprintf(stderr, "%s: warning: %s: malformed %s at offset %llu, counted as a separator\n", kProgram,
                 ShellQuoted(broken.path).c_str(), EncodingName(read.encoding).c_str(),
                 static_cast<unsigned long long>(broken.at));
  }
}

// A file that reads as no text while half or more of its start is NUL bytes
// is likely in an encoding that must be named, such as UTF-32: the user is
// told why nothing was counted. Files only: a stream cannot be read again.
void WarnOfNulStarts(const Arguments& args) {
  const TextEncoding::Kind kind = args.encoding.kind;
  // Only auto, cp1251 and UTF-8 are checked; with any other named encoding nothing is said.
  if (kind != TextEncoding::Auto && kind != TextEncoding::Cp1251 && kind != TextEncoding::Utf8) return;
  for (const std::string& input : args.inputs) {
    std::error_code error;
    // Standard input and anything not a regular file are skipped. The error_code overload keeps
    // is_regular_file from throwing on a path it cannot reach.
    if (input == "-" || !std::filesystem::is_regular_file(input, error)) continue;
    // At most kHeadSize bytes are read. gcount then trims head to what was read, so a short file
    // is judged on all of it.
    std::string head(kHeadSize, '\0');
    std::ifstream file(input, std::ios::binary);
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    if (!MostlyNuls(head)) continue;
    std::fprintf(stderr, "%s: warning: %s: mostly NUL bytes, and a NUL ends a text; name its encoding, as %s\n",
                 kProgram, ShellQuoted(input).c_str(), "-e UTF-32");
  }
}

// A file's error, the name as typed and quoted where a shell would need it,
// then the system's reason.
void PrintFileError(const FileError& error) {
  // Message(ShellQuoted) quotes the path the same way the warnings do.
  std::fprintf(stderr, "%s: %s\n", kProgram, error.Message(ShellQuoted).c_str());
}

// --lemmas' list of the user's own, once its dictionaries are known to be
// there. An option that cannot be had is an error with --context too.
std::optional<LemmaList> LemmaListOf(const Arguments& args, const WordForms& dictionaries) {
  // Without --lemmas nothing is checked or read, and --lemma-list is never opened.
  if (!args.lemmas) return std::nullopt;
  // The dictionaries for the chosen letters are checked before the user's list is read. A missing
  // dictionary is therefore reported, as Unavailable with status 2, even when the list is fine.
  if (const std::optional<std::string> missing = dictionaries.Missing(args.options.Lang)) {
    throw Unavailable(MissingDictionaryMessage(*missing));
  }
  if (!args.lemmaList) return std::nullopt;
  return ReadLemmaList(*args.lemmaList);
}

// The words and phrases sought, each word as the list would hold it.
SoughtWords SoughtOf(const Arguments& args) {
  std::vector<std::string> words;
  for (const std::string& typed : args.contexts) {
    // Each typed word is decoded as UTF-8, whatever -e says of the files. SoughtPhrase then
    // applies the count's rules of letters, case and ё; none back means nothing of the chosen
    // letters.
    const std::optional<std::string> word = SoughtPhrase(DecodeText(typed, {TextEncoding::Utf8, {}}), args.options);
    if (!word) throw UsageError("not a word or a phrase of the chosen letters for --context: '" + typed + "'");
    words.push_back(*word);
  }
  return SoughtWords(std::move(words));
}

// --context: each occurrence written as it is found; the exit status as grep's.
int RunContexts(const Arguments& args) {
  std::optional<ContextFormat> format;
  if (args.format == ListFormat::Text) format = ContextFormat::Text;
  if (args.format == ListFormat::Tsv) format = ContextFormat::Tsv;
  if (args.format == ListFormat::Json) format = ContextFormat::Json;
  // report and csv have no context form, so they are refused as bad usage.
  if (!format) throw UsageError("--context is written as text, tsv or json");
  bool failed = false;
  // Folders are expanded into their files first. failed is set when a file within a folder cannot
  // be read.
  const std::vector<std::string> contextFiles = InputFiles(args.inputs, args.jobs, args.quiet, failed);
  SoughtWords sought = SoughtOf(args);
  // With --lemmas a word stands for the forms of its lemma in the files.
  if (const std::optional<LemmaList> list = LemmaListOf(args, WordForms()); args.lemmas) {
    // The new SoughtWords holds the typed words first, then the forms of their lemmas that the
    // files hold.
    sought = SoughtWords(FormsSought(sought.Words(), contextFiles, args.options, args.encoding, args.jobs,
                                     list ? &*list : nullptr));
  }
  const ContextRequest request{.sought = std::move(sought), .format = *format, .options = args.options,
                               .encoding = args.encoding, .width = args.width, .inputs = contextFiles,
                               .output = args.output};
  // Broken-byte warnings come file by file as PrintContexts reads, unless -q is given.
  const auto warn = [&](const TextRead& read) {
    if (!args.quiet) WarnOfBrokenBytes(read);
  };
  // Unreadable files are named as they come. PrintContexts returns the grep-like status: 0 when
  // something was found, 1 when nothing was.
  const int status = PrintContexts(request, {.read = warn, .unreadable = PrintFileError});
  // A file within a folder that could not be read turns any status into 2, as grep does on a read
  // error.
  return failed ? 2 : status;
}

// --ngrams and --collocates: their list in place of the words'.
int RunPhrases(const Arguments& args) {
  WordForms dictionaries;
  const std::optional<LemmaList> lemmaList = LemmaListOf(args, dictionaries);
  // Comes after LemmaListOf, which has already made sure the dictionaries exist.
  if (args.lemmas) dictionaries.Prepare(args.options.Lang);  // loaded while the text is counted
  CountProgress progress;
  PhraseList list;
  {
    // The block ends the ProgressLine before the summary and the list are written, so the line and
    // the output do not mix.
    std::optional<ProgressLine> line;
    // An explicit --progress or --no-progress decides. Otherwise the line is shown only when
    // standard error is a terminal.
    if (args.progress.value_or(::isatty(STDERR_FILENO) == 1)) {
      // When asked for, the line shows at once. By default it waits a second, so a short count
      // shows none.
      line.emplace(progress, args.progress ? std::chrono::milliseconds(0) : std::chrono::seconds(1));
    }
    const PhraseRequest request{.phrases = args.phrases, .options = args.options, .limits = args.limits,
                                .format = args.format, .reportEncoding = args.reportEncoding,
                                .encoding = args.encoding, .inputs = args.inputs, .progress = &progress,
                                .jobs = args.jobs, .dictionaries = args.lemmas ? &dictionaries : nullptr,
                                .lemmaList = lemmaList ? &*lemmaList : nullptr};
    try {
      // ListPhrases reports a request it cannot serve with invalid_argument, which becomes bad
      // usage.
      list = ListPhrases(request, [&](const TextRead& read) {
        if (!args.quiet) WarnOfBrokenBytes(read);
      });
    } catch (const std::invalid_argument& error) {
      throw UsageError(error.what());
    }
  }
  // An empty summary means no text was counted. The NUL check may then say why.
  if (list.summary.empty() && !args.quiet) {
    std::fputs("Файл не содержит текста.\n", stderr);
    WarnOfNulStarts(args);
  }
  if (args.output) {
    // Either write throws FileError on failure, and main turns that into status 1.
    WriteReportFile(*args.output, list.out);
  } else {
    WriteStandardOutput(list.out);
  }
  if (!args.quiet && !list.summary.empty()) std::fprintf(stderr, "%s\n", list.summary.c_str());
  return 0;
}

// --chart=dispersion: the places of the word in each file, drawn; 1 when a
// file could not be read, as for the list.
int RunDispersionChart(const Arguments& args) {
  bool unreadable = false;
  std::vector<DispersionStrip> strips =
      FindDispersion(args.inputs, args.encoding, SoughtOf(args), args.options, [&](const FileError& error) {
        PrintFileError(error);
        unreadable = true;
      });
  // Gets the first --context word as typed, not as SoughtOf normalised it.
  WriteDispersionChart(*args.output, args.contexts.front(), std::move(strips));
  return unreadable ? 1 : 0;
}

int Run(const Arguments& args) {
  // The dispersion chart also uses --context, so it is tested before the context printout.
  if (args.chart == ChartKind::Dispersion) return RunDispersionChart(args);
  if (!args.contexts.empty()) return RunContexts(args);
  if (args.phrases.Any()) return RunPhrases(args);
  WordForms dictionaries;
  // Runs before any file is read, so a missing dictionary ends the run with 2 before counting
  // starts.
  const std::optional<LemmaList> lemmaList = LemmaListOf(args, dictionaries);
  if (args.lemmas) dictionaries.Prepare(args.options.Lang);  // loaded while the text is counted
  if (args.comparison.Any()) {
    return RunComparison(args.comparison, {.options = args.options, .limits = args.limits, .format = args.format,
                                           .encoding = args.encoding, .inputs = args.inputs, .output = args.output,
                                           .jobs = args.jobs, .quiet = args.quiet, .lemmas = args.lemmas,
                                           .lemmaList = lemmaList ? &*lemmaList : nullptr,
                                           .dictionaries = &dictionaries});
  }
  bool failed = false;  // a file of a folder could not be read: the others are counted
  // The files found inside folders are kept apart as folderFiles and handed to the reading below.
  FilesToCount files = FilesToCountOf(args.inputs);
  CountProgress progress;
  std::optional<CountReport> report;
  // The files left out are told of once the progress line is gone.
  std::optional<CountedText> counted = CountTellingOfLeftOut(files, args.quiet, failed, [&] {
    std::optional<ProgressLine> line;
    // Shown after a second on a terminal, at once when asked for.
    if (args.progress.value_or(::isatty(STDERR_FILENO) == 1)) {
      line.emplace(progress, args.progress ? std::chrono::milliseconds(0) : std::chrono::seconds(1));
    }
    const CountReading reading{.jobs = args.jobs, .encoding = args.encoding, .progress = &progress, .partSizes = {},
                               .folderFiles = &files.folderFiles};
    // Word forms are grouped before the length limits, which apply to their lemmas.
    CountOptions counting = args.options;
    // Example: --max=5 would drop столом (6 letters) before grouping, losing its count from стол.
    // The limit is applied to стол instead, through args.options in LemmaReport.
    if (args.lemmas) counting.Min = counting.Max = 0;
    return Tally(CountSource::Files(files.paths), counting, reading);
  });
  // Warnings wait until the count has ended and its progress line is gone.
  if (!args.quiet && counted) WarnOfBrokenBytes(counted->read);
  if (args.lemmas && counted) {
    // Forms' counts are summed under their dictionary form. The encoding the reading picked is
    // copied over, so --format=report still follows the text.
    report = LemmaReport(counted->tally, args.options, dictionaries, lemmaList ? &*lemmaList : nullptr, args.jobs);
    report->Encoding = counted->read.report;
  } else {
    report = ReportOf(counted, args.options);
  }
  // The tally is destroyed here, so its memory is freed before the list is formatted.
  counted.reset();
  const bool empty = !report;
  // No report means nothing was counted: there was no text, or every file was empty.
  if (empty) {
    if (!args.quiet) {
      std::fputs("Файл не содержит текста.\n", stderr);
      WarnOfNulStarts(args);
    }
    // The list is written all the same, an empty one, so that -o FILE holds
    // this run's list and not an earlier one.
    report.emplace();
  }
  if (args.options.YoAsE) {
    // With --yo=e the text's ё are counted as е, so the stop words get е for ё too. Otherwise a
    // stop word written with ё would never match.
    ListLimits limits{.stopWords = WithEForYo(args.limits.stopWords), .top = args.limits.top};
    LimitReport(*report, limits);
  } else {
    LimitReport(*report, args.limits);
  }
  if (args.chart) {
    // The chart's word count: --top=N gives N, --top=0 every word, and no --top gives
    // kChartTopWords. The last argument tells whether the words are in count order.
    WriteListChart(*args.chart, *args.output, report->Words, args.limits.top.value_or(args.topGiven ? report->Words.size() : kChartTopWords),
                   args.options.Sort == 1);
    // A chart writes no list, but the summary still goes to standard error.
    if (!args.quiet && !empty) std::fprintf(stderr, "%s\n", report->Summary.c_str());
    return 0;
  }
  // Copied before the report is moved into FormattedList below.
  const std::string summary = report->Summary;
  // --report-encoding, when given, overrides the encoding the reading chose.
  const ReportEncoding encoding = args.reportEncoding.value_or(report->Encoding);
  const std::string out = FormattedList(std::move(*report), args.format, encoding);
  if (args.output) {
    WriteReportFile(*args.output, out);
  } else {
    WriteStandardOutput(out);
  }
  if (!args.quiet && !empty) std::fprintf(stderr, "%s\n", summary.c_str());
  // Status 1 when a file within a folder was skipped, since the list is not the whole folder's.
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // 32 << 20 bytes is 32 MiB.
  HeapInHugePages(32 << 20);
  ProtectWritesFromSignals();
  bool contexts = false;  // --context fails as grep does, with 2
  const std::vector<std::string> typed(argv, argv + argc);  // before getopt reorders them
  try {
    const Arguments args = Parse(argc, argv);
    if (args.chart) {
      // Gets the arguments as typed, since getopt has reordered argv. A reason back means the
      // chart cannot be drawn on this machine, status 2.
      if (const std::optional<std::string> why = HandOverToChartProgram(typed)) throw Unavailable(*why);
    }
    // Set only after Parse returns, so a FileError or bad_alloc thrown while parsing exits 1
    // whatever the options.
    contexts = !args.contexts.empty();
    return Run(args);
  } catch (const UsageError& error) {
    // An empty message, left after getopt's own complaint, prints only the hint.
    if (*error.what()) std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return 2;
  } catch (const Unavailable& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
    return 2;
  } catch (const DictionaryError& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
    return 2;
  } catch (const FileError& error) {
    PrintFileError(error);
    // With --context, 1 means that no word was found, so errors take 2 as in grep.
    return contexts ? 2 : 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", kProgram);
    return contexts ? 2 : 1;
  }
}

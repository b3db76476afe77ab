// tallyvane-count: the word count from a shell.
#include <getopt.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "cli/progressline.h"
#include "count/textio.h"
#include "platform/filewrite.h"

namespace {

constexpr const char* kProgram = "tallyvane-count";

constexpr const char* kUsage =
    "Usage: tallyvane-count [OPTION]... [FILE]\n"
    "Count the words of a text FILE and list the distinct words with their\n"
    "counts. With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -l, --lang=LANG          letters that make words: ru, en or both (0, 1, 2);\n"
    "                           default both\n"
    "      --min=N              list words longer than N letters (0: no limit)\n"
    "      --max=N              list words shorter than N letters (0: no limit)\n"
    "      --repeat=N           list words occurring more than N times (0: all)\n"
    "  -s, --sort=ORDER         alpha, count or none (0, 1, 2); default none\n"
    "  -e, --encoding=ENC       the input's encoding: auto (default), UTF-8,\n"
    "                           UTF-16, UTF-16LE, UTF-16BE, cp1251, or any name\n"
    "                           iconv knows (koi8-r, cp866, ...)\n"
    "      --report-encoding=ENC  the report's encoding: utf-8 or cp1251; by\n"
    "                           default cp1251 for a Windows-1251 text, else utf-8\n"
    "  -o, --output=FILE        write the report to FILE instead of standard output\n"
    "  -j, --jobs=N             count a FILE with N threads (default: the number of\n"
    "                           processors); the report is the same for any N\n"
    "  -q, --quiet              do not print the summary on standard error\n"
    "      --progress           show the progress of a long count on standard error\n"
    "                           (the default when it is a terminal)\n"
    "      --no-progress        never show it\n"
    "  -h, --help               display this help and exit\n"
    "  -V, --version            output version information and exit\n"
    "\n"
    "With --encoding=auto a byte-order mark tells UTF-8 and UTF-16; otherwise\n"
    "a start (the first MiB) of valid UTF-8 holding non-ASCII bytes is read as\n"
    "UTF-8, and anything else as Windows-1251.\n"
    "\n"
    "The report has one line per word: the word padded to 20 characters, two\n"
    "blanks and the count, each line ended by CR LF. The summary goes to\n"
    "standard error.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written,\n"
    "2 on bad usage.\n";

struct Arguments {
  CountOptions options;
  TextEncoding encoding;
  std::optional<ReportEncoding> reportEncoding;
  bool quiet = false;
  std::optional<bool> progress;  // by default when standard error is a terminal
  std::string input = "-";
  std::optional<std::string> output;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int WholeNumber(const std::string& text, const char* option) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) {
    throw UsageError(std::string("invalid number for --") + option + ": '" + text + "'");
  }
  return value;
}

int Choice(const std::string& text, const char* option, const char* const names[3]) {
  for (int i = 0; i < 3; ++i) {
    if (text == names[i] || text == std::to_string(i)) return i;
  }
  throw UsageError(std::string("invalid value for --") + option + ": '" + text + "'");
}

Arguments Parse(int argc, char** argv) {
  enum { kMin = 256, kMax, kRepeat, kReportEncoding, kProgress, kNoProgress };
  static const option kLong[] = {
      {"lang", required_argument, nullptr, 'l'},   {"min", required_argument, nullptr, kMin},
      {"max", required_argument, nullptr, kMax},   {"repeat", required_argument, nullptr, kRepeat},
      {"sort", required_argument, nullptr, 's'},   {"encoding", required_argument, nullptr, 'e'},
      {"report-encoding", required_argument, nullptr, kReportEncoding},
      {"progress", no_argument, nullptr, kProgress},   {"no-progress", no_argument, nullptr, kNoProgress},
      {"output", required_argument, nullptr, 'o'}, {"quiet", no_argument, nullptr, 'q'},
      {"jobs", required_argument, nullptr, 'j'},
      {"help", no_argument, nullptr, 'h'},         {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  static const char* const kLangs[3] = {"ru", "en", "both"};
  static const char* const kSorts[3] = {"alpha", "count", "none"};

  Arguments args;
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, ":l:s:e:o:j:qhV", kLong, nullptr)) != -1;) {
    const std::string value = optarg ? optarg : "";
    switch (c) {
      case 'l': args.options.Lang = Choice(value, "lang", kLangs); break;
      case kMin: args.options.Min = WholeNumber(value, "min"); break;
      case kMax: args.options.Max = WholeNumber(value, "max"); break;
      case kRepeat: args.options.Repeat = WholeNumber(value, "repeat"); break;
      case 's': args.options.Sort = Choice(value, "sort", kSorts); break;
      case 'e': {
        const std::optional<TextEncoding> encoding = EncodingNamed(value);
        if (!encoding) throw UsageError("unknown encoding '" + value + "'");
        args.encoding = *encoding;
        break;
      }
      case kReportEncoding: {
        const std::optional<TextEncoding> encoding = EncodingNamed(value);
        if (!encoding || (encoding->kind != TextEncoding::Utf8 && encoding->kind != TextEncoding::Cp1251)) {
          throw UsageError("invalid report encoding '" + value + "' (utf-8 or cp1251)");
        }
        args.reportEncoding = encoding->kind == TextEncoding::Utf8 ? ReportEncoding::Utf8 : ReportEncoding::Cp1251;
        break;
      }
      case 'o': args.output = value; break;
      case 'j': {
        const int jobs = WholeNumber(value, "jobs");
        if (jobs < 1) throw UsageError("invalid number for --jobs: '" + value + "'");
        args.jobs = static_cast<unsigned>(jobs);
        break;
      }
      case 'q': args.quiet = true; break;
      case kProgress: args.progress = true; break;
      case kNoProgress: args.progress = false; break;
      case 'h': std::fputs(kUsage, stdout); std::exit(0);
      case 'V': std::puts("tallyvane-count (Tallyvane) 1.0"); std::exit(0);
      case ':': throw UsageError(std::string("option requires an argument -- '") + argv[optind - 1] + "'");
      default: throw UsageError(std::string("unrecognized option '") + argv[optind - 1] + "'");
    }
  }
  if (argc - optind > 1) throw UsageError(std::string("extra operand '") + argv[optind + 1] + "'");
  if (argc - optind == 1) args.input = argv[optind];
  return args;
}

void WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    throw FileError("Stream write error");
  }
}

std::optional<CountReport> CountInput(const Arguments& args, CountProgress& progress) {
  if (args.input != "-") return CountFile(args.input, args.options, args.jobs, args.encoding, &progress);
  return CountText(StreamText(STDIN_FILENO, args.encoding, &progress), args.options);
}

int Run(const Arguments& args) {
  CountProgress progress;
  std::optional<CountReport> report;
  {
    std::optional<ProgressLine> line;
    // Shown after a second on a terminal, at once when asked for.
    if (args.progress.value_or(::isatty(STDERR_FILENO) == 1)) {
      line.emplace(progress, args.progress ? std::chrono::milliseconds(0) : std::chrono::seconds(1));
    }
    report = CountInput(args, progress);
  }
  if (!report) {
    std::fputs("Файл не содержит текста.\n", stderr);
    return 0;
  }
  const std::string out = EncodedFileBytes(report->Lines, args.reportEncoding.value_or(report->Encoding));
  if (args.output) {
    WriteReportFile(*args.output, out);
  } else {
    WriteStandardOutput(out);
  }
  if (!args.quiet) std::fprintf(stderr, "%s\n", report->Summary.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  RemoveTemporaryFilesOnSignals();
  try {
    return Run(Parse(argc, argv));
  } catch (const UsageError& error) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, error.what(), kProgram);
    return 2;
  } catch (const FileError& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", kProgram);
    return 1;
  }
}

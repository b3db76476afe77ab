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

#include "count/textio.h"
#include "platform/codepage.h"

namespace {

constexpr const char* kProgram = "tallyvane-count";

constexpr const char* kUsage =
    "Usage: tallyvane-count [OPTION]... [FILE]\n"
    "Count the words of a Windows-1251 text FILE and list the distinct words\n"
    "with their counts. With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -l, --lang=LANG          letters that make words: ru, en or both (0, 1, 2);\n"
    "                           default both\n"
    "      --min=N              list words longer than N letters (0: no limit)\n"
    "      --max=N              list words shorter than N letters (0: no limit)\n"
    "      --repeat=N           list words occurring more than N times (0: all)\n"
    "  -s, --sort=ORDER         alpha, count or none (0, 1, 2); default none\n"
    "  -e, --encoding=ENC       the input's encoding: cp1251 (default) or utf-8;\n"
    "                           with utf-8 the report is written in UTF-8 too\n"
    "  -o, --output=FILE        write the report to FILE instead of standard output\n"
    "  -j, --jobs=N             count a FILE with N threads (default: the number of\n"
    "                           processors); the report is the same for any N\n"
    "  -q, --quiet              do not print the summary on standard error\n"
    "  -h, --help               display this help and exit\n"
    "  -V, --version            output version information and exit\n"
    "\n"
    "The report has one line per word: the word padded to 20 characters, two\n"
    "blanks and the count, each line ended by CR LF. The summary goes to\n"
    "standard error.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written,\n"
    "2 on bad usage.\n";

struct Arguments {
  CountOptions options;
  bool utf8 = false;
  bool quiet = false;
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
  enum { kMin = 256, kMax, kRepeat };
  static const option kLong[] = {
      {"lang", required_argument, nullptr, 'l'},   {"min", required_argument, nullptr, kMin},
      {"max", required_argument, nullptr, kMax},   {"repeat", required_argument, nullptr, kRepeat},
      {"sort", required_argument, nullptr, 's'},   {"encoding", required_argument, nullptr, 'e'},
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
      case 'e':
        if (value != "cp1251" && value != "utf-8" && value != "utf8") {
          throw UsageError("invalid value for --encoding: '" + value + "'");
        }
        args.utf8 = value != "cp1251";
        break;
      case 'o': args.output = value; break;
      case 'j': {
        const int jobs = WholeNumber(value, "jobs");
        if (jobs < 1) throw UsageError("invalid number for --jobs: '" + value + "'");
        args.jobs = static_cast<unsigned>(jobs);
        break;
      }
      case 'q': args.quiet = true; break;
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

Text InputText(const Arguments& args) {
  Text raw = args.input == "-" ? StreamText(STDIN_FILENO) : FileText(args.input);
  if (!args.utf8) return raw;
  return [raw](const PieceSink& sink) {
    cp1251::Utf8Pieces decoder;
    raw([&](std::string_view piece) { sink(decoder.Convert(piece)); });
    sink(decoder.Finish());
  };
}

void WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    throw FileError("Stream write error");
  }
}

std::optional<CountReport> CountInput(const Arguments& args) {
  // A file in Windows-1251 can be cut into parts; standard input and UTF-8 are read in one pass.
  if (args.input != "-" && !args.utf8) return CountFile(args.input, args.options, args.jobs);
  return CountText(InputText(args), args.options);
}

int Run(const Arguments& args) {
  const std::optional<CountReport> report = CountInput(args);
  if (!report) {
    std::fputs("Файл не содержит текста.\n", stderr);
    return 0;
  }
  const std::string& cp1251Bytes = report->Lines.FileBytes();
  const std::string bytes = args.utf8 ? cp1251::ToUtf8(cp1251Bytes) : std::string();
  const std::string_view out = args.utf8 ? std::string_view(bytes) : std::string_view(cp1251Bytes);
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

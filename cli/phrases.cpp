/*
 * Parses and checks the phrase options, then runs one of two counts over the inputs: collocates of
 * one node word, or n-grams. Every input is opened first. When dictionaries are given, words are
 * taken to their lemmas before counting. The counted list is then filtered, ordered and formatted.
 * ParsePhraseOption fills PhraseArguments one option at a time, CheckPhraseOptions judges them
 * together, and ListPhrases runs the count they describe.
 */
#include "cli/phrases.h"

#include <charconv>
#include <climits>
#include <stdexcept>
#include <utility>

#include "count/concordance.h"
#include "count/ngrams.h"
#include "count/phraselemmas.h"
#include "encoding/codepage.h"
#include "encoding/decode.h"

namespace {

// The whole text must be a decimal number within [least, most]. Empty text, trailing characters,
// overflow or a value out of range all give nullopt: "3x" stops at 'x', and "-1" parses but falls
// below a least of 0.
std::optional<long long> Number(std::string_view text, long long least, long long most) {
  long long value = 0;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ptr != text.data() + text.size() || error != std::errc() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// The most words a span may take on either side.
constexpr long long kWidestSpan = 1000;

}  // namespace

// Any code other than the three numbered options is taken as --sort's value; the result is an
// error message, or empty when the value was taken.
std::string ParsePhraseOption(int code, const std::string& value, PhraseArguments& phrases) {
  switch (code) {
    case kNgramsOption:
      if (const auto n = Number(value, kFewestInNgram, kMostInNgram)) {
        phrases.ngrams = static_cast<int>(*n);
        return {};
      }
      return "invalid value for --ngrams: '" + value + "' (2 to 5)";
    case kCollocatesOption:
      phrases.collocates = value;
      return {};
    case kSpanOption: {
      // "3" gives 3 on both sides; "2,0" gives left 2 and right 0; "," fails on its empty left
      // part; "0" or "0,0" fails because the span would be empty.
      const std::size_t comma = value.find(',');
      const auto left = Number(std::string_view(value).substr(0, comma), 0, kWidestSpan);
      const auto right = comma == std::string::npos ? left : Number(std::string_view(value).substr(comma + 1), 0, kWidestSpan);
      if (!left || !right || *left + *right == 0) return "invalid value for --span: '" + value + "' (N or L,R)";
      phrases.span = CollocateSpan{static_cast<int>(*left), static_cast<int>(*right)};
      return {};
    }
    case kCollocatesMinOption:
      // The bound is LLONG_MAX because Number works in long long; the value is never negative, so
      // the cast to uint64_t keeps it.
      if (const auto fewest = Number(value, 0, LLONG_MAX)) {
        phrases.collocatesMin = static_cast<std::uint64_t>(*fewest);
        return {};
      }
      return "invalid value for --collocates-min: '" + value + "'";
    default:
      if (const auto order = CollocateOrderNamed(value)) {
        phrases.order = order;
        return {};
      }
      return "invalid value for --sort: '" + value + "'";
  }
}

// The checks run in this order and the first that fails gives the message.
std::string CheckPhraseOptions(const PhraseArguments& phrases, bool contexts) {
  if (phrases.ngrams > 0 && phrases.collocates) return "--ngrams and --collocates make different lists: choose one";
  // These are optionals, so an option given with the value 0 still counts as given:
  // --collocates-min=0 without --collocates is rejected.
  if (!phrases.collocates && (phrases.span || phrases.collocatesMin || phrases.order)) {
    return "--span, --collocates-min and --sort=mi|t|g2 go with --collocates";
  }
  if (phrases.Any() && contexts) return "--context lists places, not --ngrams or --collocates";
  return {};
}

PhraseList ListPhrases(const PhraseRequest& request, const std::function<void(const TextRead&)>& read) {
  std::vector<Text> texts;
  // Every input is opened before any counting, so a file that cannot be read fails the run before
  // work is done.
  for (const std::string& input : request.inputs) texts.push_back(InputText(input, request.encoding, request.progress));
  const PhraseArguments& phrases = request.phrases;
  StopWords stopWords = request.options.YoAsE ? WithEForYo(request.limits.stopWords) : request.limits.stopWords;
  PhraseList list;
  if (phrases.collocates) {
    // The node is typed in UTF-8, so it is decoded from UTF-8 here, not from the inputs' encoding,
    // before SoughtWord makes it one word.
    const std::optional<std::string> node =
        SoughtWord(DecodeText(*phrases.collocates, {TextEncoding::Utf8, {}}), request.options);
    if (!node) throw std::invalid_argument("not one word of the chosen letters for --collocates: '" + *phrases.collocates + "'");
    const CollocateSpan span = phrases.span.value_or(CollocateSpan{});
    const ListLimits limits{.stopWords = std::move(stopWords), .top = request.limits.top};
    // Unless given: at least 3 times together, ordered by times together, and the span
    // CollocateSpan's own default of 5 on each side.
    const std::uint64_t fewest = phrases.collocatesMin.value_or(3);
    const CollocateOrder order = phrases.order.value_or(CollocateOrder::Together);
    CollocateList collocates;
    if (request.dictionaries) {
      std::optional<CountedLemmaCollocates> counted = CountLemmaCollocates(
          texts, request.options, *node, span, *request.dictionaries, request.lemmaList, request.jobs);
      // An empty text gives an empty list and an empty summary; `read` is then not called.
      if (!counted) return {FormattedCollocates(CollocateList{}, request.format), {}};
      read(counted->read);
      collocates = ListCollocates(counted->Counts(), request.options, limits, fewest, order);
    } else {
      std::optional<CountedCollocates> counted = CountCollocates(texts, request.options, *node, span, request.jobs);
      if (!counted) return {FormattedCollocates(CollocateList{}, request.format), {}};
      read(counted->read);
      collocates = ListCollocates(counted->tally, request.options, limits, fewest, order);
    }
    list.out = FormattedCollocates(collocates, request.format);
    // The node is held in Windows-1251, so it is turned into UTF-8 for the summary.
    list.summary = "Всего слов - " + std::to_string(collocates.totalWords) + ", «" + cp1251::ToUtf8(collocates.node) +
                   "» - " + std::to_string(collocates.nodeCount) + ", соседей показано - " +
                   std::to_string(collocates.collocates.size());
    return list;
  }
  // Two million distinct n-grams in memory, some 150 MB; beyond, they go to
  // a temporary file in runs, so that a gigabyte's n-grams are counted in
  // as much memory as 50 MB's, and the list holds those it shows.
  constexpr std::size_t kNgramsInMemory = std::size_t{1} << 21;
  // The in-memory bound is passed only without dictionaries; with them, 0 goes in its place.
  std::optional<CountedNgrams> counted =
      CountNgrams(texts, request.options, phrases.ngrams, request.jobs, request.dictionaries ? 0 : kNgramsInMemory);
  // With no encoding asked for, the empty list is written as Windows-1251.
  if (!counted) return {FormattedList(CountReport{}, request.format, request.reportEncoding.value_or(ReportEncoding::Cp1251)), {}};
  read(counted->read);
  // The total and the encoding are taken now, because counted is reset before the report is built.
  const std::uint64_t ngrams = counted->tally.TotalNgrams();
  const ReportEncoding readEncoding = counted->read.report;
  CountReport report;
  {
    const NgramList listed =
        request.dictionaries ? ListLemmaNgrams(counted->tally, request.options, stopWords, *request.dictionaries,
                                               request.lemmaList, request.jobs)
                             : ListNgrams(counted->tally, request.options, stopWords);
    // Kept in its own block so that `listed` is also freed once the report holds what it needs.
    counted.reset();  // the n-grams' table is done with: its memory goes before the list is ordered and written
    report = ReportOfNgrams(listed, request.options, request.progress);
  }
  report.Encoding = readEncoding;
  // With a top limit, the report is cut and its summary rebuilt from the count shown; without one,
  // the summary from ReportOfNgrams stands.
  if (request.limits.top) {
    // The stop words are left empty here because ListNgrams and ListLemmaNgrams were already given
    // them.
    LimitReport(report, ListLimits{.stopWords = {}, .top = request.limits.top});
    report.Summary = NgramSummary(report.TotalWords, phrases.ngrams, ngrams, report.ShownCount);
  }
  list.summary = report.Summary;
  // An encoding asked for wins over the one reading found.
  const ReportEncoding encoding = request.reportEncoding.value_or(report.Encoding);
  list.out = FormattedList(std::move(report), request.format, encoding);
  return list;
}

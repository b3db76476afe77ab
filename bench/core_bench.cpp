// The count core's speed on a corpus file: the tally alone, and the tally with
// the report in each order. Set TALLYVANE_CORPUS to the file (bench/run does).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "count/report.h"
#include "count/textio.h"

namespace {

// Reads the corpus once, on first call, into a static string that every benchmark shares. An unset
// TALLYVANE_CORPUS opens an empty path, so the text comes back empty instead of throwing.
const std::string& Corpus() {
  static const std::string text = [] {
    const char* path = std::getenv("TALLYVANE_CORPUS");
    std::ifstream in(path ? path : "", std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
  }();
  return text;
}

// Each iteration builds a fresh WordTally, so no counts carry over from the last one. TotalWords
// is passed to DoNotOptimize so the tally's work is not optimized away.
void Tally(benchmark::State& state) {
  for (auto _ : state) {
    WordTally tally({});
    tally.Feed(Corpus());
    tally.Finish();
    benchmark::DoNotOptimize(tally.TotalWords());
  }
  // Iterations times the corpus size gives the throughput column in bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Corpus().size()));
}

void TallyAndReport(benchmark::State& state) {
  // The benchmark's argument is the sort order, registered below as soAlphabet, soCount and
  // soNone.
  const CountOptions options{.Sort = static_cast<int>(state.range(0))};
  for (auto _ : state) {
    const auto report = CountText(MemoryText(Corpus()), options);
    benchmark::DoNotOptimize(report->ShownCount);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Corpus().size()));
  state.SetLabel(options.Sort == soAlphabet ? "alphabet" : options.Sort == soCount ? "count" : "first appearance");
}

}  // namespace

BENCHMARK(Tally)->Unit(benchmark::kMillisecond);
BENCHMARK(TallyAndReport)->Arg(soAlphabet)->Arg(soCount)->Arg(soNone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // An empty corpus means the variable was unset or the file was missing or empty; exits with 2
  // before any benchmark runs.
  if (Corpus().empty()) {
    std::fprintf(stderr, "Set TALLYVANE_CORPUS to a corpus file (bench/run makes them).\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

// --chart's value and what it asks of the other options; Qt-free, so that a
// counter built without Qt still tells what it cannot do.
#include <stdexcept>

#include "cli/chart.h"

std::optional<ChartKind> ChartKindNamed(const std::string& name) {
  std::string small = name;
  // Only ASCII A to Z are lowered, so "ZIPF" and "Zipf" both match; any other name, the empty one
  // included, gives nullopt.
  for (char& c : small) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (small == "top") return ChartKind::Top;
  if (small == "zipf") return ChartKind::Zipf;
  if (small == "dispersion") return ChartKind::Dispersion;
  return std::nullopt;
}

namespace {

// The name is lowered, not the ending, so "out.SVG" ends with ".svg" but an ending passed in upper
// case would never match.
bool EndsWith(const std::string& name, const char* ending) {
  std::string small = name;
  for (char& c : small) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return small.ends_with(ending);
}

}  // namespace

// The first problem found is returned: the output file is checked before the number of --context
// words, so --chart=top with no -o gets the file message.
std::optional<std::string> ChartUsageProblem(ChartKind kind, const std::optional<std::string>& output,
                                             std::size_t contextWords) {
#ifdef TALLYVANE_NO_CHARTS
  (void)kind, (void)output, (void)contextWords;
  // In a build with TALLYVANE_NO_CHARTS every kind and every set of options is refused with this
  // one message.
  return "this tallyvane-count was built without charts (they need Qt 6's Gui and Svg)";
#else
  if (!output || (!EndsWith(*output, ".svg") && !EndsWith(*output, ".png"))) {
    return "--chart is written to -o FILE, named .svg or .png";
  }
  // A dispersion needs exactly one --context word; a top or Zipf chart needs none, so two words or
  // zero are refused for a dispersion.
  if (kind == ChartKind::Dispersion && contextWords != 1) return "--chart=dispersion shows one --context=WORD";
  if (kind != ChartKind::Dispersion && contextWords != 0) return "--context draws only --chart=dispersion";
  return std::nullopt;
#endif
}

#ifndef TALLYVANE_CHARTS
// Never reached: ChartUsageProblem stops a --chart run first.
void WriteListChart(ChartKind, const std::string&, const ListedWords&, std::size_t, bool) {
  throw std::logic_error("built without charts");
}
void WriteDispersionChart(const std::string&, const std::string&, std::vector<DispersionStrip>) {
  throw std::logic_error("built without charts");
}
#endif

// --chart is drawn by a program of its own, tallyvane-count-charts, linked
// with Qt: the counter, which scripts start many times over, never loads Qt
// (it would take several times its own start-up), and hands a --chart run
// over whole to that program.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The chart program's name, beside the counter in its build folder and in
// the installed program folder (TALLYVANE_CHARTS_FROM_BIN from bin/).
inline constexpr const char* kChartProgram = "tallyvane-count-charts";

// In the counter: runs the chart program in its place with `typed`, the
// arguments as typed, and returns only why it could not. In the chart
// program: returns nothing at once, to draw the chart itself.
std::optional<std::string> HandOverToChartProgram(const std::vector<std::string>& typed);

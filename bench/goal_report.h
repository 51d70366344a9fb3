#pragma once

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

// A goal beside its measured figure, for the one table `make bench` ends with: appended
// to the file CATDASH_BENCH_REPORT names (goal, target, measured, met; tab-separated).
// Nothing is written when it is unset (a benchmark run by hand).
inline void ReportGoal(std::string_view goal, std::string_view target, std::string_view measured, bool met) {
  const char* path = std::getenv("CATDASH_BENCH_REPORT");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%.*s\t%.*s\t%.*s\t%s\n", static_cast<int>(goal.size()), goal.data(),
                 static_cast<int>(target.size()), target.data(), static_cast<int>(measured.size()), measured.data(),
                 met ? "met" : "NOT met");
    std::fclose(f);
  }
}

// "52.5x": a ratio with `decimals` places.
inline std::string Times(double ratio, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << ratio << "x";
  return text.str();
}

#pragma once

// The console table of Google Benchmark, remembering each benchmark's best wall time per
// iteration so that a benchmark can print its figures as ratios after the table. Used by the
// one thread that runs the benchmarks.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace quillmar::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a log or a pipe gets plain text.
  RecordingReporter();

  void ReportRuns(const std::vector<Run>& runs) override;

  // Seconds per iteration of the named benchmark (the best of its repetitions), or 0 when it
  // did not run or failed.
  double seconds(const std::string& name) const;

 private:
  std::map<std::string, double> seconds_;
};

// One line of the summary: the time, its ratio to `base` (described by `baseName`) and, where
// there is one, whether the ratio is within `target`. Prints nothing when either time is 0,
// that is when a benchmark was filtered out or failed.
void printRatio(const char* label, double seconds, double base, const char* baseName,
                std::optional<double> target);

}  // namespace quillmar::bench

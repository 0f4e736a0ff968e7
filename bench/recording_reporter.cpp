#include "bench/recording_reporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace quillmar::bench {

RecordingReporter::RecordingReporter()
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    const double seconds = run.real_accumulated_time / double(run.iterations);
    auto [entry, added] = seconds_.try_emplace(run.run_name.function_name, seconds);
    if (!added) entry->second = std::min(entry->second, seconds);
  }
  ConsoleReporter::ReportRuns(runs);
}

double RecordingReporter::seconds(const std::string& name) const {
  const auto found = seconds_.find(name);
  return found == seconds_.end() ? 0 : found->second;
}

void printRatio(const char* label, double seconds, double base, const char* baseName,
                std::optional<double> target) {
  if (seconds == 0 || base == 0) return;
  const double ratio = seconds / base;
  std::printf("%-28s %9.3f ms %7.2fx %s", label, seconds * 1e3, ratio, baseName);
  if (target) std::printf("  (target %gx: %s)", *target, ratio <= *target ? "met" : "MISSED");
  std::printf("\n");
}

}  // namespace quillmar::bench

// How fast the workspace store reads and merges a full data.json, measured against merely
// reading its bytes (the floor no reader can beat). Works on a generated 10-site workspace in
// a temporary folder, with the clock fixed so retention keeps every generated day. Prints the
// ratios to the floor after the usual benchmark table.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/sample_workspace.h"
#include "kit/workspace/clock.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/json_text.h"
#include "kit/workspace/workspace_store.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace quillmar;
using namespace std::chrono_literals;

constexpr int keepDays = 400;
constexpr int batchDays = 90;  // what a refresh of one site delivers

// The console table, plus each benchmark's wall time per iteration for the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a log or a pipe gets plain text.
  RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / double(run.iterations);
      auto [entry, added] = seconds_.try_emplace(run.run_name.function_name, seconds);
      if (!added) entry->second = std::min(entry->second, seconds);  // best of the repetitions
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration of the named benchmark, or 0 when it did not run.
  double seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

// One line of the summary: the time, its ratio to the floor and, where there is one, the target.
void printRatio(const char* label, double seconds, double floor, std::optional<double> target) {
  if (seconds == 0 || floor == 0) return;
  const double ratio = seconds / floor;
  std::printf("%-20s %8.2f ms %7.2fx the floor", label, seconds * 1e3, ratio);
  if (target) std::printf("  (target %.0fx: %s)", *target, ratio <= *target ? "met" : "MISSED");
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  try {
    const Clock clock =
        Clock::fixed(std::chrono::sys_days{2025y / 6 / 15} + 12h, Calendar::withZone("UTC"));
    const testing::TempFolder folder;
    WorkspaceStore store(folder.path(), clock);
    const std::filesystem::path dataFile = folder / "data.json";

    const std::chrono::sys_days today{clock.calendar().localDay(clock.now())};
    const bench::SampleWorkspace sample =
        bench::makeSampleWorkspace({.sites = 10, .apps = 2, .days = keepDays, .today = today});
    store.update([&](Workspace& workspace) { workspace = sample.workspace; });
    store.merge(sample.points, keepDays);

    // One site's refresh: all its points of the last 90 days.
    const std::string cutoff = DayKey::cutoff(batchDays, clock.now(), clock.calendar());
    std::vector<DataPoint> batch;
    std::copy_if(sample.points.begin(), sample.points.end(), std::back_inserter(batch),
                 [&](const DataPoint& point) {
                   return point.subject == sample.workspace.sites.front().id && point.day >= cutoff;
                 });

    auto measure = [](const char* name, auto body) {
      benchmark::RegisterBenchmark(name,
                                   [body](benchmark::State& state) {
                                     for (auto _ : state) body();
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    };
    measure("ReadBytes", [&] { benchmark::DoNotOptimize(JsonText::readFile(dataFile)); });
    measure("LoadPoints", [&] { benchmark::DoNotOptimize(store.loadPoints()); });
    measure("Merge", [&] { store.merge(batch, keepDays); });
    measure("Snapshot90", [&] { benchmark::DoNotOptimize(store.snapshot(batchDays)); });

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double floor = reporter.seconds("ReadBytes");
    const auto bytes = std::filesystem::file_size(dataFile);
    std::printf("\ndata.json: %ju bytes (%.1f MB), %zu points; merge batch: %zu points\n",
                std::uintmax_t(bytes), double(bytes) / 1e6, sample.points.size(), batch.size());
    printRatio("floor (read bytes)", floor, floor, std::nullopt);
    printRatio("loadPoints", reporter.seconds("LoadPoints"), floor, 4);
    printRatio("merge (with fsync)", reporter.seconds("Merge"), floor, 10);
    printRatio("snapshot(90)", reporter.seconds("Snapshot90"), floor, std::nullopt);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "store_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}

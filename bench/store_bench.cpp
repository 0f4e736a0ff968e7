// How fast the workspace store reads and merges a full data.json, measured against merely
// reading its bytes (the floor no reader can beat). Works on a generated 10-site workspace in
// a temporary folder, with the clock fixed so retention keeps every generated day. Prints the
// ratios to the floor after the usual benchmark table.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/measure.h"
#include "bench/recording_reporter.h"
#include "bench/sample_folder.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/json_text.h"
#include "kit/workspace/workspace_store.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace quillmar;

constexpr int keepDays = 400;
constexpr int batchDays = 90;  // what a refresh of one site delivers

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  try {
    const Clock clock = bench::benchmarkClock();
    const testing::TempFolder folder;
    WorkspaceStore store(folder.path(), clock);
    const std::filesystem::path dataFile = folder / "data.json";
    const bench::SampleWorkspace sample =
        bench::writeSampleWorkspace(store, {.sites = 10, .apps = 2, .days = keepDays});

    // One site's refresh: all its points of the last 90 days.
    const std::string cutoff = DayKey::cutoff(batchDays, clock.now(), clock.calendar());
    std::vector<DataPoint> batch;
    std::copy_if(sample.points.begin(), sample.points.end(), std::back_inserter(batch),
                 [&](const DataPoint& point) {
                   return point.subject == sample.workspace.sites.front().id && point.day >= cutoff;
                 });

    using bench::measure;
    measure("ReadBytes", [&] { benchmark::DoNotOptimize(JsonText::readFile(dataFile)); });
    measure("LoadPoints", [&] { benchmark::DoNotOptimize(store.loadPoints()); });
    measure("Merge", [&] { store.merge(batch, keepDays); });
    measure("Snapshot90", [&] { benchmark::DoNotOptimize(store.snapshot(batchDays)); });

    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double floor = reporter.seconds("ReadBytes");
    const auto bytes = std::filesystem::file_size(dataFile);
    std::printf("\ndata.json: %ju bytes (%.1f MB), %zu points; merge batch: %zu points\n",
                std::uintmax_t(bytes), double(bytes) / 1e6, sample.points.size(), batch.size());
    const char* theFloor = "the floor";
    bench::printRatio("floor (read bytes)", floor, floor, theFloor, std::nullopt);
    bench::printRatio("loadPoints", reporter.seconds("LoadPoints"), floor, theFloor, 4);
    bench::printRatio("merge (with fsync)", reporter.seconds("Merge"), floor, theFloor, 10);
    bench::printRatio("snapshot(90)", reporter.seconds("Snapshot90"), floor, theFloor,
                      std::nullopt);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "store_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}

// How long finding the notable changes takes on the 16 MB sample (10 sites and 2 apps over 400
// days), from the day sums the window already holds: the work its background thread does after
// every change of the data file. Building the day sums is measured beside it, for scale.

#include <benchmark/benchmark.h>

#include "bench/sample_workspace.h"
#include "kit/insights/change_detection.h"

namespace {

using namespace quillmar;
using namespace std::chrono;

const sys_days today = sys_days{2025y / 3 / 12};

const bench::SampleWorkspace& sample() {
  static const bench::SampleWorkspace workspace = bench::makeSampleWorkspace({.today = today});
  return workspace;
}

void detectChangesOnTheSample(benchmark::State& state) {
  const DailyTotals totals(sample().points);
  const Clock clock = Clock::fixed(today + 15h, Calendar::withZone("UTC"));
  std::size_t found = 0;
  for (auto _ : state) {
    found = detectChanges(totals, sample().workspace, clock).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["findings"] = double(found);
  state.counters["points"] = double(sample().points.size());
}
BENCHMARK(detectChangesOnTheSample)->Unit(benchmark::kMillisecond);

void daySumsOfTheSample(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DailyTotals(sample().points));
}
BENCHMARK(daySumsOfTheSample)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

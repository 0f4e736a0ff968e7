#include "bench/sample_folder.h"

#include <chrono>

#include "bench/sample_reviews.h"

namespace quillmar::bench {

Clock benchmarkClock() {
  using namespace std::chrono_literals;
  return Clock::fixed(std::chrono::sys_days{2025y / 6 / 15} + 12h, Calendar::withZone("UTC"));
}

SampleWorkspace writeSampleWorkspace(WorkspaceStore& store, SampleOptions options) {
  const Clock& clock = store.clock();
  options.today = std::chrono::sys_days{clock.calendar().localDay(clock.now())};
  SampleWorkspace sample = makeSampleWorkspace(options);
  store.update([&](Workspace& workspace) {
    workspace.sites = sample.workspace.sites;
    workspace.apps = sample.workspace.apps;
    if (workspace.agentLog.empty()) workspace.agentLog = sample.workspace.agentLog;
  });
  store.merge(sample.points, options.days);
  if (!sample.rates.empty()) store.mergeRates(sample.rates, options.days);
  if (options.reviews) {
    store.updateReviews([&](StoredReviews& reviews) {
      for (const StoreApp& app : sample.workspace.apps)
        reviews.add(app.id, sampleReviews(app, options.today, options.seed));
    });
  }
  return sample;
}

}  // namespace quillmar::bench

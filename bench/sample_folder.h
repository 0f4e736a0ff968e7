#pragma once

// A generated sample workspace written into a workspace folder through the store, and the
// stopped clock benchmarks measure under. Same threading and errors as WorkspaceStore.

#include "bench/sample_workspace.h"
#include "kit/workspace/clock.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar::bench {

// Noon UTC on 15 June 2025: every run measures the same days, whatever the machine's date and
// time zone, and retention keeps every generated day.
Clock benchmarkClock();

// Generates the sample for the store's today (whatever `options.today` says) and writes it as a
// refresh would: its sites and apps replace the folder's, whose dashboards and settings stay
// (and whose agent log too, unless it is empty),
// and its points are merged keeping `options.days` days (its euro rates too, when it has any;
// with `options.reviews`, its apps' reviews go to reviews.json).
// Returns what was generated.
SampleWorkspace writeSampleWorkspace(WorkspaceStore& store, SampleOptions options);

}  // namespace quillmar::bench

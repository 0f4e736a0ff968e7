#pragma once

// A small phone snapshot for the publisher tests: one site, the starter dashboard and one data
// point, refreshed at `time` ("2025-03-14T09:05:00Z").

#include <string>

#include "kit/workspace/dashboard.h"
#include "kit/workspace/snapshot.h"
#include "kit/workspace/timestamp.h"

namespace quillmar::testing {

inline Snapshot sampleSnapshot(const std::string& time) {
  return Snapshot{
      .refreshedAt = *parseTimestamp(time),
      .sites = {{.id = "blog", .name = "Blog"}},
      .dashboards = {starterDashboard()},
      .points = {{.day = "2025-03-13", .subject = "blog", .metric = Metric::users, .value = 412}}};
}

}  // namespace quillmar::testing

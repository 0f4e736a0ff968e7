#pragma once

// A generated workspace of realistic shape and size, for benchmarks and for trying the
// application on a full folder: sites with their daily totals, key events and top pages, apps
// with downloads per platform and ratings, and, when asked, what the apps earned with the euro
// rates to show it in one currency. The same options give the same workspace and
// points. Pure computation; safe from any thread.

#include <chrono>
#include <cstdint>
#include <vector>

#include "kit/workspace/data_point.h"
#include "kit/workspace/euro_rates.h"
#include "kit/workspace/workspace.h"

namespace quillmar::bench {

struct SampleOptions {
  int sites = 10;
  int apps = 2;
  int days = 400;  // the points cover the `days` days before `today`
  std::uint64_t seed = 1;
  // Also where each site's visits came from: channels, sources and countries per day.
  bool trafficOrigins = false;
  // Also the Google searches each site was found under: the top queries per day with clicks,
  // impressions and position, as a Search Console refresh keeps them.
  bool searchQueries = false;
  // Also what the apps earned, as the daily sales report gives it: in-app purchases and
  // subscriptions per platform (refunds netted) and proceeds in the few currencies Apple paid
  // them in; with the euro reference rates of those days (weekdays, drifting a little).
  bool money = false;
  // Also the apps' customer reviews of the last two months, in reviews.json (written by
  // writeSampleWorkspace; makeSampleWorkspace makes points only).
  bool reviews = false;
  std::chrono::sys_days today;
};

struct SampleWorkspace {
  Workspace workspace;
  std::vector<DataPoint> points;  // subject by subject, oldest day first
  EuroRates rates;                // with `money` alone
};

SampleWorkspace makeSampleWorkspace(const SampleOptions& options);

}  // namespace quillmar::bench

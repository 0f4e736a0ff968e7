#include "app/screens/overview_figures.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "app/screens/origin_figures.h"
#include "kit/agent/period_answer.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/delivered_period.h"
#include "kit/workspace/percent_change.h"

namespace quillmar {

namespace {

bool changeShown(const DailyTotals& totals, const std::string& site,
                 const std::optional<Period>& compared) {
  return changeComparable(compared, numbersFrom(totals.firstDay(Metric::users, {site})));
}

}  // namespace

double appStoreDownloads(const DailyTotals& totals, const Period& period) {
  const std::vector<double> values =
      totals.labelled(Metric::appDownloads, {}, Breakdown::platform, period.dayKeys());
  return std::accumulate(values.begin(), values.end(), 0.0);
}

OverviewFigures OverviewFigures::of(const Workspace& workspace, const DailyTotals& totals,
                                    const ScreenRange& range, const MoneyView& money) {
  const Period& period = range.period;
  OverviewFigures figures;
  figures.days = period.length();
  figures.period = period;
  figures.compared = range.compared;
  const std::vector<Site> active = activeSites(workspace);
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
  };
  figures.subtitle = count(active.size(), "site", "sites") + QStringLiteral(" and ") +
                     count(workspace.apps.size(), "App Store app", "App Store apps");
  for (Metric metric : {Metric::users, Metric::sessions, Metric::pageViews}) {
    figures.tiles.push_back(totalTile(totals, metric, std::nullopt, range, metricLabel(metric)));
  }
  const ScreenRange downloads =
      deliveredRange(range, deliveredPeriod(totals, Metric::appDownloads, period));
  figures.tiles.push_back(
      periodTile(QStringLiteral("App Store downloads"), appStoreDownloads(totals, downloads.period),
                 downloads.compared ? appStoreDownloads(totals, *downloads.compared) : 0, range,
                 downloads, totals.firstDay(Metric::appDownloads, {}, Breakdown::platform)));
  if (anyProceeds(totals)) {
    figures.proceeds = proceedsTile(totals, range, money);
    figures.tiles.push_back(figures.proceeds->tile);
  }

  figures.dayKeys = period.dayKeys();
  const ScreenRange visits = deliveredRange(range, deliveredPeriod(totals, Metric::users, period));
  if (range.compared) {
    std::set<std::string> ids;
    for (const Site& site : active) ids.insert(site.id);
    figures.comparedDayKeys = range.compared->dayKeys();
    // No active site: nothing to add up (an empty set would mean every subject).
    figures.comparedVisitors = ids.empty()
                                   ? std::vector<double>(figures.comparedDayKeys.size(), 0)
                                   : totals.daily(Metric::users, ids, figures.comparedDayKeys);
  }
  for (const Site& site : active) {
    figures.sites.push_back(
        {.site = site,
         .visitors = deliveredValues(totals.daily(Metric::users, {site.id}, figures.dayKeys),
                                     period, visits.period),
         .total = totals.sum(Metric::users, site.id, visits.period),
         .previous = visits.compared ? totals.sum(Metric::users, site.id, *visits.compared) : 0,
         .topSource = topSource(totals, site.id, period),
         .changeShown = changeShown(totals, site.id, visits.compared)});
  }
  figures.ranking.resize(figures.sites.size());
  std::iota(figures.ranking.begin(), figures.ranking.end(), std::size_t(0));
  std::stable_sort(figures.ranking.begin(), figures.ranking.end(),
                   [&](std::size_t a, std::size_t b) {
                     return figures.sites[a].total > figures.sites[b].total;
                   });
  figures.tableSubtitle = rangeTitle(range);
  return figures;
}

}  // namespace quillmar

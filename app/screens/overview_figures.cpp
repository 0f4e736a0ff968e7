#include "app/screens/overview_figures.h"

#include <algorithm>
#include <numeric>

#include "app/model/app_model.h"
#include "kit/workspace/breakdown.h"

namespace quillmar {

double appStoreDownloads(const AppModel& model, const Period& period) {
  const std::vector<double> values =
      model.totals().labelled(Metric::appDownloads, {}, Breakdown::platform,
                              period.dayKeys());
  return std::accumulate(values.begin(), values.end(), 0.0);
}

OverviewFigures OverviewFigures::of(const AppModel& model) {
  OverviewFigures figures;
  const int days = figures.days = model.range();
  const std::vector<Site> active = model.activeSites();
  figures.subtitle = QStringLiteral("%1 sites and %2 App Store apps")
                         .arg(active.size())
                         .arg(model.workspace().apps.size());
  for (Metric metric : {Metric::users, Metric::sessions, Metric::pageViews}) {
    figures.tiles.push_back(totalTile(model, metric, std::nullopt, days, metricLabel(metric)));
  }
  const Period period = model.period(days);
  figures.tiles.push_back({periodLabel(QStringLiteral("App Store downloads"), days),
                           appStoreDownloads(model, period),
                           appStoreDownloads(model, period.before())});

  figures.dayKeys = period.dayKeys();
  for (const Site& site : active) {
    figures.sites.push_back({.site = site,
                             .visitors = model.totals().daily(Metric::users, {site.id},
                                                              figures.dayKeys),
                             .total = model.total(Metric::users, site.id, period),
                             .previous = model.total(Metric::users, site.id, period.before())});
  }
  figures.ranking.resize(figures.sites.size());
  std::iota(figures.ranking.begin(), figures.ranking.end(), std::size_t(0));
  std::stable_sort(figures.ranking.begin(), figures.ranking.end(),
                   [&](std::size_t a, std::size_t b) {
                     return figures.sites[a].total > figures.sites[b].total;
                   });
  figures.tableSubtitle = QStringLiteral("Last %1 days vs the %1 before").arg(days);
  return figures;
}

}  // namespace quillmar

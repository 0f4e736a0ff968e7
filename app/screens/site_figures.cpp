#include "app/screens/site_figures.h"

#include "app/model/app_model.h"

namespace quillmar {

std::vector<double> siteTrend(const AppModel& model, const std::string& siteID, Metric metric,
                              const std::vector<std::string>& days) {
  return model.totals().daily(metric, {siteID}, days);
}

SiteFigures SiteFigures::of(const AppModel& model, const std::string& siteID, Metric metric) {
  SiteFigures figures;
  const std::vector<Site> active = model.activeSites();
  const auto found = std::find_if(active.begin(), active.end(),
                                  [&](const Site& site) { return site.id == siteID; });
  if (found == active.end()) return figures;
  figures.site = *found;
  figures.subtitle = QStringLiteral("Google Analytics 4 \u00b7 property %1")
                         .arg(found->ga4PropertyID ? QString::fromStdString(*found->ga4PropertyID)
                                                   : QStringLiteral("not set"));
  const int days = model.range();
  for (Metric tile : {Metric::users, Metric::newUsers, Metric::sessions, Metric::pageViews}) {
    figures.tiles.push_back(totalTile(model, tile, siteID, days, metricLabel(tile)));
  }
  figures.dayKeys = model.period(days).dayKeys();
  figures.trend = siteTrend(model, siteID, metric, figures.dayKeys);
  figures.topPages = model.storedPoints().topPages(siteID, topPageCount);
  return figures;
}

}  // namespace quillmar

#include "app/screens/site_figures.h"

#include <algorithm>
#include <set>

#include "app/model/app_model.h"
#include "kit/workspace/breakdown.h"

namespace quillmar {

std::vector<BarRow> topPages(const std::vector<DataPoint>& points, const std::string& subject,
                             std::size_t count) {
  auto isPage = [&](const DataPoint& point) {
    return point.breakdown && point.breakdown->starts_with(Breakdown::page) &&
           point.subject == subject;
  };
  // Each refresh stores the current totals dated on one day; older days hold older totals.
  std::string_view latest;
  for (const DataPoint& point : points) {
    if (isPage(point)) latest = std::max<std::string_view>(latest, point.day);
  }
  std::vector<const DataPoint*> pages;
  for (const DataPoint& point : points) {
    if (isPage(point) && point.day == latest) pages.push_back(&point);
  }
  std::stable_sort(pages.begin(), pages.end(),
                   [](const DataPoint* a, const DataPoint* b) { return a->value > b->value; });
  std::vector<BarRow> rows;
  std::set<std::string_view> listed;
  for (const DataPoint* page : pages) {
    if (rows.size() == count) break;
    const std::string_view path = Breakdown::slice(Breakdown::page, *page->breakdown);
    if (!listed.insert(path).second) continue;
    rows.emplace_back(std::string(path), page->value);
  }
  return rows;
}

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
  figures.subtitle =
      QStringLiteral("Google Analytics 4 \u00b7 property %1")
          .arg(found->ga4PropertyID ? QString::fromStdString(*found->ga4PropertyID)
                                    : QStringLiteral("not set"));
  const int days = model.range();
  for (Metric tile : {Metric::users, Metric::newUsers, Metric::sessions, Metric::pageViews}) {
    figures.tiles.push_back(totalTile(model, tile, siteID, days, metricLabel(tile)));
  }
  figures.dayKeys = model.period(days).dayKeys();
  figures.trend = siteTrend(model, siteID, metric, figures.dayKeys);
  figures.topPages = quillmar::topPages(model.points(), siteID);
  return figures;
}

}  // namespace quillmar

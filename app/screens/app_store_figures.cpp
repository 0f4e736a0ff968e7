#include "app/screens/app_store_figures.h"

#include <algorithm>
#include <limits>

#include "app/screens/widget_figures.h"
#include "kit/agent/period_answer.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/delivered_period.h"
#include "kit/workspace/history_days.h"
#include "kit/workspace/percent_change.h"

namespace quillmar {
namespace {

// The app's newest rating and its count, looking back from today over the kept history.
void findLatestRating(const DailyTotals& totals, const Clock& clock, AppStoreRow& row) {
  std::vector<std::string> days = Period::lastDays(historyDays, clock).dayKeys();
  days.push_back(DayKey::today(clock).text());
  for (auto day = days.rbegin(); day != days.rend(); ++day) {
    if (auto rating = totals.labelledOn(Metric::rating, row.id, Breakdown::ratingAverage, *day)) {
      row.rating = rating;
      row.ratingCount = totals.labelledOn(Metric::rating, row.id, Breakdown::ratingCount, *day);
      return;
    }
  }
}

double sum(const std::vector<double>& values) {
  double total = 0;
  for (double value : values) total += value;
  return total;
}

// Where the stored numbers a tile adds up begin: the per-platform points of downloads, the
// averages of ratings.
std::optional<std::string> firstNumbers(const DailyTotals& totals, Metric metric) {
  return totals.firstDay(metric, {},
                         metric == Metric::rating ? Breakdown::ratingAverage : Breakdown::platform);
}

}  // namespace

AppStoreFigures AppStoreFigures::of(const Workspace& workspace, const DailyTotals& totals,
                                    const ScreenRange& range, const Clock& clock,
                                    const MoneyView& money) {
  const Period& period = range.period;
  AppStoreFigures figures{.days = period.length(), .dayKeys = period.dayKeys()};
  // Downloads and redownloads come in the same reports, so they end on the same day.
  const ScreenRange delivered =
      deliveredRange(range, deliveredPeriod(totals, Metric::appDownloads, period));
  const std::vector<std::string> deliveredDays = delivered.period.dayKeys();
  // No compared days: nothing to sum, and the tiles show no change.
  const std::vector<std::string> deliveredBefore =
      delivered.compared ? delivered.compared->dayKeys() : std::vector<std::string>();

  for (const auto& [metric, name] : {std::pair(Metric::appDownloads, "Downloads"),
                                     std::pair(Metric::appRedownloads, "Redownloads")}) {
    figures.tiles.push_back(periodTile(QString::fromLatin1(name),
                                       sum(widgetDaily(totals, metric, {}, deliveredDays)),
                                       sum(widgetDaily(totals, metric, {}, deliveredBefore)), range,
                                       delivered, firstNumbers(totals, metric)));
  }
  // Ratings are read as they stand on the day of a refresh and dated that day, today's too: the
  // tile shows the latest one stored, as the table's rows do, against the latest one within the
  // compared days of the downloads (so a late report moves both ends alike).
  std::vector<std::string> rated = Period::lastDays(historyDays, clock).dayKeys();
  rated.push_back(DayKey::today(clock).text());
  auto latest = rated.size();
  while (latest > 0 && !widgetNumber(totals, Metric::rating, {}, {rated[latest - 1]})) --latest;
  const double rating = latest > 0 ? *widgetNumber(totals, Metric::rating, {}, {rated[latest - 1]})
                                   : std::numeric_limits<double>::quiet_NaN();
  figures.tiles.push_back(
      rangeTile(QStringLiteral("Average rating"), rating,
                widgetNumber(totals, Metric::rating, {}, deliveredBefore).value_or(0), delivered,
                firstNumbers(totals, Metric::rating)));
  figures.proceeds = proceedsTile(totals, range, money);
  figures.tiles.push_back(figures.proceeds.tile);
  figures.appProceeds = proceedsByApp(workspace, totals, range, money);
  figures.allProceeds =
      convertDailyProceeds(totals, {}, figures.dayKeys, money.currency, money.rates);

  int position = 0;
  for (std::string& label : totals.labels(Metric::appDownloads)) {
    PlatformSeries series{.name = std::string(Breakdown::slice(Breakdown::platform, label)),
                          .colorIndex = position++,
                          .values = deliveredValues(totals.labelled(Metric::appDownloads, {}, label,
                                                                    figures.dayKeys, true),
                                                    period, delivered.period)};
    series.id = std::move(label);
    figures.platforms.push_back(std::move(series));
  }

  if (range.compared) {
    figures.comparedDayKeys = range.compared->dayKeys();
    figures.comparedDownloads =
        totals.labelled(Metric::appDownloads, {}, Breakdown::platform, figures.comparedDayKeys);
  }

  for (const StoreApp& app : workspace.apps) {
    AppStoreRow row{.id = app.id, .name = app.name};
    row.downloads =
        deliveredValues(widgetDaily(totals, Metric::appDownloads, {app.id}, figures.dayKeys),
                        period, delivered.period);
    row.total = sum(widgetDaily(totals, Metric::appDownloads, {app.id}, deliveredDays));
    row.previous = sum(widgetDaily(totals, Metric::appDownloads, {app.id}, deliveredBefore));
    const std::optional<std::string> first =
        totals.firstDay(Metric::appDownloads, {app.id}, Breakdown::platform);
    row.changeShown = changeComparable(delivered.compared, numbersFrom(first));
    row.redownloads = sum(widgetDaily(totals, Metric::appRedownloads, {app.id}, deliveredDays));
    row.inAppPurchases = sum(widgetDaily(totals, Metric::inAppPurchases, {app.id}, deliveredDays));
    row.subscriptions = sum(widgetDaily(totals, Metric::subscriptions, {app.id}, deliveredDays));
    findLatestRating(totals, clock, row);
    figures.apps.push_back(std::move(row));
  }
  return figures;
}

void sortAppRows(std::vector<AppStoreRow>& rows, AppStoreColumn column, bool reversed) {
  // Whether `a` goes before `b` in the column's own direction.
  const auto before = [column](const AppStoreRow& a, const AppStoreRow& b) {
    switch (column) {
      case AppStoreColumn::name:
        return QString::fromStdString(a.name).localeAwareCompare(QString::fromStdString(b.name)) <
               0;
      case AppStoreColumn::downloads: return a.total > b.total;
      case AppStoreColumn::redownloads: return a.redownloads > b.redownloads;
      case AppStoreColumn::inAppPurchases: return a.inAppPurchases > b.inAppPurchases;
      case AppStoreColumn::subscriptions: return a.subscriptions > b.subscriptions;
      case AppStoreColumn::rating: return a.rating.value_or(0) > b.rating.value_or(0);
    }
    return false;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const AppStoreRow& a, const AppStoreRow& b) {
    if (column == AppStoreColumn::rating && a.rating.has_value() != b.rating.has_value())
      return a.rating.has_value();
    return reversed ? before(b, a) : before(a, b);
  });
}

}  // namespace quillmar

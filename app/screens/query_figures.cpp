#include "app/screens/query_figures.h"

#include <algorithm>
#include <map>

#include "app/screens/period_text.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/delivered_period.h"
#include "kit/workspace/position_average.h"
#include "kit/workspace/slice_totals.h"

namespace quillmar {
namespace {

// Each query's sums of `metric` over `period`.
std::map<std::string, double> queryTotals(const DailyTotals& totals, Metric metric,
                                          const std::string& siteID, const Period& period) {
  std::map<std::string, double> sums;
  for (SliceTotal& slice : sliceTotals(totals, metric, {siteID}, Breakdown::query, period))
    sums.emplace(std::move(slice.slice), slice.value);
  return sums;
}

// The query's average position over the days, each day weighted by its impressions.
void addPosition(PositionAverage& average, const DailyTotals& totals, const std::string& siteID,
                 const std::string& query, const std::vector<std::string>& days) {
  const std::string label = Breakdown::label(Breakdown::query, query);
  const std::vector<double> positions =
      totals.labelled(Metric::searchPosition, {siteID}, label, days, true);
  const std::vector<double> impressions =
      totals.labelled(Metric::searchImpressions, {siteID}, label, days, true);
  for (std::size_t day = 0; day < days.size(); ++day) average.add(positions[day], impressions[day]);
}

}  // namespace

SearchQueries SearchQueries::of(const DailyTotals& totals, const Site& site,
                                const ScreenRange& range, const std::optional<std::string>& note) {
  const ScreenRange shown =
      deliveredRange(range, deliveredPeriod(totals, Metric::searchClicks, range.period));
  SearchQueries card{
      .title = QStringLiteral("Search queries"),
      .subtitle = periodLabel(metricLabel(Metric::searchClicks), range.period.length()),
      .period = shown.period,
      .compared = shown.compared};
  if (shown.compared)
    card.subtitle += QStringLiteral(" ") + comparedText(shown.compared, range.today);
  const std::string latest =
      totals.latestDay(Metric::searchClicks, range.period.lastKey(), Breakdown::query);
  if (const std::optional<DayKey> day = DayKey::parse(latest)) {
    card.dataTo = QStringLiteral("Search Console data to %1").arg(dayText(day->day(), range.today));
  }
  const std::optional<std::string> first =
      totals.firstDay(Metric::searchClicks, {site.id}, Breakdown::query);
  const std::optional<DayKey> firstDay = first ? DayKey::parse(*first) : std::nullopt;
  card.changeShown = shown.compared && firstDay && firstDay->day() <= shown.compared->first;

  // Every query seen in the period, also those without a click.
  const std::map<std::string, double> impressions =
      queryTotals(totals, Metric::searchImpressions, site.id, shown.period);
  const std::map<std::string, double> clicks =
      queryTotals(totals, Metric::searchClicks, site.id, shown.period);
  const std::map<std::string, double> before =
      shown.compared ? queryTotals(totals, Metric::searchClicks, site.id, *shown.compared)
                     : std::map<std::string, double>{};
  const auto valueOf = [](const std::map<std::string, double>& sums, const std::string& query) {
    const auto found = sums.find(query);
    return found == sums.end() ? 0.0 : found->second;
  };
  std::vector<QueryRow> rows;
  for (const auto& [query, seen] : impressions) {
    rows.push_back({.query = query,
                    .clicks = valueOf(clicks, query),
                    .impressions = seen,
                    .previousClicks = valueOf(before, query)});
  }
  std::sort(rows.begin(), rows.end(), [](const QueryRow& a, const QueryRow& b) {
    const bool aOther = a.query == Breakdown::otherSlice, bOther = b.query == Breakdown::otherSlice;
    if (aOther != bOther) return bOther;
    if (a.clicks != b.clicks) return a.clicks > b.clicks;
    if (a.impressions != b.impressions) return a.impressions > b.impressions;
    return a.query < b.query;
  });
  const std::vector<std::string> days = shown.period.dayKeys();
  // Past the shown rows, the rest joins "(other)", which stays last.
  if (rows.size() > queryRows) {
    QueryRow other{.query = std::string(Breakdown::otherSlice)};
    PositionAverage position;
    for (std::size_t i = queryRows - 1; i < rows.size(); ++i) {
      other.clicks += rows[i].clicks;
      other.impressions += rows[i].impressions;
      other.previousClicks += rows[i].previousClicks;
      addPosition(position, totals, site.id, rows[i].query, days);
    }
    other.position = position.value();
    rows.resize(queryRows - 1);
    rows.push_back(std::move(other));
  }
  // "Other queries" before were all the queries not shown by name now, also those not seen
  // in these days.
  if (!rows.empty() && rows.back().query == Breakdown::otherSlice) {
    double rest = 0;
    for (const auto& [query, value] : before) rest += value;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) rest -= rows[i].previousClicks;
    rows.back().previousClicks = std::max(rest, 0.0);
  }
  for (QueryRow& row : rows) {
    if (row.position) continue;
    PositionAverage position;
    addPosition(position, totals, site.id, row.query, days);
    row.position = position.value();
  }
  card.rows = std::move(rows);
  if (note) card.note = QString::fromStdString(*note) + QStringLiteral(".");
  if (!card.rows.empty()) return card;
  if (note) {
    card.empty = card.note;
  } else if (!site.url) {
    card.empty = QStringLiteral("Add the site's web address to see what people searched for.");
  } else if (!first) {
    card.empty = QStringLiteral("Not collected yet \u2014 queries arrive with the next refresh.");
  } else {
    card.empty = QStringLiteral("No searches in these days.");
  }
  return card;
}

}  // namespace quillmar

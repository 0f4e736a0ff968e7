#include "app/screens/widget_figures.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "app/screens/screen_period.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/delivered_period.h"
#include "kit/workspace/period.h"

namespace quillmar {
namespace {

// The rating of each day of `days`, or none on a day when no subject has an average.
std::vector<std::optional<double>> dailyRatings(const DailyTotals& totals,
                                                const std::set<std::string>& subjects,
                                                const std::vector<std::string>& days) {
  std::vector<std::string> rated;
  if (subjects.empty()) {
    rated = totals.subjects(Metric::rating, Breakdown::ratingAverage);
  } else {
    rated.assign(subjects.begin(), subjects.end());
  }
  std::vector<std::optional<double>> ratings;
  ratings.reserve(days.size());
  for (const std::string& day : days) {
    double sum = 0, weighted = 0, weight = 0;
    int averages = 0;
    bool counted = true;
    for (const std::string& subject : rated) {
      const auto average =
          totals.labelledOn(Metric::rating, subject, Breakdown::ratingAverage, day);
      if (!average) continue;
      ++averages;
      sum += *average;
      const auto count = totals.labelledOn(Metric::rating, subject, Breakdown::ratingCount, day);
      if (!count) {
        counted = false;
        continue;
      }
      weighted += *average * *count;
      weight += *count;
    }
    if (averages == 0) {
      ratings.emplace_back();
    } else if (counted && weight > 0) {
      ratings.emplace_back(weighted / weight);
    } else {
      ratings.emplace_back(sum / averages);
    }
  }
  return ratings;
}

}  // namespace

std::vector<std::string> widgetDays(const Widget& widget, const Clock& clock,
                                    const std::optional<Period>& following) {
  return following ? following->dayKeys() : Period::lastDays(widget.days, clock).dayKeys();
}

namespace {

// D, and the part of it the widget's source has delivered.
std::pair<Period, Period> widgetPeriods(const DailyTotals& totals, const Widget& widget,
                                        const Clock& clock,
                                        const std::optional<Period>& following) {
  const Period range = following ? *following : Period::lastDays(widget.days, clock);
  const Period delivered = deliveredPeriod(totals, widget.metric, range);
  if (!following || delivered.last >= range.last || delivered.last < range.first)
    return {range, delivered};
  return {range, Period{range.first, delivered.last}};
}

}  // namespace

std::vector<std::string> widgetDeliveredDays(const DailyTotals& totals, const Widget& widget,
                                             const Clock& clock,
                                             const std::optional<Period>& following) {
  return widgetPeriods(totals, widget, clock, following).second.dayKeys();
}

std::vector<double> widgetTrend(const DailyTotals& totals, const Widget& widget,
                                const std::set<std::string>& subjects, const Clock& clock,
                                const std::optional<Period>& following, const MoneyView& money) {
  const auto [range, delivered] = widgetPeriods(totals, widget, clock, following);
  return deliveredValues(widgetDaily(totals, widget.metric, subjects, range.dayKeys(), money),
                         range, delivered);
}

std::vector<double> widgetDaily(const DailyTotals& totals, Metric metric,
                                const std::set<std::string>& subjects,
                                const std::vector<std::string>& days, const MoneyView& money) {
  switch (metric) {
    case Metric::appDownloads:
    case Metric::appRedownloads:
    case Metric::inAppPurchases:
    case Metric::subscriptions: return totals.labelled(metric, subjects, Breakdown::platform, days);
    case Metric::proceeds:
      return convertDailyProceeds(totals, subjects, days, money.currency, money.rates).values;
    case Metric::rating: {
      std::vector<double> values;
      for (const auto& rating : dailyRatings(totals, subjects, days))
        values.push_back(rating.value_or(0));
      return values;
    }
    default: return totals.daily(metric, subjects, days);
  }
}

std::optional<double> widgetNumber(const DailyTotals& totals, Metric metric,
                                   const std::set<std::string>& subjects,
                                   const std::vector<std::string>& days, const MoneyView& money) {
  if (metric == Metric::rating) {
    const auto ratings = dailyRatings(totals, subjects, days);
    const auto latest = std::find_if(ratings.rbegin(), ratings.rend(),
                                     [](const auto& rating) { return rating.has_value(); });
    return latest == ratings.rend() ? std::nullopt : *latest;
  }
  const std::vector<double> values = widgetDaily(totals, metric, subjects, days, money);
  return std::accumulate(values.begin(), values.end(), 0.0);
}

std::vector<StackedSubject> widgetStack(const Workspace& workspace, const DailyTotals& totals,
                                        const Widget& widget, const Clock& clock,
                                        const std::optional<Period>& following,
                                        const MoneyView& money) {
  std::vector<std::string> subjects;
  for (const std::string& subject : widget.subjects) {
    if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end())
      subjects.push_back(subject);
  }
  const bool every = subjects.empty();
  if (every) {
    for (const Site& site : activeSites(workspace)) subjects.push_back(site.id);
    for (const StoreApp& app : workspace.apps) subjects.push_back(app.id);
  }
  std::vector<StackedSubject> stack;
  for (const std::string& subject : subjects) {
    std::vector<double> values = widgetTrend(totals, widget, {subject}, clock, following, money);
    if (every && std::all_of(values.begin(), values.end(), [](double v) { return v == 0; }))
      continue;
    StackedSubject series{.id = subject,
                          .name = subject,
                          .colorIndex = int(stack.size()),
                          .values = std::move(values)};
    const auto site = std::find_if(workspace.sites.begin(), workspace.sites.end(),
                                   [&](const Site& each) { return each.id == subject; });
    const auto app = std::find_if(workspace.apps.begin(), workspace.apps.end(),
                                  [&](const StoreApp& each) { return each.id == subject; });
    if (site != workspace.sites.end()) {
      series.name = site->name;
      series.colorIndex = site->colorIndex;
    } else if (app != workspace.apps.end()) {
      series.name = app->name;
    }
    stack.push_back(std::move(series));
  }
  return stack;
}

std::vector<RankedSite> widgetRanking(const Workspace& workspace, const DailyTotals& totals,
                                      const Widget& widget, const Clock& clock,
                                      const std::optional<Period>& following) {
  const std::vector<std::string> days = widgetDeliveredDays(totals, widget, clock, following);
  const std::set<std::string> subjects(widget.subjects.begin(), widget.subjects.end());
  std::vector<RankedSite> rows;
  for (const Site& site : activeSites(workspace)) {
    if (!subjects.empty() && !subjects.contains(site.id)) continue;
    rows.push_back(
        {site.id, site.name, widgetNumber(totals, widget.metric, {site.id}, days).value_or(0)});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RankedSite& a, const RankedSite& b) { return a.value > b.value; });
  if (rows.size() > rankingRows) rows.resize(rankingRows);
  return rows;
}

std::optional<RankedSlices> widgetSlices(const DailyTotals& totals, const Widget& widget,
                                         const Clock& clock,
                                         const std::optional<Period>& following) {
  if (!widget.breakdown) return std::nullopt;
  const auto found = std::find_if(Breakdown::dimensions.begin(), Breakdown::dimensions.end(),
                                  [&](std::string_view dimension) {
                                    return Breakdown::dimensionName(dimension) == *widget.breakdown;
                                  });
  if (found == Breakdown::dimensions.end()) return std::nullopt;
  const std::set<std::string> subjects(widget.subjects.begin(), widget.subjects.end());
  RankedSlices ranked{.dimension = *found, .metric = widget.metric};
  if (!totals.firstDay(widget.metric, subjects, *found)) ranked.metric = sliceMetric(*found);
  ranked.collected = totals.firstDay(ranked.metric, subjects, *found).has_value();
  for (SliceTotal& slice :
       sliceTotals(totals, ranked.metric, subjects, *found,
                   following ? *following : Period::lastDays(widget.days, clock))) {
    if (ranked.slices.size() == rankingRows) break;
    if (!Breakdown::nameless(slice.slice)) ranked.slices.push_back(std::move(slice));
  }
  return ranked;
}

}  // namespace quillmar

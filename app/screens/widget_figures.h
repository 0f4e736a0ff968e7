#pragma once

// The numbers a dashboard widget draws, from its metric, subjects and days (its event is not
// used, its breakdown only by the ranking kinds). Over the widget's days D (the whole days before
// today, at least one) and subjects S (empty: every subject):
//
// - most metrics read the daily totals of S (the points without a breakdown);
// - `appDownloads`, `appRedownloads`, `inAppPurchases` and `subscriptions` read the per-platform
//   points of S ("platform:…"), summed per day, which is how the App Store sources store them;
// - `proceeds` reads the per-currency points of S ("currency:…") converted to the shown currency
//   at each day's rates (proceeds_figures.h), `money` telling which currency and rates;
// - `rating` reads the "average" points: per day the mean of the subjects' averages weighted
//   by the same day's "count" points (a plain mean when a subject's count is missing, or all
//   counts are 0); a day without any average is 0 in a chart and skipped by the number, which
//   shows the latest day of D that has one.
//
// Plain values from the workspace, the day sums and the clock (which says which day is today);
// safe on any thread.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/screens/proceeds_figures.h"
#include "kit/workspace/clock.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/period.h"
#include "kit/workspace/slice_totals.h"
#include "kit/workspace/widget.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

// The widget's days D: its own last days, or `following` (the toolbar's range, for a dashboard
// that follows it) when given.
std::vector<std::string> widgetDays(const Widget& widget, const Clock& clock,
                                    const std::optional<Period>& following = std::nullopt);
// The days of D that its metric's source has delivered (kit/workspace/delivered_period.h): what
// its number and ranking add up. The widget's own last days keep their length, ending at the
// latest day delivered; a followed range ends there.
std::vector<std::string> widgetDeliveredDays(const DailyTotals& totals, const Widget& widget,
                                             const Clock& clock,
                                             const std::optional<Period>& following = std::nullopt);
// The daily values a chart of the widget draws: one per day of D for `subjects`, up to the
// latest day delivered (the days after are not in yet).
std::vector<double> widgetTrend(const DailyTotals& totals, const Widget& widget,
                                const std::set<std::string>& subjects, const Clock& clock,
                                const std::optional<Period>& following = std::nullopt,
                                const MoneyView& money = noMoney());

// The daily values of `metric` for `subjects`, one per day of `days`.
std::vector<double> widgetDaily(const DailyTotals& totals, Metric metric,
                                const std::set<std::string>& subjects,
                                const std::vector<std::string>& days,
                                const MoneyView& money = noMoney());
// The widget's one number over `days`: the sum of the daily values, or for `rating` the latest
// day's rating (none when no day has one).
std::optional<double> widgetNumber(const DailyTotals& totals, Metric metric,
                                   const std::set<std::string>& subjects,
                                   const std::vector<std::string>& days,
                                   const MoneyView& money = noMoney());
// One subject of a stacked widget.
struct StackedSubject {
  std::string id;
  std::string name;            // the id when the workspace does not know it
  int colorIndex = 0;          // the palette position: a site's own, else its place in the stack
  std::vector<double> values;  // per day of D, up to the latest delivered

  bool operator==(const StackedSubject&) const = default;
};

// One stacked series per subject of the widget, in the widget's order; with no subjects, one per
// active site and then per app that has anything to show over D.
std::vector<StackedSubject> widgetStack(const Workspace& workspace, const DailyTotals& totals,
                                        const Widget& widget, const Clock& clock,
                                        const std::optional<Period>& following = std::nullopt,
                                        const MoneyView& money = noMoney());

inline constexpr std::size_t rankingRows = 6;

// One row of a ranking: an active site, by its id and name, with its number.
struct RankedSite {
  std::string id;
  std::string name;
  double value = 0;

  bool operator==(const RankedSite&) const = default;
};

// The active sites among the widget's subjects (every active site when it has none), each with
// its number, the largest first (equal numbers in workspace order), at most six.
std::vector<RankedSite> widgetRanking(const Workspace& workspace, const DailyTotals& totals,
                                      const Widget& widget, const Clock& clock,
                                      const std::optional<Period>& following = std::nullopt);

// A ranking of the slices of the breakdown a widget names ("source", "channel", "country",
// "page" or "platform") instead of its sites.
struct RankedSlices {
  std::string_view dimension;      // Breakdown::source, ...
  Metric metric = Metric::users;   // what the slices count
  std::vector<SliceTotal> slices;  // at most six that name one place, the largest first
  bool collected = false;          // whether the subjects have any such points at all

  bool operator==(const RankedSlices&) const = default;
};

// The slices over D of S of the dimension the widget's breakdown names, counted in the widget's
// metric when the breakdown holds it, else in the metric the breakdown is stored in (sources
// count sessions, countries visitors). None when the widget names no breakdown, or one that is
// not stored; such a widget ranks its sites.
std::optional<RankedSlices> widgetSlices(const DailyTotals& totals, const Widget& widget,
                                         const Clock& clock,
                                         const std::optional<Period>& following = std::nullopt);

}  // namespace quillmar

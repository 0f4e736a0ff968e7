#pragma once

// What the Overview screen shows, as plain numbers: the heading's counts, the four tiles over
// every subject, each active site's daily visitors (for the stacked chart, in workspace order)
// and the site table's rows, sorted by this period's visitors (most first; equal totals keep
// workspace order). The "App Store downloads" tile adds up the per-platform download points of
// every app, as the App Store screen does. Computed from the day sums, never from the points one
// by one. Each site's row names its top source of the period. When any app has earned something
// on any stored day, a fifth tile adds up every app's proceeds in the shown currency
// (proceeds_figures.h). Plain values, safe on any thread.

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "app/screens/proceeds_figures.h"
#include "app/screens/screen_period.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/period.h"
#include "kit/workspace/site.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

struct OverviewSiteRow {
  Site site;
  std::vector<double> visitors;  // per day of the period, up to the latest delivered day
  double total = 0;              // this period (the delivered days)
  double previous = 0;           // the compared period, trimmed as the delivered days are
  std::string topSource;         // the source of the most sessions this period; empty if none
  // Whether the table shows a change: not without a comparison, nor when the site's numbers
  // begin after the first compared day.
  bool changeShown = true;

  bool operator==(const OverviewSiteRow&) const = default;
};

struct OverviewFigures {
  int days = 0;                    // the period's length
  Period period;                   // the days shown
  std::optional<Period> compared;  // and the ones they are compared with
  QString subtitle;                // "3 sites and 2 App Store apps"
  std::vector<PeriodTile> tiles;   // Visitors, Sessions, Page views, App Store downloads
  // The fifth tile's money, when it is shown (then its tile ends `tiles`).
  std::optional<ProceedsTile> proceeds;
  std::vector<std::string> dayKeys;  // the period, oldest first
  // The compared period's days, oldest first, and the visitors of all active sites on each, for
  // the chart; empty without a comparison.
  std::vector<std::string> comparedDayKeys;
  std::vector<double> comparedVisitors;
  std::vector<OverviewSiteRow> sites;  // active sites, in workspace order (the chart's order)
  std::vector<std::size_t> ranking;    // indices into `sites`, in table order
  QString tableSubtitle;               // "Last 30 days vs the 30 before"

  // The figures of `workspace` over the range's days against its compared ones, from the day
  // sums of its points, money in `money`'s currency (euros without rates when not told).
  static OverviewFigures of(const Workspace& workspace, const DailyTotals& totals,
                            const ScreenRange& range, const MoneyView& money = noMoney());
};

// The per-platform App Store downloads of every app over `period`.
double appStoreDownloads(const DailyTotals& totals, const Period& period);

}  // namespace quillmar

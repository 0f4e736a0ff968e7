#pragma once

// What the App Store screen shows, as plain numbers: four tiles over every app (downloads,
// redownloads, the average rating and the proceeds in the shown currency, each against the
// period before; proceeds_figures.h); each app's proceeds per day; one series per download
// platform (every distinct breakdown of the stored download points, in ascending text order,
// even one whose points all lie outside the period), each the day's downloads of all apps
// together, with its position among them (the chart colours it by that position in the palette);
// and one row per tracked app. Downloads and redownloads add up the per-platform points; a
// rating is the count-weighted average of the "average" points (rating widgets read it the same
// way, widget_figures.h). Plain values, safe on any thread.

#include <optional>
#include <string>
#include <vector>

#include "app/screens/proceeds_figures.h"
#include "app/screens/screen_period.h"
#include "kit/workspace/clock.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/period.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

struct PlatformSeries {
  std::string id;              // the breakdown: "platform:iPhone"
  std::string name;            // without "platform:": "iPhone"
  int colorIndex = 0;          // its position in text order, for the palette
  std::vector<double> values;  // per day of the period

  bool operator==(const PlatformSeries&) const = default;
};

// One app of the table.
struct AppStoreRow {
  std::string id;
  std::string name;
  std::vector<double> downloads;  // per day of the period
  double total = 0;               // downloads this period
  double previous = 0;            // downloads the compared period
  // Whether the table shows a change: not without a comparison, nor when the app's downloads
  // begin after the first compared day.
  bool changeShown = true;
  double redownloads = 0;  // this period
  // In-app purchase and subscription units this period, refunds netted.
  double inAppPurchases = 0;
  double subscriptions = 0;
  // The newest stored average rating and the number of ratings it averages (from the same
  // day), whether or not that day lies in the period; none before the first ratings refresh.
  std::optional<double> rating;
  std::optional<double> ratingCount;

  bool operator==(const AppStoreRow&) const = default;
};

// The table's columns, each sortable.
enum class AppStoreColumn { name, downloads, redownloads, inAppPurchases, subscriptions, rating };

struct AppStoreFigures {
  int days = 0;
  std::vector<std::string> dayKeys;  // the period, oldest first
  // Downloads and redownloads over the days their reports have delivered, against the compared
  // days trimmed alike; the rating: the latest stored average (today's included) against the
  // latest within the compared period, not a number when none is stored at all, 0 when the
  // compared period has none.
  std::vector<PeriodTile> tiles;
  // The last tile's money: its currency and conversions, for the "≈" and the tool tip.
  ProceedsTile proceeds;
  std::vector<AppProceeds> appProceeds;  // in workspace order
  ConvertedDays allProceeds;             // every app's over the period: how the chart converted
  std::vector<PlatformSeries> platforms;
  // The compared period's days, oldest first, and the downloads of every platform on each, for
  // the chart; empty without a comparison.
  std::vector<std::string> comparedDayKeys;
  std::vector<double> comparedDownloads;
  std::vector<AppStoreRow> apps;  // in workspace order

  // The figures of `workspace`'s apps over the range's days against its compared ones; `clock`
  // says which day is today, where the search for an app's newest rating starts; money is shown
  // in `money`'s currency (euros converted with no rates when not told).
  static AppStoreFigures of(const Workspace& workspace, const DailyTotals& totals,
                            const ScreenRange& range, const Clock& clock,
                            const MoneyView& money = noMoney());
};

// `rows` ordered by `column`: names A to Z, numbers largest first, or the other way round when
// `reversed`. Equal values keep their order; apps without a rating come last either way.
void sortAppRows(std::vector<AppStoreRow>& rows, AppStoreColumn column, bool reversed);

}  // namespace quillmar

#pragma once

// What the screens show of the apps' proceeds, in the one currency the person chose: a tile of
// every app's proceeds over the range against the compared days, and each app's proceeds per day.
// The stored amounts (one per app, day and currency of proceeds) are converted at each day's euro
// reference rates (kit/workspace/converted_proceeds.h) and then added up. Proceeds come in the
// daily sales reports with the downloads, so they end on the day the downloads do, and a day the
// reports delivered without proceeds earned nothing. Plain values, safe on any thread.

#include <optional>
#include <string>
#include <vector>

#include "app/screens/screen_period.h"
#include "kit/workspace/converted_proceeds.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/euro_rates.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

// The currency proceeds are shown in and the rates they are converted with.
struct MoneyView {
  std::string currency;
  const EuroRates& rates;
};
// Euros without any rates: only the amounts paid in euros count. For callers that show no money.
const MoneyView& noMoney();

// The "Proceeds" tile: its label, values and comparison as PeriodTile has them (the line names
// the currencies that had no rate), with the conversions behind its value.
struct ProceedsTile {
  PeriodTile tile;
  std::string currency;
  ConvertedDays shown;     // the delivered days of the range
  ConvertedDays compared;  // the compared days, trimmed alike; empty without a comparison
  // Whether the value holds amounts converted from another currency: it is shown as "≈".
  bool approximate() const { return shown.converted; }

  bool operator==(const ProceedsTile&) const = default;
};

// Whether any app has proceeds stored on any day (a refund's negative amount counts too).
bool anyProceeds(const DailyTotals& totals);

// The short line of the amounts `shown` and `compared` left out, "without ARS (no rate)"; empty
// when they left none out.
QString unconvertedLine(const ConvertedDays& shown, const ConvertedDays& compared = {});

ProceedsTile proceedsTile(const DailyTotals& totals, const ScreenRange& range,
                          const MoneyView& money);

// One app's proceeds per day of the range, up to the last day delivered, in the shown currency.
struct AppProceeds {
  std::string id;
  std::string name;
  int colorIndex = 0;  // its place among the apps
  ConvertedDays days;

  bool operator==(const AppProceeds&) const = default;
};

// Every app of `workspace` in workspace order.
std::vector<AppProceeds> proceedsByApp(const Workspace& workspace, const DailyTotals& totals,
                                       const ScreenRange& range, const MoneyView& money);

}  // namespace quillmar

#pragma once

// The apps' proceeds of each day in one currency: every stored amount (one point per app, day
// and currency of proceeds) converted at its day's rates (euro_rates.h) and summed per app and
// day. The stored amounts stay as they are, so another currency converts the same history
// again. A pure function; safe from any thread.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/daily_totals.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/euro_rates.h"

namespace quillmar {

struct ProceedsDay {
  std::string day;
  std::string subject;
  double value = 0;        // in the asked currency
  std::string rateDay;     // the oldest day whose rates went into `value` (`day` when none did)
  bool converted = false;  // whether any amount was in another currency: the sum is approximate

  bool operator==(const ProceedsDay&) const = default;
};

struct ConvertedProceeds {
  std::vector<ProceedsDay> days;  // by day, then by subject
  // Amounts left out for want of a rate (a currency the bank does not quote, or a day more than
  // kMaxRateAge after the newest stored rates).
  std::size_t unconverted = 0;

  bool operator==(const ConvertedProceeds&) const = default;
};

// The `proceeds` points among `points` in `currency`; other points are passed over.
ConvertedProceeds convertProceeds(const std::vector<DataPoint>& points, std::string_view currency,
                                  const EuroRates& rates);

// The proceeds of a run of days in one currency, from the day sums the screens read.
struct ConvertedDays {
  std::vector<double> values;  // one per asked day, in the asked currency
  // Whether any amount in another currency went in: the values are approximate.
  bool converted = false;
  // The oldest and the newest day whose rates went in; empty when none did.
  std::string firstRateDay;
  std::string lastRateDay;
  // The currencies of the amounts left out for want of a rate, and how many (day and currency)
  // there were.
  std::set<std::string> unconvertedCurrencies;
  std::size_t unconverted = 0;

  bool operator==(const ConvertedDays&) const = default;
};

// The proceeds of `subjects` (every app when empty) on each of `days` (ascending day keys) in
// `currency`: per day, the sum of the apps' amounts in each currency of proceeds converted at
// that day's rates, as convertMoney does. Conversion is linear, so converting each currency's
// sum of a day equals converting each app's amount.
ConvertedDays convertDailyProceeds(const DailyTotals& totals, const std::set<std::string>& subjects,
                                   const std::vector<std::string>& days, std::string_view currency,
                                   const EuroRates& rates);

}  // namespace quillmar

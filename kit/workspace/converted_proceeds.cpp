#include "kit/workspace/converted_proceeds.h"

#include <map>
#include <optional>
#include <utility>

#include "kit/workspace/breakdown.h"

namespace quillmar {

ConvertedProceeds convertProceeds(const std::vector<DataPoint>& points, std::string_view currency,
                                  const EuroRates& rates) {
  ConvertedProceeds result;
  std::map<std::pair<std::string_view, std::string_view>, ProceedsDay> sums;  // (day, subject)
  for (const DataPoint& point : points) {
    if (point.metric != Metric::proceeds || !point.breakdown) continue;
    const std::string_view from = Breakdown::slice(Breakdown::currency, *point.breakdown);
    if (from.empty()) continue;
    const std::optional<Conversion> conversion =
        convertMoney(point.value, from, currency, point.day, rates);
    if (!conversion) {
      ++result.unconverted;
      continue;
    }
    auto [slot, added] = sums.try_emplace(
        {point.day, point.subject},
        ProceedsDay{.day = point.day, .subject = point.subject, .rateDay = conversion->rateDay});
    ProceedsDay& sum = slot->second;
    sum.value += conversion->value;
    if (from != currency) sum.converted = true;
    if (conversion->rateDay < sum.rateDay) sum.rateDay = conversion->rateDay;
  }
  for (auto& [key, sum] : sums) result.days.push_back(std::move(sum));
  return result;
}

ConvertedDays convertDailyProceeds(const DailyTotals& totals, const std::set<std::string>& subjects,
                                   const std::vector<std::string>& days, std::string_view currency,
                                   const EuroRates& rates) {
  ConvertedDays result{.values = std::vector<double>(days.size(), 0.0)};
  for (const std::string& label : totals.labels(Metric::proceeds)) {
    const std::string_view from = Breakdown::slice(Breakdown::currency, label);
    if (from.empty()) continue;
    const std::vector<double> amounts =
        totals.labelled(Metric::proceeds, subjects, label, days, true);
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (amounts[i] == 0) continue;
      const std::optional<Conversion> conversion =
          convertMoney(amounts[i], from, currency, days[i], rates);
      if (!conversion) {
        result.unconvertedCurrencies.emplace(from);
        ++result.unconverted;
        continue;
      }
      result.values[i] += conversion->value;
      if (from == currency) continue;
      result.converted = true;
      if (result.firstRateDay.empty() || conversion->rateDay < result.firstRateDay)
        result.firstRateDay = conversion->rateDay;
      if (conversion->rateDay > result.lastRateDay) result.lastRateDay = conversion->rateDay;
    }
  }
  return result;
}

}  // namespace quillmar

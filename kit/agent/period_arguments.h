#pragma once

// The days a read tool reads, from its arguments: "days" alone means the last that many days,
// ending with yesterday; "start" and "end" (days written as YYYY-MM-DD) pick any period of
// complete days; "compare" names what the period is measured against.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kit/workspace/comparison.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/period.h"

namespace quillmar {

struct AskedPeriods {
  Period period;
  Comparison comparison = Comparison::none;
  std::optional<Period> compared;  // comparedPeriod(period, comparison)
};

// The period and its comparison that `arguments` ask for, on the calendar whose today is
// `today`:
// - neither "start" nor "end": the `days` days ending with yesterday (Period::lastDays);
// - both: the days from "start" to "end", both included ("days" is not used);
// - "start" alone: from "start" to yesterday; "end" alone: the `days` days ending with "end".
// "compare" is "previous", "previous_weekdays" or "year"; without it, `otherwise`. A blank text
// counts as missing. Throws AnalyticsError::missing for a day that is not written as
// YYYY-MM-DD, a period that cannot be picked (Period::between, with its reason) and an unknown
// comparison.
AskedPeriods askedPeriods(const nlohmann::json& arguments, int days, DayKey today,
                          Comparison otherwise);

// The day under `key` (written as YYYY-MM-DD); none when it is missing or blank. Throws
// AnalyticsError::missing for anything else.
std::optional<DayKey> dayArgument(const nlohmann::json& arguments, const char* key);

// The name agents give `comparison` in "compare"; empty for Comparison::none, which they do not
// name.
std::string_view comparisonArgument(Comparison comparison);

// The input schemas of the arguments: a day, and the comparisons agents may name.
nlohmann::json dayArgumentSchema();
nlohmann::json comparisonArgumentSchema();

}  // namespace quillmar

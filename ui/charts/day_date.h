#pragma once

// Where a day key sits on a chart's time axis: the key read as a calendar date "YYYY-MM-DD" and
// placed at the start of that day (local midnight) in the given calendar. A key that is not
// such a date sits at `now`, so its value is still drawn. Pure functions, safe from any thread.

#include <chrono>
#include <optional>
#include <string_view>

#include "kit/workspace/calendar.h"
#include "kit/workspace/timestamp.h"

namespace quillmar {

// The calendar date a day key names: exactly four digits, a dash, two, a dash, two, forming a
// real date. Anything else gives nothing.
std::optional<std::chrono::year_month_day> parseDayKey(std::string_view key);

Timestamp dayDate(std::string_view key, const Calendar& calendar, Timestamp now);

}  // namespace quillmar

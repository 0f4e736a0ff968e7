#include "kit/workspace/fetched_through.h"

#include <algorithm>
#include <cstdio>

#include "kit/workspace/day_key.h"

namespace quillmar {
namespace {

// Metrics whose points hold the value at the moment they were read, dated that day.
bool datedWhenRead(Metric metric) {
  return metric == Metric::rating;
}

// The day key of a row's day number (20250314 gives "2025-03-14").
std::string dayKey(std::int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", number / 10000, number / 100 % 100,
                number % 100);
  return text;
}

// The day before the day with the number `number`; empty when it is no date.
std::string dayBefore(std::int32_t number) {
  const std::chrono::year_month_day date{std::chrono::year(number / 10000),
                                         std::chrono::month(unsigned(number / 100 % 100)),
                                         std::chrono::day(unsigned(number % 100))};
  if (!date.ok()) return {};
  return DayKey::key(
      std::chrono::year_month_day{std::chrono::sys_days(date) - std::chrono::days(1)});
}

}  // namespace

std::string fetchedThrough(const PointTable& points, std::chrono::sys_seconds now,
                           const Calendar& calendar) {
  const std::int32_t today = *PointTable::dayNumber(DayKey::key(now, calendar));
  std::int32_t newest = 0;
  std::int32_t newestRead = 0;  // the newest day of a point read at a refresh
  for (const PointTable::Row& row : points.rows()) {
    if (row.day <= 0) continue;
    if (datedWhenRead(PointTable::metric(row))) {
      // Read at a refresh of today at the latest.
      if (row.day <= today) newestRead = std::max(newestRead, row.day);
    } else if (row.day < today) {
      newest = std::max(newest, row.day);
    }
  }
  std::string through = newest ? dayKey(newest) : std::string();
  if (newestRead) through = std::max(through, dayBefore(newestRead));
  return through;
}

}  // namespace quillmar

#include "kit/workspace/fetched_through.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "kit/workspace/day_key.h"

namespace quillmar {
namespace {

// Metrics whose points hold the value at the moment they were read, dated that day.
bool datedWhenRead(Metric metric) {
  return metric == Metric::rating;
}

// The day before the day key `day`; empty when `day` is not a day key.
std::string dayBefore(std::string_view day) {
  int numbers[3] = {};
  const char* at = day.data();
  const char* end = day.data() + day.size();
  for (int i = 0; i < 3; ++i) {
    const auto [next, error] = std::from_chars(at, end, numbers[i]);
    if (error != std::errc() || (i < 2 && (next == end || *next != '-'))) return {};
    at = i < 2 ? next + 1 : next;
  }
  const std::chrono::year_month_day date{std::chrono::year(numbers[0]),
                                         std::chrono::month(unsigned(numbers[1])),
                                         std::chrono::day(unsigned(numbers[2]))};
  if (at != end || !date.ok()) return {};
  return DayKey::key(std::chrono::year_month_day{std::chrono::sys_days(date) - std::chrono::days(1)});
}

}  // namespace

std::string fetchedThrough(const std::vector<DataPoint>& points, std::chrono::sys_seconds now,
                           const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  std::string newest;
  std::string_view newestRead;  // the newest day of a point read at a refresh
  for (const DataPoint& point : points) {
    if (datedWhenRead(point.metric)) {
      // Read at a refresh of today at the latest.
      if (point.day <= today) newestRead = std::max<std::string_view>(newestRead, point.day);
    } else if (point.day < today && point.day > newest) {
      newest = point.day;
    }
  }
  if (!newestRead.empty()) newest = std::max(newest, dayBefore(newestRead));
  return newest;
}

}  // namespace quillmar

#include "kit/workspace/day_key.h"

#include <algorithm>
#include <cstdio>

namespace quillmar::DayKey {

std::string key(std::chrono::year_month_day day) {
  char buffer[24];
  const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(day.year()),
                                   unsigned(day.month()), unsigned(day.day()));
  return std::string(buffer, std::size_t(length));
}

std::string key(std::chrono::sys_seconds date, const Calendar& calendar) {
  return key(calendar.localDay(date));
}

std::vector<std::string> lastDays(int count, std::chrono::sys_seconds date,
                                  const Calendar& calendar) {
  const int days = std::max(count, 1);
  const std::chrono::sys_days today{calendar.localDay(date)};
  std::vector<std::string> keys;
  keys.reserve(std::size_t(days));
  for (int i = days; i >= 1; --i)
    keys.push_back(key(std::chrono::year_month_day{today - std::chrono::days{i}}));
  return keys;
}

std::string cutoff(int count, std::chrono::sys_seconds date, const Calendar& calendar) {
  const std::chrono::sys_days today{calendar.localDay(date)};
  return key(std::chrono::year_month_day{today - std::chrono::days{std::max(count, 1)}});
}

}  // namespace quillmar::DayKey

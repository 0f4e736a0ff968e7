#include "kit/workspace/period.h"

#include <algorithm>

#include "kit/workspace/day_key.h"

namespace quillmar {

Period Period::lastDays(int count, const Clock& clock) {
  const std::chrono::sys_days today{clock.calendar().localDay(clock.now())};
  return {today - std::chrono::days{std::max(count, 1)}, today - std::chrono::days{1}};
}

Period Period::before() const {
  const std::chrono::days span{length()};
  return {first - span, last - span};
}

int Period::length() const { return int((last - first).count()) + 1; }

std::string Period::firstKey() const { return DayKey::key(std::chrono::year_month_day{first}); }

std::string Period::lastKey() const { return DayKey::key(std::chrono::year_month_day{last}); }

std::vector<std::string> Period::dayKeys() const {
  std::vector<std::string> keys;
  keys.reserve(std::size_t(std::max(length(), 0)));
  for (std::chrono::sys_days day = first; day <= last; day += std::chrono::days{1})
    keys.push_back(DayKey::key(std::chrono::year_month_day{day}));
  return keys;
}

}  // namespace quillmar

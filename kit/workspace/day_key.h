#pragma once

// Calendar days as text: "YYYY-MM-DD" of a date in the user's calendar. Day keys of four-digit
// years sort chronologically as plain strings, and every comparison of days is such a string
// comparison.

#include <chrono>
#include <string>
#include <vector>

#include "kit/workspace/calendar.h"

namespace quillmar::DayKey {

std::string key(std::chrono::year_month_day day);
std::string key(std::chrono::sys_seconds date, const Calendar& calendar);

// The day keys of the `count` whole days before `date`'s own day, oldest first, ending with the
// day before. A count below 1 counts as 1. Days are counted on the calendar, so a
// daylight-saving change never shifts or repeats a day.
std::vector<std::string> lastDays(int count, std::chrono::sys_seconds date,
                                  const Calendar& calendar);

// The oldest of `lastDays(count, date, calendar)`: the first day a retention of `count` days keeps.
std::string cutoff(int count, std::chrono::sys_seconds date, const Calendar& calendar);

}  // namespace quillmar::DayKey

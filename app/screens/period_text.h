#pragma once

// How the window writes a period's days for a person: "3–30 Nov", "28 Oct – 3 Nov", "1–31 Dec
// 2025", "28 Dec 2025 – 3 Jan 2026" or one day, "14 Mar". The year is written only for days a
// year or more before `today`: without it, "14 Mar" is the last 14 March there was. Pure; safe
// from any thread.

#include <QString>

#include <chrono>
#include <optional>

#include "app/model/range_choice.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/period.h"

namespace quillmar {

// "14 Mar", or "14 Mar 2025" a year or more before today.
QString dayText(std::chrono::sys_days day, DayKey today);
QString periodText(const Period& period, DayKey today);
// A count of days: "1 day", "30 days".
QString dayCountText(int days);
// The last days, ending with yesterday, as a title: "Last 30 days"; the one day is "Yesterday".
QString lastDaysText(int days);
// What the range is called after a tile's name: "30 days" for the last days, the dates of a
// custom period.
QString rangeName(const RangeChoice& choice, DayKey today);
// The line under a tile's change: "vs 3–30 Nov"; empty under Comparison::none.
QString comparedText(const std::optional<Period>& compared, DayKey today);
// When `period` reaches before `numbersFrom` (the first day with stored numbers; none when
// nothing is stored), "no numbers before 14 Mar" (or "no numbers" when nothing is stored);
// empty when every day of it is covered.
QString noNumbersText(const Period& period, const std::optional<DayKey>& numbersFrom, DayKey today);

}  // namespace quillmar

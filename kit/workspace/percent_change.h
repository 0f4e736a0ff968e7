#pragma once

// The change between two period totals as a whole percentage, and when one is shown at all: the
// one rule behind the window's change labels and the agents' `compare_periods`. Pure; safe from
// any thread.

#include <cstdint>
#include <optional>

#include "kit/workspace/day_key.h"
#include "kit/workspace/period.h"

namespace quillmar {

// (current − previous) ÷ previous × 100, rounded to a whole number with halves away from zero.
// None when `previous` is zero or less (there is nothing to compare with), and for inputs no
// count can have: a not-a-number input or a change that does not fit 64 bits.
std::optional<std::int64_t> percentChange(double current, double previous);

// Whether a change against `compared` may be shown: only when there is a compared period and it
// lies wholly within the stored numbers, which begin on `numbersFrom`. A compared period that
// reaches before them counts its first days as none, and a change against that says more than
// the numbers do; the answer says why instead ("no numbers before 14 Mar"). With nothing stored
// (`numbersFrom` none) both totals are 0, which has no percentage either way.
bool changeComparable(const std::optional<Period>& compared,
                      const std::optional<DayKey>& numbersFrom);

// The percentage shown for `current` against `previous`, the totals of a period and of
// `compared`: percentChange where changeComparable holds (so none, too, when the compared total
// is 0), none otherwise.
std::optional<std::int64_t> shownPercentChange(double current, double previous,
                                               const std::optional<Period>& compared,
                                               const std::optional<DayKey>& numbersFrom);

}  // namespace quillmar

#include "kit/workspace/percent_change.h"

#include <cmath>

namespace quillmar {
namespace {

// Every double below 2^63 fits an int64; the first one that does not is 2^63 itself.
constexpr double int64Limit = 9223372036854775808.0;

}  // namespace

std::optional<std::int64_t> percentChange(double current, double previous) {
  if (std::isnan(current) || !(previous > 0)) return std::nullopt;
  // Multiplying first keeps whole-number inputs exact until the one division, so a change of
  // exactly one half (201 against 200) is not nudged below it by rounding.
  const double change = (current - previous) * 100 / previous;
  if (!std::isfinite(change) || std::abs(change) >= int64Limit) return std::nullopt;
  return std::llround(change);  // halves away from zero
}

bool changeComparable(const std::optional<Period>& compared,
                      const std::optional<DayKey>& numbersFrom) {
  return compared && (!numbersFrom || compared->daysBefore(numbersFrom->day()) == 0);
}

std::optional<std::int64_t> shownPercentChange(double current, double previous,
                                               const std::optional<Period>& compared,
                                               const std::optional<DayKey>& numbersFrom) {
  if (!changeComparable(compared, numbersFrom)) return std::nullopt;
  return percentChange(current, previous);
}

}  // namespace quillmar

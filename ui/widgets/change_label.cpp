#include "ui/widgets/change_label.h"

#include <cmath>
#include <cstdint>

namespace quillmar {
namespace {

constexpr const char* minusSign = "\u2212";
constexpr const char* enDash = "\u2013";
// Every double below 2^63 fits an int64; the first one that does not is 2^63 itself.
constexpr double int64Limit = 9223372036854775808.0;

}  // namespace

ChangeLabel changeLabel(double current, double previous) {
  if (std::isnan(current) || std::isnan(previous)) return {enDash, ChangeLabel::Tone::muted};
  if (previous <= 0) {
    return {current > 0 ? "new" : enDash, ChangeLabel::Tone::muted};
  }
  // Multiplying first keeps whole-number inputs exact until the one division, so a change of
  // exactly one half (201 against 200) is not nudged below it by rounding.
  const double change = (current - previous) * 100 / previous;
  if (!std::isfinite(change) || std::abs(change) >= int64Limit) {
    return {enDash, ChangeLabel::Tone::muted};
  }
  const std::int64_t percent = std::llround(change);  // halves away from zero
  if (percent < 0) {
    // Negating the lowest int64 would overflow; as unsigned the magnitude always fits.
    const std::uint64_t magnitude = std::uint64_t(0) - std::uint64_t(percent);
    return {minusSign + std::to_string(magnitude) + "%", ChangeLabel::Tone::negative};
  }
  return {"+" + std::to_string(percent) + "%", ChangeLabel::Tone::positive};
}

}  // namespace quillmar

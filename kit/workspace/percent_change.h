#pragma once

// The change between two period totals as a whole percentage, the one rule behind the tiles'
// change labels and the agents' `compare_periods`. Pure; safe from any thread.

#include <cstdint>
#include <optional>

namespace quillmar {

// (current − previous) ÷ previous × 100, rounded to a whole number with halves away from zero.
// None when `previous` is zero or less (there is nothing to compare with), and for inputs no
// count can have: a not-a-number input or a change that does not fit 64 bits.
std::optional<std::int64_t> percentChange(double current, double previous);

}  // namespace quillmar

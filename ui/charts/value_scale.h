#pragma once

// The value scale of a chart: from a lower to an upper bound that are whole multiples of a
// "nice" step (1, 2 or 5 times a power of ten) and always include zero, with a tick at every
// step. An immutable value; safe from any thread.

#include <vector>

namespace quillmar {

struct ValueScale {
  double lower = 0;
  double upper = 1;
  double step = 1;

  // The scale over `minimum`..`maximum` and zero, with about `tickCount` steps (at least one).
  // An empty or flat range gets the scale 0..1; values that are not finite are ignored.
  static ValueScale covering(double minimum, double maximum, int tickCount);

  // The tick values from lower to upper.
  std::vector<double> ticks() const;
  // Where `value` falls between `bottom` (lower) and `top` (upper).
  double position(double value, double bottom, double top) const {
    return bottom + (value - lower) / (upper - lower) * (top - bottom);
  }

  bool operator==(const ValueScale&) const = default;
};

}  // namespace quillmar

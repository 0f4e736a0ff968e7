#pragma once

// The whole numbers a field may hold, from `lowest` to `highest` inclusive. The same range is
// checked wherever the number comes in (a tool argument, a decoded workspace file, a window
// control), so nothing downstream ever sees a number it would have to size a loop or an
// allocation by without knowing its bounds.

#include <string>

namespace quillmar {

struct ValueRange {
  int lowest;
  int highest;

  constexpr bool contains(double value) const { return value >= lowest && value <= highest; }

  // "a whole number from 1 to 400"
  std::string described() const {
    return "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  }
};

}  // namespace quillmar

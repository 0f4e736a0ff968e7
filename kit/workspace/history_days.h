#pragma once

// How far back the workspace keeps its numbers: every refresh merges with this retention, and
// no tool asks for more days than are kept.

#include "kit/workspace/value_range.h"

namespace quillmar {

inline constexpr int historyDays = 400;

// A number of days a tool may ask for or a widget may show.
inline constexpr ValueRange dayCountRange{1, historyDays};

}  // namespace quillmar

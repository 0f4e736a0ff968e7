#pragma once

// How far back the workspace keeps its numbers: every refresh merges with this retention, and
// no tool asks for more days than are kept.

namespace quillmar {

inline constexpr int historyDays = 400;

}  // namespace quillmar

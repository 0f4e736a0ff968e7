#pragma once

// How far the stored numbers reach: the newest whole day a refresh has stored. The daily
// refresh is due when that day is older than yesterday.
//
// A daily total counts for its own day. A rating is read as it stands when the refresh runs and
// is dated that day, so it counts for the day before its date: the last whole day the same
// refresh could fetch. Points dated today or later count for nothing, since today is not over,
// and so does a point whose day is no day key.

#include <chrono>
#include <string>
#include <vector>

#include "kit/workspace/calendar.h"
#include "kit/workspace/point_table.h"

namespace quillmar {

// The day key of that newest day, or an empty text when no point counts. `now` and `calendar`
// say which day today is.
std::string fetchedThrough(const PointTable& points, std::chrono::sys_seconds now,
                           const Calendar& calendar);

}  // namespace quillmar

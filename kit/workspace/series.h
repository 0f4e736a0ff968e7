#pragma once

// The per-day totals of one metric that every chart and tool reads.

#include <set>
#include <string>
#include <vector>

#include "kit/workspace/data_point.h"

namespace quillmar {

// For each of `days` in order, the sum of the values of `metric` on that day over the points
// without a breakdown whose subject is in `subjects` (every subject when `subjects` is empty);
// 0 for a day without points.
std::vector<double> series(const std::vector<DataPoint>& points, Metric metric,
                           const std::set<std::string>& subjects,
                           const std::vector<std::string>& days);

}  // namespace quillmar

#include "kit/workspace/series.h"

#include <unordered_map>

namespace quillmar {

std::vector<double> series(const std::vector<DataPoint>& points, Metric metric,
                           const std::set<std::string>& subjects,
                           const std::vector<std::string>& days) {
  std::unordered_map<std::string_view, double> sums;
  for (const DataPoint& point : points) {
    if (point.metric != metric || point.breakdown) continue;
    if (!subjects.empty() && !subjects.contains(point.subject)) continue;
    sums[point.day] += point.value;
  }
  std::vector<double> values;
  values.reserve(days.size());
  for (const std::string& day : days) {
    const auto found = sums.find(day);
    values.push_back(found == sums.end() ? 0.0 : found->second);
  }
  return values;
}

}  // namespace quillmar

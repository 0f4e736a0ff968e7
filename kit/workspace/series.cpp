#include "kit/workspace/series.h"

#include "kit/workspace/daily_totals.h"

namespace quillmar {

std::vector<double> series(const std::vector<DataPoint>& points, Metric metric,
                           const std::set<std::string>& subjects,
                           const std::vector<std::string>& days) {
  return DailyTotals(points).daily(metric, subjects, days);
}

}  // namespace quillmar

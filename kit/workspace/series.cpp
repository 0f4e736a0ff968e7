#include "kit/workspace/series.h"

#include "kit/workspace/daily_totals.h"

namespace quillmar {

std::vector<double> series(const std::vector<DataPoint>& points, Metric metric,
                           const std::set<std::string>& subjects,
                           const std::vector<std::string>& days) {
  const DailyTotals totals(points);
  std::vector<double> values;
  values.reserve(days.size());
  for (const std::string& day : days) {
    if (subjects.empty()) {
      values.push_back(totals.sum(metric, std::nullopt, day, day));
      continue;
    }
    double value = 0;
    for (const std::string& subject : subjects) value += totals.sum(metric, subject, day, day);
    values.push_back(value);
  }
  return values;
}

}  // namespace quillmar

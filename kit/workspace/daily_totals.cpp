#include "kit/workspace/daily_totals.h"

#include <algorithm>
#include <unordered_map>

namespace quillmar {
namespace {

using DaySums = std::unordered_map<std::string_view, double>;

template <typename Days>
Days sorted(const DaySums& sums) {
  Days days(sums.begin(), sums.end());
  std::sort(days.begin(), days.end());
  return days;
}

}  // namespace

DailyTotals::DailyTotals(const std::vector<DataPoint>& points) {
  // Summed in list order, as `series` sums them, so both give the same figures.
  std::map<std::pair<Metric, std::string_view>, DaySums> bySubject;
  std::map<Metric, DaySums> all;
  for (const DataPoint& point : points) {
    if (point.breakdown) continue;
    bySubject[{point.metric, point.subject}][point.day] += point.value;
    all[point.metric][point.day] += point.value;
  }
  for (const auto& [key, sums] : bySubject) {
    bySubject_.emplace(std::pair(key.first, std::string(key.second)), sorted<Days>(sums));
  }
  for (const auto& [metric, sums] : all) all_.emplace(metric, sorted<Days>(sums));
}

double DailyTotals::sum(Metric metric, const std::optional<std::string>& subject,
                        std::string_view first, std::string_view last) const {
  const Days* days = nullptr;
  if (subject) {
    const auto found = bySubject_.find(std::pair(metric, *subject));
    if (found != bySubject_.end()) days = &found->second;
  } else if (const auto found = all_.find(metric); found != all_.end()) {
    days = &found->second;
  }
  if (!days) return 0;
  auto day =
      std::lower_bound(days->begin(), days->end(), first,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  double total = 0;
  for (; day != days->end() && day->first <= last; ++day) total += day->second;
  return total;
}

}  // namespace quillmar

#include "kit/workspace/daily_totals.h"

#include <algorithm>
#include <unordered_map>

namespace quillmar {

// Adds the points up, in the order given, into a sum per day.
class DailyTotals::Builder {
 public:
  void add(Metric metric, std::string_view subject, std::string day, double value) {
    bySubject_[{metric, subject}][day] += value;
    all_[metric][std::move(day)] += value;
  }

  DailyTotals::Days sorted(const std::unordered_map<std::string, double>& sums) const {
    Days days(sums.begin(), sums.end());
    std::sort(days.begin(), days.end());
    return days;
  }

 private:
  friend class DailyTotals;
  std::map<std::pair<Metric, std::string_view>, std::unordered_map<std::string, double>> bySubject_;
  std::map<Metric, std::unordered_map<std::string, double>> all_;
};

DailyTotals::DailyTotals(Builder&& builder) {
  for (const auto& [key, sums] : builder.bySubject_) {
    bySubject_.emplace(std::pair(key.first, std::string(key.second)), builder.sorted(sums));
  }
  for (const auto& [metric, sums] : builder.all_) all_.emplace(metric, builder.sorted(sums));
}

DailyTotals::DailyTotals(const std::vector<DataPoint>& points)
    : DailyTotals([&] {
        Builder builder;
        for (const DataPoint& point : points) {
          if (!point.breakdown) builder.add(point.metric, point.subject, point.day, point.value);
        }
        return builder;
      }()) {}

DailyTotals::DailyTotals(const PointTable& points)
    : DailyTotals([&] {
        Builder builder;
        for (const PointTable::Row& row : points.rows()) {
          if (row.breakdown == 0) {
            builder.add(PointTable::metric(row), points.subject(row), points.day(row), row.value);
          }
        }
        return builder;
      }()) {}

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

std::vector<std::string> DailyTotals::subjects(Metric metric) const {
  std::vector<std::string> subjects;
  for (auto entry = bySubject_.lower_bound({metric, std::string()});
       entry != bySubject_.end() && entry->first.first == metric; ++entry) {
    subjects.push_back(entry->first.second);
  }
  return subjects;
}

}  // namespace quillmar

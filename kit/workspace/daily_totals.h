#pragma once

// The day-by-day sums of a point list, by metric and subject: the one place where points are
// added up. Only the points without a breakdown count (a breakdown is a slice of the day's
// total); points with an event count like any other. The per-day `series`, the window's period
// totals and the agent's period comparison all read their sums from here, so a total is the
// same wherever it is shown.
//
// A value built once from a point list; const methods are safe from any thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/workspace/data_point.h"
#include "kit/workspace/point_table.h"

namespace quillmar {

class DailyTotals {
 public:
  DailyTotals() = default;
  explicit DailyTotals(const std::vector<DataPoint>& points);
  explicit DailyTotals(const PointTable& points);

  // The sum of `metric` on the days from `first` to `last` (day keys, both included), for one
  // subject or, when none is given, all of them.
  double sum(Metric metric, const std::optional<std::string>& subject, std::string_view first,
             std::string_view last) const;
  // Every subject with a counted point of `metric` on any day, in ascending order.
  std::vector<std::string> subjects(Metric metric) const;

 private:
  class Builder;
  explicit DailyTotals(Builder&& builder);

  // Days in ascending order, each with its sum.
  using Days = std::vector<std::pair<std::string, double>>;

  std::map<std::pair<Metric, std::string>, Days> bySubject_;
  std::map<Metric, Days> all_;
};

}  // namespace quillmar

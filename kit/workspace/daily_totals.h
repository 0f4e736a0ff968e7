#pragma once

// The day-by-day sums of a point list, by metric and subject, for period totals that do not
// walk the whole list: the window's sidebar and tiles ask for a dozen totals each time the
// points change, and a list of 150,000 points takes milliseconds to walk each time. Counts
// what `series` counts (the points without a breakdown) and adds up alike, so a total is the
// same either way.
//
// A value built once from a point list; const methods are safe from any thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/workspace/data_point.h"

namespace quillmar {

class DailyTotals {
 public:
  DailyTotals() = default;
  explicit DailyTotals(const std::vector<DataPoint>& points);

  // The sum of `metric` on the days from `first` to `last` (day keys, both included), for one
  // subject or, when none is given, all of them.
  double sum(Metric metric, const std::optional<std::string>& subject, std::string_view first,
             std::string_view last) const;

 private:
  // Days in ascending order, each with its sum.
  using Days = std::vector<std::pair<std::string, double>>;

  std::map<std::pair<Metric, std::string>, Days> bySubject_;
  std::map<Metric, Days> all_;
};

}  // namespace quillmar

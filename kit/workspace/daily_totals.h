#pragma once

// The day-by-day sums of a point list, by metric and subject: the one place where points are
// added up. Only the points without a breakdown count (a breakdown is a slice of the day's
// total); points with an event count like any other. The charts' per-day values, the window's
// period totals and the agent's period comparison all read their sums from here, so a total is
// the same wherever it is shown. The points with a breakdown are summed apart, by label, for the
// screens that show a breakdown's slices.
//
// A value built once from a point list; const methods are safe from any thread.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/workspace/data_point.h"
#include "kit/workspace/day_sums.h"
#include "kit/workspace/period.h"
#include "kit/workspace/point_table.h"

namespace quillmar {

class DailyTotals {
 public:
  DailyTotals() = default;
  explicit DailyTotals(const std::vector<DataPoint>& points);
  explicit DailyTotals(const PointTable& points);
  // The totals of `sums`, the sums of `table` (DaySums::of), e.g. as the point index holds
  // them: the same totals as adding the table up, without adding anything, and kept in the
  // sums' own arrays. The sums must have passed `sums.checkBounds(table)`.
  DailyTotals(const PointTable& table, DaySums sums);

  // The sum of `metric` on the days of `period`, for one subject or, when none is given, all
  // of them.
  double sum(Metric metric, const std::optional<std::string>& subject, const Period& period) const;
  // Every subject with a counted point of `metric` on any day, in ascending order.
  std::vector<std::string> subjects(Metric metric) const;

  // For each of `days` (ascending day keys), the sum of `metric` over the subjects in
  // `subjects` (every subject when it is empty); 0 for a day without points.
  std::vector<double> daily(Metric metric, const std::set<std::string>& subjects,
                            const std::vector<std::string>& days) const;

  // The earliest day on which `metric` has a counted point of one of `subjects` (every subject
  // when it is empty): where the stored numbers of those subjects begin. With `prefix`, the
  // earliest day of their points labelled with it instead. None when there is no such point.
  std::optional<std::string> firstDay(Metric metric, const std::set<std::string>& subjects,
                                      std::optional<std::string_view> prefix = {}) const;

  // The distinct breakdown labels of `metric`'s points, ascending.
  std::vector<std::string> labels(Metric metric) const;
  // The subjects that have points of `metric` labelled `label`, ascending.
  std::vector<std::string> subjects(Metric metric, std::string_view label) const;
  // Like `daily`, over the points whose breakdown label starts with `prefix` (a complete label
  // is a prefix of itself only: pass `exact` to match it alone).
  std::vector<double> labelled(Metric metric, const std::set<std::string>& subjects,
                               std::string_view prefix, const std::vector<std::string>& days,
                               bool exact = false) const;
  // The latest day on or before `through` with a counted point of `metric` (any subject); with
  // `prefix`, of the points whose breakdown label starts with it instead. Empty when none.
  std::string latestDay(Metric metric, std::string_view through,
                        std::optional<std::string_view> prefix = std::nullopt) const;
  // The sum of `subject`'s points of `metric` labelled exactly `label` on `day`; none when
  // there is no such point.
  std::optional<double> labelledOn(Metric metric, std::string_view subject, std::string_view label,
                                   std::string_view day) const;

  // Whether both hold the same sums of the same days.
  bool operator==(const DailyTotals& other) const;

 private:
  // A group's days in ascending order, each with its sum: the positions from `begin` up to
  // `end` of days_ and values_.
  struct Days {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  // A day asked for: its text and, when it has that form, its number (DayKey::numberOf).
  struct Day;

  std::string dayText(std::int32_t day) const;
  bool before(std::int32_t day, const Day& asked) const;
  bool after(std::int32_t day, const Day& asked) const;
  // The first position of `days` on or after `asked`.
  std::size_t from(const Days& days, const Day& asked) const;
  void addOnDays(const Days& days, const std::vector<std::string>& keys,
                 std::vector<double>& values) const;
  bool sameDays(const Days& mine, const DailyTotals& other, const Days& theirs) const;

  std::map<std::pair<Metric, std::string>, Days> bySubject_;
  std::map<Metric, Days> all_;
  // By metric, label and subject, so one metric's labels (or those with one prefix) are
  // neighbours.
  std::map<std::tuple<Metric, std::string, std::string>, Days, std::less<>> byLabel_;
  // Every group's days, group after group, as the table holds a day (PointTable::Row::day) but
  // for days of another form, which are -(1 + their number in oddDays_); and their sums.
  LentArray<std::int32_t> days_;
  LentArray<double> values_;
  std::vector<std::string> oddDays_;
};

}  // namespace quillmar

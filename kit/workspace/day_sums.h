#pragma once

// The day-by-day sums of a PointTable in the table's own numbers: what DailyTotals is made of,
// in a form the point index can hold, so that a start reads the sums instead of adding the
// points up again. Each group (a metric and subject, a metric alone, or a metric, breakdown
// label and subject) has its days in ascending order, each day once, with the sum of its rows'
// values added in row order. The groups are in ascending order of their numbers.
//
// A value: made from a table by `of`, or read from an index image and checked against its
// table by `checkBounds`; safe to read from any thread.

#include <cstdint>
#include <vector>

#include "kit/workspace/lent_array.h"
#include "kit/workspace/point_table.h"

namespace quillmar {

struct DaySums {
  enum class Kind : std::uint32_t { subject = 0, all = 1, label = 2 };

  // One group and how many of the days that follow the previous groups' days are its own.
  struct Group {
    // The kind shifted left by 4, or'd with the metric.
    std::uint32_t key = 0;
    // The number of the subject's text; 0 for a metric alone.
    std::uint32_t subject = 0;
    // The number of the label's text; 0 unless it is a label's group.
    std::uint32_t label = 0;
    std::uint32_t days = 0;

    static std::uint32_t keyOf(Kind kind, std::uint32_t metric) {
      return std::uint32_t(kind) << 4 | metric;
    }
    Kind kind() const { return Kind(key >> 4); }
    std::uint32_t metric() const { return key & 15; }
    bool operator==(const Group&) const = default;
  };

  std::vector<Group> groups;
  // Per day of every group, group after group: the day as a row holds it, and the sum. Lent by
  // an index image that is mapped, the arrays are read where the image holds them.
  LentArray<std::int32_t> days;
  LentArray<double> values;

  // The sums of the rows of `table` that DailyTotals counts.
  static DaySums of(const PointTable& table);

  // Throws DecodeError unless every number names a text of `table`, every kind, metric and day
  // is one the table's rows can hold, the groups' days add up to the days there are, the groups
  // ascend and each group's days ascend: what keeps every use of the sums inside the table and
  // its lookups sound. Says nothing of whether they are the sums of the table's rows.
  void checkBounds(const PointTable& table) const;

  bool operator==(const DaySums&) const = default;
};

}  // namespace quillmar

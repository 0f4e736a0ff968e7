#pragma once

// One daily value: on `day` the subject had `value` of `metric`, optionally for one slice
// (`breakdown`, e.g. "platform:iOS" or "page:/about") or one named key event.

#include <optional>
#include <string>
#include <string_view>

#include "kit/workspace/metric.h"

namespace quillmar {

struct DataPoint {
  std::string day;  // a day key, "YYYY-MM-DD"
  std::string subject;
  Metric metric = Metric::users;
  std::optional<std::string> breakdown;
  std::optional<std::string> event;
  double value = 0;

  bool operator==(const DataPoint&) const = default;
};

// The identity under which fresh numbers replace stored ones: subject, day and metric.
// Breakdown and event are not part of it, so a new batch for a subject, day and metric
// replaces every stored slice and event of it. Its texts are views: it lives no longer than
// the point it was taken from.
struct PointIdentity {
  std::string_view subject;
  std::string_view day;
  Metric metric = Metric::users;

  static PointIdentity of(const DataPoint& point) {
    return {point.subject, point.day, point.metric};
  }
  bool operator==(const PointIdentity&) const = default;
  struct Hash {
    std::size_t operator()(const PointIdentity& identity) const noexcept;
  };
};

}  // namespace quillmar

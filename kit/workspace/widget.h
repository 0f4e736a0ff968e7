#pragma once

// One chart or number on a dashboard.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/workspace/enum_names.h"
#include "kit/workspace/metric.h"

namespace quillmar {

enum class Kind { number, area, line, stackedArea, stackedBars, ranking, table };

template <>
struct EnumCases<Kind> {
  static constexpr std::array<std::pair<Kind, std::string_view>, 7> table{{
      {Kind::number, "number"},
      {Kind::area, "area"},
      {Kind::line, "line"},
      {Kind::stackedArea, "stackedArea"},
      {Kind::stackedBars, "stackedBars"},
      {Kind::ranking, "ranking"},
      {Kind::table, "table"},
  }};
};

struct Widget {
  std::string id;  // unique within its dashboard
  std::string title;
  Kind kind = Kind::number;
  Metric metric = Metric::users;
  std::vector<std::string> subjects;     // site or app ids; empty means all subjects
  int days = 30;                         // length of its time window in whole days
  std::optional<std::string> breakdown;  // dimension it splits by, e.g. "platform"
  std::optional<std::string> event;      // key-event name, for the key-event metric

  bool operator==(const Widget&) const = default;
};

}  // namespace quillmar

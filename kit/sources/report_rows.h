#pragma once

// The rows of a Google Analytics Data API report answer, read leniently: each object of "rows"
// gives its dimension values as texts and its metric values as numbers, a missing or mistyped
// part reading as empty text, 0 or no entries. Never throws on an odd answer. Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillmar {

struct ReportRow {
  // The "value" of each entry of "dimensionValues", in order; empty text where an entry has no
  // text value (the entry keeps its position).
  std::vector<std::string> dimensions;
  // The "value" of each entry of "metricValues" read as a decimal number; 0 where it is missing,
  // not text, not a number or not finite (a stored point must be a finite number).
  std::vector<double> metrics;

  bool operator==(const ReportRow&) const = default;
};

// Every object of the answer's "rows", in order; none when "rows" is missing or not a list.
std::vector<ReportRow> reportRows(const nlohmann::json& answer);

// The service's date dimension as a day key: eight digits "YYYYMMDD" naming a calendar date
// become "YYYY-MM-DD"; any other value is no day, and nothing.
std::optional<std::string> reportDay(std::string_view value);

}  // namespace quillmar

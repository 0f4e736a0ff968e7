#include "kit/sources/report_rows.h"

#include <charconv>
#include <cmath>

#include "kit/sources/answer_fields.h"

namespace quillmar {
namespace {

// The service sends metric values as decimal texts ("12", "0.53"). Parsing is independent of
// the process locale and must consume the whole text.
double metricNumber(const nlohmann::json& entry) {
  const auto text = entry.is_object() ? stringAt(entry, "value") : std::nullopt;
  if (!text || text->empty()) return 0;
  double value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return 0;
  return value;
}

std::string dimensionText(const nlohmann::json& entry) {
  return entry.is_object() ? stringAt(entry, "value").value_or("") : "";
}

// The entries of `row[key]`, or none when it is missing or not a list.
const nlohmann::json& entriesAt(const nlohmann::json& row, std::string_view key) {
  static const nlohmann::json kNone = nlohmann::json::array();
  const nlohmann::json* list = memberAt(row, key);
  return list && list->is_array() ? *list : kNone;
}

}  // namespace

std::vector<ReportRow> reportRows(const nlohmann::json& answer) {
  std::vector<ReportRow> rows;
  for (const nlohmann::json* row : objectsAt(answer, "rows")) {
    ReportRow& parsed = rows.emplace_back();
    for (const nlohmann::json& entry : entriesAt(*row, "dimensionValues")) {
      parsed.dimensions.push_back(dimensionText(entry));
    }
    for (const nlohmann::json& entry : entriesAt(*row, "metricValues")) {
      parsed.metrics.push_back(metricNumber(entry));
    }
  }
  return rows;
}

std::string reportDay(std::string_view value) {
  // Counted in characters, not bytes, so that a cut never falls inside a UTF-8 sequence.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < value.size() && starts.size() <= 8; ++i) {
    if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  if (starts.size() != 8) return std::string(value);
  std::string day;
  day.append(value.substr(0, starts[4]))
      .append("-")
      .append(value.substr(starts[4], starts[6] - starts[4]))
      .append("-")
      .append(value.substr(starts[6]));
  return day;
}

}  // namespace quillmar

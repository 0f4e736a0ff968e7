#include "kit/agent/period_arguments.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "kit/network/analytics_error.h"

namespace quillmar {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<Comparison, std::string_view>, 3> kComparisonArguments{{
    {Comparison::previous, "previous"},
    {Comparison::previousWeekdays, "previous_weekdays"},
    {Comparison::year, "year"},
}};

// The text under `key`, or nothing when it is missing or blank. Anything else than text is
// refused, as a day or a comparison left out by mistake would quietly change the answer.
std::optional<std::string_view> textArgument(const json& arguments, const char* key,
                                             const std::string& refusal) {
  const auto found = arguments.find(key);
  if (found == arguments.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw AnalyticsError::missing(refusal);
  std::string_view text = found->get_ref<const std::string&>();
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return text;
}

Comparison askedComparison(const json& arguments, Comparison otherwise) {
  const std::string refusal = "compare must be previous, previous_weekdays or year.";
  const std::optional<std::string_view> text = textArgument(arguments, "compare", refusal);
  if (!text) return otherwise;
  for (const auto& [comparison, name] : kComparisonArguments) {
    if (name == *text) return comparison;
  }
  throw AnalyticsError::missing(refusal);
}

}  // namespace

std::optional<DayKey> dayArgument(const json& arguments, const char* key) {
  const std::string refusal =
      std::string(key) + " must be a day written as YYYY-MM-DD, such as 2025-03-01.";
  const std::optional<std::string_view> text = textArgument(arguments, key, refusal);
  if (!text) return std::nullopt;
  if (auto day = DayKey::parse(*text)) return day;
  throw AnalyticsError::missing(refusal);
}

AskedPeriods askedPeriods(const json& arguments, int days, DayKey today, Comparison otherwise) {
  const std::optional<DayKey> start = dayArgument(arguments, "start");
  const std::optional<DayKey> end = dayArgument(arguments, "end");
  const Comparison comparison = askedComparison(arguments, otherwise);

  Period period = Period::lastDays(days, today);
  if (start || end) {
    const std::chrono::sys_days last = end ? end->day() : today.day() - std::chrono::days{1};
    const std::chrono::sys_days first = start ? start->day() : last - std::chrono::days{days - 1};
    try {
      period = Period::between(first, last, today);
    } catch (const std::invalid_argument& error) {
      throw AnalyticsError::missing(error.what());
    }
  }
  return {
      .period = period, .comparison = comparison, .compared = comparedPeriod(period, comparison)};
}

std::string_view comparisonArgument(Comparison comparison) {
  for (const auto& [candidate, name] : kComparisonArguments) {
    if (candidate == comparison) return name;
  }
  return {};
}

json dayArgumentSchema() {
  // A pattern rather than the "date" format, which validators may not know and then refuse.
  return {{"type", "string"}, {"pattern", "^[0-9]{4}-[0-9]{2}-[0-9]{2}$"}};
}

json comparisonArgumentSchema() {
  json names = json::array();
  for (const auto& [comparison, name] : kComparisonArguments) names.push_back(name);
  return {{"type", "string"}, {"enum", std::move(names)}};
}

}  // namespace quillmar

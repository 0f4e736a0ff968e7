#include "kit/agent/tool_arguments.h"

#include <cmath>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "kit/agent/input_limits.h"
#include "kit/network/analytics_error.h"

namespace quillmar {
namespace {

// `text` without the Unicode white space (spaces, tabs, line breaks, U+2028 and the like) at
// either end.
std::string_view trimmed(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = int32_t(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(std::size_t(start), std::size_t(end - start));
}

// Throws when `text` is longer than the argument `key` may be, or holds a character that has
// no place in a name.
void checkText(std::string_view text, const std::string& key) {
  const std::optional<std::size_t> limit = maxArgumentLength(key);
  if (limit && characterCount(text) > *limit) {
    throw AnalyticsError::missing(key + " is longer than " + std::to_string(*limit) +
                                  " characters.");
  }
  if (hasUnsafeCharacter(text)) {
    throw AnalyticsError::missing(key +
                                  " contains a control character or a text-direction control.");
  }
}

}  // namespace

std::optional<std::string> stringArgument(const nlohmann::json& arguments, const std::string& key) {
  const auto found = arguments.find(key);
  if (found == arguments.end() || !found->is_string()) return std::nullopt;
  const std::string_view text = trimmed(found->get_ref<const std::string&>());
  if (text.empty()) return std::nullopt;
  checkText(text, key);
  return std::string(text);
}

std::string requiredArgument(const nlohmann::json& arguments, const std::string& key) {
  if (auto text = stringArgument(arguments, key)) return *text;
  throw AnalyticsError::missing(key + " is required.");
}

std::vector<std::string> subjectArgument(const nlohmann::json& arguments) {
  const auto found = arguments.find("site_ids");
  if (found == arguments.end() || !found->is_array()) return {};
  std::vector<std::string> subjects;
  for (const nlohmann::json& element : *found) {
    if (!element.is_string()) return {};
    checkText(element.get_ref<const std::string&>(), "site_ids");
    subjects.push_back(element.get<std::string>());
  }
  return subjects;
}

double dayCountArgument(const nlohmann::json& arguments) {
  const auto found = arguments.find("days");
  if (found == arguments.end() || !found->is_number()) return 30;
  const double days = found->get<double>();
  return days == std::floor(days) ? days : 30;
}

}  // namespace quillmar

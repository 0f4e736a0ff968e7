#include "kit/changes/checked_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "kit/changes/input_limits.h"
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

}  // namespace

void checkTextAsIs(std::string_view text, const std::string& field) {
  // A form names its field as a person reads it ("Name", "URL"); the limit is the argument's.
  std::string argument = field;
  for (char& c : argument) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  const std::optional<std::size_t> limit = maxArgumentLength(argument);
  if (limit && characterCount(text) > *limit) {
    throw AnalyticsError::missing(field + " is longer than " + std::to_string(*limit) +
                                  " characters.");
  }
  if (hasUnsafeCharacter(text)) {
    throw AnalyticsError::missing(field +
                                  " contains a control character or a text-direction control.");
  }
}

std::optional<std::string> checkedText(std::string_view text, const std::string& field) {
  const std::string_view kept = trimmed(text);
  if (kept.empty()) return std::nullopt;
  checkTextAsIs(kept, field);
  return std::string(kept);
}

std::string requiredText(std::string_view text, const std::string& field) {
  if (auto kept = checkedText(text, field)) return *std::move(kept);
  throw AnalyticsError::missing(field + " is required.");
}

}  // namespace quillmar

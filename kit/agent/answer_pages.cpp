#include "kit/agent/answer_pages.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "kit/network/analytics_error.h"

namespace quillmar {
namespace {

using nlohmann::json;

constexpr std::string_view cursorPrefix = "from:";

std::size_t offsetOf(const std::string& cursor, std::size_t size) {
  std::size_t offset = 0;
  const char* first = cursor.data() + cursorPrefix.size();
  const char* last = cursor.data() + cursor.size();
  const bool read = cursor.starts_with(cursorPrefix) && first != last &&
                    std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }) &&
                    std::from_chars(first, last, offset).ec == std::errc();
  if (!read || offset == 0 || offset > size) {
    throw AnalyticsError::missing("cursor must be a next_cursor an earlier answer gave.");
  }
  return offset;
}

}  // namespace

std::string cursorAt(std::size_t end) {
  return std::string(cursorPrefix) + std::to_string(end);
}

PageSpan pageSpan(std::size_t frame, const std::vector<std::size_t>& entrySizes,
                  const std::optional<std::string>& cursor, std::size_t limit) {
  const std::size_t size = entrySizes.size();
  PageSpan page;
  page.begin = page.end = cursor ? offsetOf(*cursor, size) : 0;
  // The two page fields at their longest, each with the comma before it (the answer holds its
  // list at least): {"next_cursor":…} less its braces, and the same for "remaining".
  constexpr std::size_t longest = std::numeric_limits<std::size_t>::max();
  std::size_t used = frame + json{{"next_cursor", cursorAt(longest)}}.dump().size() - 1 +
                     json{{"remaining", longest}}.dump().size() - 1;
  while (page.end < size) {
    const std::size_t cost = entrySizes[page.end] + (page.end > page.begin ? 1 : 0);  // its comma
    if (page.end > page.begin && used + cost > limit) break;
    used += cost;
    ++page.end;
  }
  return page;
}

const json& cursorField() {
  static const json field = {
      {"type", "string"},
      {"description",
       "The next_cursor of an answer that did not hold everything: asks for the rest."}};
  return field;
}

json withPageFields(json schema) {
  schema["properties"]["next_cursor"] = {
      {"type", "string"},
      {"description",
       "Present when the answer was too long to give whole: call again with this as cursor for "
       "the next page."}};
  schema["properties"]["remaining"] = {
      {"type", "integer"},
      {"minimum", 0},
      {"description", "How many entries come after this page (present on every page)."}};
  return schema;
}

json answerPage(json answer, const std::string& list, const std::optional<std::string>& cursor,
                std::size_t limit) {
  json& entries = answer[list];
  if (!cursor && answer.dump().size() <= limit) return answer;
  json all = std::exchange(entries, json::array());
  std::vector<std::size_t> sizes;
  sizes.reserve(all.size());
  for (const json& entry : all) sizes.push_back(entry.dump().size());
  const PageSpan page = pageSpan(answer.dump().size(), sizes, cursor, limit);
  for (std::size_t i = page.begin; i < page.end; ++i) entries.push_back(std::move(all[i]));
  answer["remaining"] = all.size() - page.end;
  if (page.end < all.size()) answer["next_cursor"] = cursorAt(page.end);
  return answer;
}

}  // namespace quillmar

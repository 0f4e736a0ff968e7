#pragma once

// Answers that fit in what hosts pass on to a model: a tool answer whose text would be longer
// than answerTextLimit bytes is cut to a page of its list (the sites, the rows, the findings),
// and says how many entries remain and which cursor asks for the next page. A call with that
// cursor gets the page after it, and so on to the last, which has no next cursor. An answer
// that fits, asked for without a cursor, stays as it is.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillmar {

// About 20,000 tokens: within what the strictest host keeps of a tool answer.
inline constexpr std::size_t answerTextLimit = 60'000;

// The "cursor" argument of a tool whose answer pages, for its input schema.
const nlohmann::json& cursorField();
// `schema`, the output schema of a tool whose answer pages, with the page's two fields.
nlohmann::json withPageFields(nlohmann::json schema);

// Which entries a page holds: those from `begin` up to, not including, `end`.
struct PageSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The page of a list whose entries' compact texts are `entrySizes` bytes long, in an answer whose
// compact text is `frame` bytes with the list empty: it starts at `cursor` (the start when
// none), holds at least one entry, and as many more as keep the page's text, with its two page
// fields, within `limit` bytes. Throws AnalyticsError::missing for a cursor that no answer gave.
PageSpan pageSpan(std::size_t frame, const std::vector<std::size_t>& entrySizes,
                  const std::optional<std::string>& cursor, std::size_t limit = answerTextLimit);
// The "next_cursor" of a page that ends before entry `end`.
std::string cursorAt(std::size_t end);

// The page of `answer`'s array `list` that starts at `cursor` (the start when none) and whose
// compact text is at most `limit` bytes; it holds at least one entry whatever its size. Throws
// AnalyticsError::missing for a cursor that no answer gave.
nlohmann::json answerPage(nlohmann::json answer, const std::string& list,
                          const std::optional<std::string>& cursor,
                          std::size_t limit = answerTextLimit);

}  // namespace quillmar

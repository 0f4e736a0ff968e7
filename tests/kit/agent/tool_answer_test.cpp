// An answer written in place pages as the same answer built as a tree does (answer_pages.h):
// the same bytes on every page, wherever its list and its page fields fall among its members.

#include "kit/agent/tool_answer.h"

#include <gtest/gtest.h>

#include "support/failure_text.h"

namespace quillmar {
namespace {

using nlohmann::json;

// An answer of `count` entries under `list`, beside "metric" and "period" (which sort before
// "next_cursor" and between the two page fields) and "total" (after both), or alone.
json treeOf(const std::string& list, int count, bool alone) {
  json entries = json::array();
  for (int i = 0; i < count; ++i) entries.push_back({{"n", i}, {"text", std::string(i % 7, 'x')}});
  json answer = json::object();
  if (!alone) answer = {{"metric", "users"}, {"period", {{"days", 3}}}, {"total", 1.5}};
  answer[list] = std::move(entries);
  return answer;
}

void writeTo(ToolAnswer& answer, const json& tree, const std::string& list) {
  answer.clear();
  for (const auto& [key, value] : tree.items()) {
    if (key != list) {
      answer.member(key).value(value);
      continue;
    }
    AnswerJSONWriter& out = answer.beginList(key);
    for (const json& entry : value) {
      out.beginObject();
      out.key("n").integer(entry["n"]);
      out.key("text").string(entry["text"].get<std::string>());
      out.endObject();
      answer.endEntry();
    }
    answer.endList();
  }
}

TEST(ToolAnswer, PagesAsTheTreeDoesWhereverItsListFalls) {
  ToolAnswer answer;  // one for every case, as the server keeps one
  const std::vector<std::pair<std::string, bool>> lists = {
      {"apps", false}, {"notes", false}, {"rows", false}, {"zones", false}, {"rows", true}};
  for (const auto& [list, alone] : lists) {
    for (const int count : {0, 1, 2, 25}) {
      for (const std::size_t limit : {std::size_t(60), std::size_t(200), std::size_t(100'000)}) {
        SCOPED_TRACE(list + (alone ? " alone " : " ") + std::to_string(count) + " " +
                     std::to_string(limit));
        const json tree = treeOf(list, count, alone);
        writeTo(answer, tree, list);
        EXPECT_EQ(answer.whole(), tree.dump());
        std::optional<std::string> cursor;
        int pages = 0;
        do {
          const json page = answerPage(tree, list, cursor, limit);
          const std::string_view text = answer.page(cursor, limit);
          ASSERT_EQ(text, page.dump());
          cursor = page.contains("next_cursor")
                       ? std::optional(page["next_cursor"].get<std::string>())
                       : std::nullopt;
          ASSERT_LT(++pages, 30);
        } while (cursor);
        // A cursor at the end, and one no answer gave.
        const std::string end = "from:" + std::to_string(count);
        if (count > 0) {
          EXPECT_EQ(answer.page(end, limit), answerPage(tree, list, end, limit).dump());
        }
        const std::string bad = "from:" + std::to_string(count + 1);
        EXPECT_EQ(testing::failureText([&] { answer.page(bad, limit); }),
                  testing::failureText([&] { answerPage(tree, list, bad, limit); }));
      }
    }
  }
}

}  // namespace
}  // namespace quillmar

// Every read tool's answer fits in what hosts keep of it, on a workspace of 100 sites and 90
// days: each page's text is at most 60,000 bytes, and the pages together hold exactly the
// entries of the whole answer, in its order.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bench/sample_folder.h"
#include "fakes/memory_keychain.h"
#include "kit/agent/answer_pages.h"
#include "kit/agent/mcp_server.h"
#include "kit/agent/tool.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using nlohmann::json;

class AnswerSizeSession : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  WorkspaceStore store{temp / "workspace", bench::benchmarkClock()};
  testing::MemoryKeychain keychain;
  // An account that can read 3,000 properties, a few of them tracked.
  MCPServer server{store,
                   {},
                   Services(keychain, HttpSession::shared()),
                   {.refresh = [] { return RefreshReport{}; },
                    .discover =
                        [] {
                          std::vector<GoogleAnalytics::Property> found;
                          for (int i = 0; i < 3000; ++i) {
                            found.push_back({.id = std::to_string(500'000'000 + i),
                                             .name = "Property number " + std::to_string(i),
                                             .account = "An account with a long enough name"});
                          }
                          return found;
                        }}};

  void SetUp() override {
    bench::writeSampleWorkspace(store, {.sites = 100, .apps = 4, .days = 90});
  }

  const Tool& tool(const std::string& name) {
    for (const Tool& tool : catalogue()) {
      if (tool.name == name) return tool;
    }
    throw std::runtime_error("no tool " + name);
  }

  json call(const std::string& name, const json& arguments, std::size_t& longest) {
    const json answer =
        *server.handleMessage({{"jsonrpc", "2.0"},
                               {"id", 1},
                               {"method", "tools/call"},
                               {"params", {{"name", name}, {"arguments", arguments}}}});
    const json& result = answer["result"];
    EXPECT_FALSE(result.contains("isError")) << name << ": " << result;
    const std::string& text = result["content"][0]["text"].get_ref<const std::string&>();
    longest = std::max(longest, text.size());
    return result["structuredContent"];
  }
};

TEST_F(AnswerSizeSession, EveryReadToolPagesWithin60KB) {
  const std::vector<std::pair<std::string, json>> calls = {
      {"get_status", json::object()},
      {"list_sites", json::object()},
      {"list_apps", json::object()},
      {"list_dashboards", json::object()},
      {"query_metric", {{"metric", "users"}, {"days", 90}}},
      {"query_metric", {{"metric", "pageViews"}, {"breakdown", "page"}, {"days", 30}}},
      {"query_metric", {{"metric", "appDownloads"}, {"breakdown", "platform"}, {"days", 90}}},
      {"compare_periods", {{"metric", "sessions"}, {"days", 45}}},
      {"what_changed", {{"days", 90}}},
      {"discover_ga4_properties", json::object()},
  };
  std::size_t pagedCalls = 0;
  for (const auto& [name, arguments] : calls) {
    const Tool& called = tool(name);
    ASSERT_FALSE(called.writes) << name;
    json whole = server.callTool(name, arguments);
    std::size_t longest = 0;
    json page = call(name, arguments, longest);
    if (called.pages.empty()) {
      EXPECT_EQ(page, whole) << name;
      EXPECT_LE(longest, answerTextLimit) << name;
      continue;
    }
    json gathered = json::array();
    int pages = 0;
    for (;;) {
      ++pages;
      for (json& entry : page[called.pages]) gathered.push_back(std::move(entry));
      if (!page.contains("next_cursor")) break;
      EXPECT_EQ(page["remaining"], whole[called.pages].size() - gathered.size()) << name;
      json next = arguments;
      next["cursor"] = page["next_cursor"];
      page = call(name, next, longest);
    }
    EXPECT_LE(longest, answerTextLimit) << name;
    EXPECT_EQ(gathered, whole[called.pages]) << name;
    if (pages > 1) ++pagedCalls;
  }
  // The sample is big enough that the long answers do page.
  EXPECT_GE(pagedCalls, 3u);
}

}  // namespace
}  // namespace quillmar

// The resources through the server in both eras: the list and the templates, the summaries as
// a person reads them, completion of the template ids, the refusal of an unknown address, and
// the list-change notifications each era gets after a change.

#include "kit/agent/resources.h"

#include <gtest/gtest.h>

#include "fakes/memory_keychain.h"
#include "kit/agent/mcp_server.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using nlohmann::json;
using namespace std::chrono;

// Today is 12 March 2025: the last 30 days run from 10 February to 11 March.
const sys_days today = sys_days{2025y / 3 / 12};

const json modernMeta = {{"io.modelcontextprotocol/protocolVersion", "2026-07-28"},
                         {"io.modelcontextprotocol/clientCapabilities", json::object()}};

class ResourcesTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  Clock clock = Clock::fixed(today + 15h, Calendar::withZone("UTC"));
  WorkspaceStore store{temp / "workspace", clock};
  testing::MemoryKeychain keychain;
  MCPServer server{store, {}, Services(keychain, HttpSession::shared())};

  void SetUp() override {
    store.update([](Workspace& w) {
      w.sites = {{.id = "blog", .name = "Blog | Notes"},
                 {.id = "old", .name = "Old", .archived = true},
                 {.id = "a b/c", .name = "Odd"}};
      w.apps = {{.id = "1234", .name = "Tide"}};
    });
    // The blog doubles: 50 visitors a day in the 30 days before, 100 in the last 30. The app is
    // new: 7 downloads a day on iPhones, none before.
    std::vector<DataPoint> points;
    for (int back = 1; back <= 60; ++back) {
      const std::string day = DayKey(today - days{back}).text();
      points.push_back({.day = day,
                        .subject = "blog",
                        .metric = Metric::users,
                        .value = back <= 30 ? 100.0 : 50.0});
      if (back <= 30) {
        points.push_back({.day = day,
                          .subject = "1234",
                          .metric = Metric::appDownloads,
                          .breakdown = "platform:iPhone",
                          .value = 7});
      }
    }
    store.merge(points, 400);
  }

  json ask(const std::string& method, json params, bool modern = false, json id = 1) {
    if (modern) params["_meta"] = modernMeta;
    return *server.handleMessage(
        {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  }
  std::string read(const std::string& uri, bool modern = false) {
    const json answer = ask("resources/read", {{"uri", uri}}, modern);
    EXPECT_TRUE(answer.contains("result")) << answer;
    const json& content = answer["result"]["contents"][0];
    EXPECT_EQ(content["uri"], uri);
    EXPECT_EQ(content["mimeType"], "text/markdown");
    return content["text"].get<std::string>();
  }
  std::vector<json> notifications() {
    std::vector<json> sent;
    for (const std::string& text : server.takeNotifications()) sent.push_back(json::parse(text));
    return sent;
  }
  void change() {
    ASSERT_NO_THROW(server.callTool("update_site", {{"site_id", "blog"}, {"name", "Blog"}}));
  }
};

TEST_F(ResourcesTest, ListsThePortfolioThenEveryActiveSiteAndApp) {
  for (bool modern : {false, true}) {
    const json answer = ask("resources/list", json::object(), modern);
    std::vector<std::string> uris;
    for (const json& resource : answer["result"]["resources"]) {
      uris.push_back(resource["uri"]);
      EXPECT_EQ(resource["mimeType"], "text/markdown");
    }
    EXPECT_EQ(uris, (std::vector<std::string>{
                        "quillmar://portfolio/summary", "quillmar://site/blog/summary",
                        "quillmar://site/a%20b%2Fc/summary", "quillmar://app/1234/summary"}));
    EXPECT_EQ(answer["result"]["resources"][1]["title"], "Blog | Notes");
    EXPECT_EQ(answer["result"].contains("ttlMs"), modern);
  }
  const json templates = ask("resources/templates/list", json::object(), true)["result"];
  ASSERT_EQ(templates["resourceTemplates"].size(), 2u);
  EXPECT_EQ(templates["resourceTemplates"][0]["uriTemplate"], "quillmar://site/{site_id}/summary");
  EXPECT_EQ(templates["resourceTemplates"][1]["uriTemplate"], "quillmar://app/{app_id}/summary");
  EXPECT_EQ(templates["resultType"], "complete");
}

TEST_F(ResourcesTest, SummariesShowTheLast30DaysAndTheirChange) {
  const std::string portfolio = read("quillmar://portfolio/summary");
  EXPECT_NE(portfolio.find("(2025-02-10 to 2025-03-11)"), std::string::npos) << portfolio;
  // A bar in a name would end the table cell.
  EXPECT_NE(portfolio.find("| Blog \\| Notes (`blog`) | 3,000 (+100%) |"), std::string::npos)
      << portfolio;
  EXPECT_NE(portfolio.find("| Tide (`1234`) | 210 (new) |"), std::string::npos) << portfolio;
  EXPECT_EQ(portfolio.find("Old"), std::string::npos) << portfolio;

  const std::string site = read("quillmar://site/blog/summary", true);
  EXPECT_NE(site.find("# Blog | Notes"), std::string::npos) << site;
  EXPECT_EQ(site.find("Tide"), std::string::npos) << site;
  // An archived site is still readable by its address, and says so.
  EXPECT_NE(read("quillmar://site/old/summary").find("archived"), std::string::npos);
  EXPECT_NE(read("quillmar://site/a%20b%2Fc/summary").find("# Odd"), std::string::npos);
  EXPECT_NE(read("quillmar://app/1234/summary").find("| Tide (`1234`) | 210 (new) |"),
            std::string::npos);
}

TEST_F(ResourcesTest, AChangeAgainstDaysBeforeTheStoredNumbersIsNotShown) {
  // Odd's numbers begin 40 days back: its compared 30 days hold only their last 10. A change
  // of +200% would compare a month with a third of one.
  std::vector<DataPoint> points;
  for (int back = 1; back <= 40; ++back) {
    points.push_back({.day = DayKey(today - days{back}).text(),
                      .subject = "a b/c",
                      .metric = Metric::users,
                      .value = 10});
  }
  store.merge(points, 400);
  EXPECT_NE(read("quillmar://site/a%20b%2Fc/summary").find("| Odd (`a b/c`) | 300 (new) |"),
            std::string::npos)
      << read("quillmar://site/a%20b%2Fc/summary");
}

TEST_F(ResourcesTest, AnUnknownAddressIsInvalidParamsInBothEras) {
  for (const std::string uri :
       {"quillmar://site/nope/summary", "quillmar://site/a b/c/summary",
        "quillmar://app/blog/summary", "quillmar://portfolio", "file:///etc/passwd", ""}) {
    for (bool modern : {false, true}) {
      const json answer = ask("resources/read", {{"uri", uri}}, modern);
      EXPECT_EQ(
          answer["error"],
          json({{"code", -32602}, {"message", "Resource not found"}, {"data", {{"uri", uri}}}}))
          << uri;
    }
  }
  EXPECT_EQ(ask("resources/read", {{"uri", 5}})["error"]["message"], "uri must be a string.");
}

TEST_F(ResourcesTest, CompletesTheTemplateIds) {
  auto complete = [&](const std::string& uriTemplate, const std::string& variable,
                      const std::string& typed, bool modern = false) {
    return ask("completion/complete",
               {{"ref", {{"type", "ref/resource"}, {"uri", uriTemplate}}},
                {"argument", {{"name", variable}, {"value", typed}}}},
               modern);
  };
  EXPECT_EQ(complete("quillmar://site/{site_id}/summary", "site_id", "")["result"]["completion"],
            json::parse(R"({"values":["blog","a b/c"],"total":2,"hasMore":false})"));
  EXPECT_EQ(complete("quillmar://app/{app_id}/summary", "app_id", "12",
                     true)["result"]["completion"]["values"],
            json::array({"1234"}));
  EXPECT_EQ(complete("quillmar://site/{site_id}/summary", "app_id", "")["error"]["code"], -32602);
  EXPECT_EQ(complete("quillmar://portfolio/summary", "site_id", "")["error"]["code"], -32602);
}

TEST_F(ResourcesTest, ALegacySessionHearsOfChangesOnceItHasInitialized) {
  change();
  EXPECT_TRUE(notifications().empty());  // no session yet: nobody to tell
  ask("initialize", {{"protocolVersion", "2025-11-25"}});
  EXPECT_TRUE(notifications().empty());
  ask("tools/call", {{"name", "list_sites"}});
  EXPECT_TRUE(notifications().empty());  // reading changes nothing
  change();
  EXPECT_EQ(notifications(),
            std::vector<json>{json::parse(
                R"({"jsonrpc":"2.0","method":"notifications/resources/list_changed"})")});
}

TEST_F(ResourcesTest, AModernClientHearsOfChangesOnTheStreamItOpened) {
  const std::string key = "io.modelcontextprotocol/subscriptionId";
  // A stream is never answered while it is open: its acknowledgement says what it will carry.
  EXPECT_FALSE(server.handleMessage(
      {{"jsonrpc", "2.0"},
       {"id", "listen:1"},
       {"method", "subscriptions/listen"},
       {"params",
        {{"_meta", modernMeta},
         {"notifications", {{"resourcesListChanged", true}, {"toolsListChanged", true}}}}}}));
  EXPECT_FALSE(server.handleMessage(
      {{"jsonrpc", "2.0"},
       {"id", 2},
       {"method", "subscriptions/listen"},
       {"params", {{"_meta", modernMeta}, {"notifications", {{"promptsListChanged", true}}}}}}));
  EXPECT_EQ(
      notifications(),
      (std::vector<json>{
          {{"jsonrpc", "2.0"},
           {"method", "notifications/subscriptions/acknowledged"},
           {"params",
            {{"notifications", {{"resourcesListChanged", true}}}, {"_meta", {{key, "listen:1"}}}}}},
          {{"jsonrpc", "2.0"},
           {"method", "notifications/subscriptions/acknowledged"},
           {"params", {{"notifications", json::object()}, {"_meta", {{key, 2}}}}}},
      }));

  change();
  EXPECT_EQ(notifications(), (std::vector<json>{{{"jsonrpc", "2.0"},
                                                 {"method", "notifications/resources/list_changed"},
                                                 {"params", {{"_meta", {{key, "listen:1"}}}}}}}));

  server.handleMessage({{"jsonrpc", "2.0"},
                        {"method", "notifications/cancelled"},
                        {"params", {{"requestId", "listen:1"}}}});
  change();
  EXPECT_TRUE(notifications().empty());
}

}  // namespace
}  // namespace quillmar

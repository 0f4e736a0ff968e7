// The read tools and the checks every tool call passes, through MCPServer::callTool on a
// workspace whose "today" is fixed at 15 March 2025.

#include <gtest/gtest.h>

#include "fakes/memory_keychain.h"
#include "kit/agent/mcp_server.h"
#include "kit/agent/tool.h"
#include "kit/network/analytics_error.h"
#include "support/failure_text.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using nlohmann::json;
using namespace std::chrono;
using Item = Keychain::Item;

DataPoint point(std::string day, std::string subject, Metric metric, double value,
                std::optional<std::string> breakdown = {}, std::optional<std::string> event = {}) {
  return {std::move(day),       std::move(subject), metric,
          std::move(breakdown), std::move(event),   value};
}

class ToolCallTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  WorkspaceStore store{temp / "workspace", Clock::fixed(sys_days{year{2025} / 3 / 15} + hours{10},
                                                        Calendar::withZone("UTC"))};
  testing::MemoryKeychain keychain;
  MCPServer server{store, {}, Services(keychain, HttpSession::shared())};

  void SetUp() override {
    store.update([](Workspace& w) {
      w.sites = {{.id = "blog",
                  .name = "Blog",
                  .url = Url::parse("https://blog.example"),
                  .ga4PropertyID = "111"},
                 {.id = "shop", .name = "Shop", .colorIndex = 1},
                 {.id = "old", .name = "Old", .colorIndex = 2, .archived = true}};
      w.apps = {{.id = "123", .name = "Tide", .siteID = "blog"}, {.id = "456", .name = "Other"}};
    });
  }

  json call(const std::string& name, const json& arguments = json::object()) {
    return server.callTool(name, arguments);
  }

  std::string failure(const std::string& name, const json& arguments = json::object()) {
    return testing::failureText([&] { call(name, arguments); });
  }
};

TEST_F(ToolCallTest, StatusCountsActiveSitesAndStoredCredentials) {
  EXPECT_EQ(call("get_status"), json::parse(R"({"sites":2,"apps":2,"dashboards":1,"latest_day":null,
    "breakdown_points":{"page":0,"platform":0,"channel":0,"source":0,"country":0,"query":0},
    "google_signed_in":false,"app_store_connect_key":false,"agents_can_write":true,"agents_can_set_keys":false})"));

  store.merge({point("2025-03-12", "blog", Metric::users, 1),
               point("2025-03-14", "123", Metric::rating, 4.5, "average"),
               point("2025-03-13", "shop", Metric::users, 1),
               point("2025-03-13", "shop", Metric::sessions, 3, "source:google"),
               point("2025-03-13", "shop", Metric::sessions, 1, "source:(other)"),
               point("2025-03-13", "shop", Metric::users, 2, "country:DE"),
               point("2025-03-13", "shop", Metric::pageViews, 5, "page:/")},
              400);
  keychain.save("token", Item::googleRefreshToken);
  for (Item item : {Item::appStoreKeyID, Item::appStoreIssuerID, Item::appStorePrivateKey})
    keychain.save("x", item);
  json status = call("get_status");
  EXPECT_EQ(status["latest_day"], "2025-03-14");
  EXPECT_EQ(status["breakdown_points"], json::parse(R"({"page":1,"platform":0,"channel":0,
    "source":2,"country":1,"query":0})"));
  EXPECT_EQ(status["google_signed_in"], true);
  EXPECT_EQ(status["app_store_connect_key"], false);  // the vendor number is missing
  keychain.save("", Item::appStoreVendorNumber);      // an empty value is still stored
  EXPECT_EQ(call("get_status")["app_store_connect_key"], true);
}

TEST_F(ToolCallTest, ListsShowEverySiteAppAndDashboard) {
  EXPECT_EQ(call("list_sites"), json::parse(R"({"sites":[
    {"id":"blog","name":"Blog","ga4_property_id":"111","url":"https://blog.example","archived":false},
    {"id":"shop","name":"Shop","ga4_property_id":null,"url":null,"archived":false},
    {"id":"old","name":"Old","ga4_property_id":null,"url":null,"archived":true}]})"));
  EXPECT_EQ(call("list_apps"),
            json::parse(R"({"apps":[{"apple_id":"123","name":"Tide","site_id":"blog"},
    {"apple_id":"456","name":"Other","site_id":null}]})"));
  const json dashboards = call("list_dashboards")["dashboards"];
  ASSERT_EQ(dashboards.size(), 1u);
  EXPECT_EQ(dashboards[0]["widgets"][1],
            json::parse(R"({"breakdown":"platform","days":30,"id":"downloads",
    "kind":"stackedBars","metric":"appDownloads","subjects":[],"title":"App Store downloads"})"));
  EXPECT_FALSE(dashboards[0]["widgets"][0].contains("breakdown"));
}

TEST_F(ToolCallTest, QueryMetricFiltersWindowSubjectsEventsAndSlices) {
  store.merge(
      {point("2025-03-14", "shop", Metric::pageViews, 5),
       point("2025-03-15", "blog", Metric::pageViews, 99),  // today: never shown
       point("2025-03-07", "blog", Metric::pageViews, 98),  // 8 days ago: outside a 7-day window
       point("2025-03-08", "blog", Metric::pageViews, 7),
       point("2025-03-14", "blog", Metric::pageViews, 8),
       point("2025-03-14", "blog", Metric::pageViews, 3, "page:/blog"),
       point("2025-03-14", "blog", Metric::pageViews, 2, "pages"),
       point("2025-03-14", "blog", Metric::pageViews, 6, "source:google"),
       point("2025-03-13", "blog", Metric::keyEvent, 1, std::nullopt, "newsletter_click"),
       point("2025-03-13", "blog", Metric::keyEvent, 4, std::nullopt, "purchase")},
      400);
  EXPECT_EQ(call("query_metric", {{"metric", "pageViews"}, {"days", 7}}),
            json::parse(R"({"metric":"pageViews","days":7,"rows":[
    {"day":"2025-03-08","subject":"blog","breakdown":null,"value":7},
    {"day":"2025-03-14","subject":"blog","breakdown":null,"value":8},
    {"day":"2025-03-14","subject":"shop","breakdown":null,"value":5}],
    "period":{"first":"2025-03-08","last":"2025-03-14","days":7,"days_without_numbers":0}})"));
  EXPECT_EQ(
      call("query_metric", {{"metric", "pageViews"}, {"breakdown", "page"}})["rows"],
      json::parse(R"([{"day":"2025-03-14","subject":"blog","breakdown":"page:/blog","value":3}])"));
  EXPECT_EQ(
      call("query_metric", {{"metric", "pageViews"}, {"breakdown", "source"}})["rows"],
      json::parse(
          R"([{"day":"2025-03-14","subject":"blog","breakdown":"source:google","value":6}])"));
  EXPECT_EQ(call("query_metric", {{"metric", "pageViews"}, {"breakdown", "country"}})["rows"],
            json::array());
  for (const char* unknown : {"pag", "page:", "referrer"})
    EXPECT_EQ(failure("query_metric", {{"metric", "pageViews"}, {"breakdown", unknown}}),
              "Unknown breakdown.")
        << unknown;
  EXPECT_EQ(call("query_metric", {{"metric", "pageViews"}, {"site_ids", {"shop"}}})["rows"].size(),
            1u);
  EXPECT_EQ(
      call("query_metric", {{"metric", "pageViews"}, {"site_ids", json::array()}})["rows"].size(),
      4u);
  EXPECT_EQ(call("query_metric", {{"metric", "keyEvent"}, {"event", "newsletter_click"}})["rows"],
            json::parse(R"([{"day":"2025-03-13","subject":"blog","breakdown":null,"value":1}])"));
  EXPECT_EQ(call("query_metric", {{"metric", "keyEvent"}})["rows"].size(), 2u);
  EXPECT_EQ(call("query_metric", {{"metric", "users"}})["rows"], json::array());
}

TEST_F(ToolCallTest, QueryMetricReadsSearchQueries) {
  store.merge({point("2025-03-12", "blog", Metric::searchClicks, 4, "query:quillmar"),
               point("2025-03-12", "blog", Metric::searchPosition, 1.5, "query:quillmar"),
               point("2025-03-12", "blog", Metric::searchPosition, 7.25, "query:(other)")},
              400);
  EXPECT_EQ(call("query_metric", {{"metric", "searchPosition"}, {"breakdown", "query"}})["rows"],
            json::parse(R"j([
    {"day":"2025-03-12","subject":"blog","breakdown":"query:quillmar","value":1.5},
    {"day":"2025-03-12","subject":"blog","breakdown":"query:(other)","value":7.25}])j"));
}

TEST_F(ToolCallTest, ProceedsAreReadInTheCurrenciesTheyWerePaidIn) {
  store.merge({point("2025-03-12", "123", Metric::proceeds, 7.5, "currency:EUR"),
               point("2025-03-12", "123", Metric::proceeds, 4, "currency:JPY")},
              400);
  EXPECT_EQ(call("query_metric", {{"metric", "proceeds"}, {"breakdown", "currency"}})["rows"],
            json::parse(R"j([
    {"day":"2025-03-12","subject":"123","breakdown":"currency:EUR","value":7.5},
    {"day":"2025-03-12","subject":"123","breakdown":"currency:JPY","value":4}])j"));
  // A sum of euros and yen would be no sum: both tools say how to ask instead of "no numbers".
  const std::string ask =
      "Proceeds are kept in each currency Apple paid them in: read them with query_metric and "
      "breakdown \"currency\".";
  EXPECT_EQ(failure("query_metric", {{"metric", "proceeds"}}), ask);
  EXPECT_EQ(failure("query_metric", {{"metric", "proceeds"}, {"breakdown", "platform"}}), ask);
  EXPECT_EQ(failure("compare_periods", {{"metric", "proceeds"}, {"app_ids", {"123"}}}), ask);
}

TEST_F(ToolCallTest, ComparePeriodsRoundsHalvesAwayFromZero) {
  std::vector<DataPoint> points;
  // Each site's numbers begin with the compared week (a source stores zeros too), so every
  // change is one against days with numbers.
  auto add = [&](const std::string& subject, double current, double previous) {
    points.push_back(point("2025-03-14", subject, Metric::users, current));
    points.push_back(point("2025-03-07", subject, Metric::users, previous));
    points.push_back(point("2025-03-01", subject, Metric::users, 0));
  };
  add("a-steady", 70, 70);
  add("b-down", 150, 200);
  add("c-third", 4, 3);
  add("d-half-up", 9, 8);
  add("e-half-down", 7, 8);
  add("f-new", 5, 0);
  points.push_back(point("2024-12-01", "g-stale", Metric::users, 3));  // outside both windows
  points.push_back(point("2025-03-14", "h-slices", Metric::appDownloads, 3, "platform:iOS"));
  store.merge(points, 400);

  const json result = call("compare_periods", {{"metric", "users"}, {"days", 7}});
  EXPECT_EQ(result["days"], 7);
  EXPECT_EQ(result["rows"], json::parse(R"([
    {"subject":"a-steady","current":70,"previous":70,"change_percent":0},
    {"subject":"b-down","current":150,"previous":200,"change_percent":-25},
    {"subject":"c-third","current":4,"previous":3,"change_percent":33},
    {"subject":"d-half-up","current":9,"previous":8,"change_percent":13},
    {"subject":"e-half-down","current":7,"previous":8,"change_percent":-13},
    {"subject":"f-new","current":5,"previous":0,"change_percent":null},
    {"subject":"g-stale","current":0,"previous":0,"change_percent":null}])"));
  EXPECT_EQ(call("compare_periods", {{"metric", "appDownloads"}})["rows"], json::array());
  EXPECT_EQ(
      call("compare_periods", {{"metric", "users"}, {"days", 7}, {"site_ids", {"c-third"}}})["rows"]
          .size(),
      1u);
}

TEST_F(ToolCallTest, QueryMetricReadsAnyPeriodAndTheOneItIsComparedWith) {
  store.merge(
      {point("2024-03-02", "blog", Metric::users, 5), point("2025-01-31", "blog", Metric::users, 4),
       point("2025-02-01", "blog", Metric::users, 3), point("2025-02-28", "blog", Metric::users, 2),
       point("2025-03-01", "blog", Metric::users, 1)},
      400);
  const json february = {{"metric", "users"}, {"start", "2025-02-01"}, {"end", "2025-02-28"}};
  EXPECT_EQ(call("query_metric", february), json::parse(R"({"metric":"users","days":28,"rows":[
    {"day":"2025-02-01","subject":"blog","breakdown":null,"value":3},
    {"day":"2025-02-28","subject":"blog","breakdown":null,"value":2}],
    "period":{"first":"2025-02-01","last":"2025-02-28","days":28,"days_without_numbers":0}})"));

  json withPrevious = february;
  withPrevious["compare"] = "previous";
  const json previous = call("query_metric", withPrevious);
  EXPECT_EQ(previous["compare"], "previous");
  EXPECT_EQ(previous["compared_period"], json::parse(R"(
    {"first":"2025-01-04","last":"2025-01-31","days":28,"days_without_numbers":0})"));
  EXPECT_EQ(previous["compared_rows"], json::parse(R"([
    {"day":"2025-01-31","subject":"blog","breakdown":null,"value":4}])"));
  EXPECT_FALSE(previous.contains("notes"));

  // A year before, February reaches back to days the workspace has no numbers of.
  json withYear = february;
  withYear["compare"] = "year";
  const json year = call("query_metric", withYear);
  EXPECT_EQ(year["compared_period"], json::parse(R"(
    {"first":"2024-02-03","last":"2024-03-01","days":28,"days_without_numbers":28})"));
  EXPECT_EQ(year["compared_rows"], json::array());
  EXPECT_EQ(year["notes"], json({"No numbers before 2024-03-02: the compared period from "
                                 "2024-02-03 to 2024-03-01 has none."}));

  // One end alone: from the start to yesterday; the day count ending with the end.
  EXPECT_EQ(call("query_metric", {{"metric", "users"}, {"start", "2025-03-01"}})["period"],
            json::parse(R"({"first":"2025-03-01","last":"2025-03-14","days":14,
              "days_without_numbers":0})"));
  const json lastWeekOfFebruary =
      call("query_metric", {{"metric", "users"}, {"end", "2025-02-28"}, {"days", 7}});
  EXPECT_EQ(lastWeekOfFebruary["period"]["first"], "2025-02-22");
  EXPECT_EQ(lastWeekOfFebruary["rows"].size(), 1u);
  // Blank ends count as missing: the day count alone, as before.
  const json lastWeek =
      call("query_metric", {{"metric", "users"}, {"start", " "}, {"end", ""}, {"days", 7}});
  EXPECT_EQ(lastWeek["period"]["first"], "2025-03-08");
  EXPECT_FALSE(lastWeek.contains("compared_period"));

  // Earlier than every stored number: said so, part by part.
  const json longAgo =
      call("query_metric", {{"metric", "users"}, {"start", "2024-02-01"}, {"end", "2024-03-31"}});
  EXPECT_EQ(longAgo["period"]["days_without_numbers"], 30);
  EXPECT_EQ(longAgo["notes"], json({"No numbers before 2024-03-02: 30 of the 60 days of the "
                                    "period from 2024-02-01 to 2024-03-31 have none."}));
  EXPECT_EQ(call("query_metric", {{"metric", "sessions"}, {"days", 7}})["notes"],
            json({"No numbers are stored for the period from 2025-03-08 to 2025-03-14."}));
}

TEST_F(ToolCallTest, PeriodsThatCannotBeReadAreRefusedWithTheReason) {
  struct Case {
    json arguments;
    std::string_view error;
  };
  const std::string badStart = "start must be a day written as YYYY-MM-DD, such as 2025-03-01.";
  const std::string badCompare = "compare must be previous, previous_weekdays or year.";
  const Case cases[] = {
      {{{"start", "2025-3-1"}}, badStart},
      {{{"start", 20250301}}, badStart},
      {{{"start", "2025-02-30"}}, badStart},
      {{{"end", "yesterday"}}, "end must be a day written as YYYY-MM-DD, such as 2025-03-01."},
      {{{"end", "2025-03-15"}}, "The last day must be yesterday or earlier."},
      {{{"start", "2025-03-10"}, {"end", "2025-03-09"}}, "The first day is after the last day."},
      {{{"start", "1969-12-31"}, {"end", "1970-01-31"}},
       "The first day must be 1970-01-01 or later."},
      {{{"start", "2000-01-01"}}, "A period can be at most 3660 days long."},
      {{{"end", "0000-01-05"}}, "The first day must be 1970-01-01 or later."},
      {{{"compare", "Year"}}, badCompare},
      {{{"compare", "none"}}, badCompare},
      {{{"compare", true}}, badCompare},
  };
  for (const std::string tool : {"query_metric", "compare_periods"}) {
    for (const Case& c : cases) {
      json arguments = c.arguments;
      arguments["metric"] = "users";
      EXPECT_EQ(failure(tool, arguments), c.error) << tool << " " << c.arguments;
    }
  }
}

TEST_F(ToolCallTest, ComparePeriodsSaysWhoseNumbersBeginInsideThePeriods) {
  std::vector<DataPoint> points;
  for (const auto& [subject, first] :
       {std::pair("blog", "2025-01-01"), std::pair("new", "2025-02-20"),
        std::pair("newer", "2025-03-05")}) {
    for (DayKey day = *DayKey::parse(first); day < *DayKey::parse("2025-03-15");
         day = day + days{1})
      points.push_back(point(day.text(), subject, Metric::users, 1));
  }
  store.merge(points, 400);

  // Two weeks against the two weeks before, on the same weekdays. A change is given only where
  // the compared days all have numbers; the notes say where they do not.
  const json result = call("compare_periods", {{"metric", "users"},
                                               {"start", "2025-03-01"},
                                               {"end", "2025-03-14"},
                                               {"compare", "previous_weekdays"}});
  EXPECT_EQ(result["days"], 14);
  EXPECT_EQ(result["compare"], "previous_weekdays");
  EXPECT_EQ(result["period"], json::parse(R"(
    {"first":"2025-03-01","last":"2025-03-14","days":14,"days_without_numbers":0})"));
  EXPECT_EQ(result["compared_period"], json::parse(R"(
    {"first":"2025-02-15","last":"2025-02-28","days":14,"days_without_numbers":0})"));
  EXPECT_EQ(result["rows"], json::parse(R"([
    {"subject":"blog","current":14,"previous":14,"change_percent":0},
    {"subject":"new","current":14,"previous":9,"change_percent":null},
    {"subject":"newer","current":10,"previous":0,"change_percent":null}])"));
  EXPECT_EQ(result["notes"],
            json({"No numbers of new before 2025-02-20: 5 of the 14 days of the compared period "
                  "from 2025-02-15 to 2025-02-28 have none.",
                  "No numbers of newer before 2025-03-05: 4 of the 14 days of the period from "
                  "2025-03-01 to 2025-03-14 have none.",
                  "No numbers of newer before 2025-03-05: the compared period from 2025-02-15 to "
                  "2025-02-28 has none."}));

  // The day count alone still compares the last days with as many before them.
  const json lastWeek =
      call("compare_periods", {{"metric", "users"}, {"days", 7}, {"site_ids", {"newer"}}});
  EXPECT_EQ(lastWeek["period"]["first"], "2025-03-08");
  EXPECT_EQ(lastWeek["compared_period"], json::parse(R"(
    {"first":"2025-03-01","last":"2025-03-07","days":7,"days_without_numbers":4})"));
  EXPECT_EQ(lastWeek["rows"], json::parse(R"([
    {"subject":"newer","current":7,"previous":3,"change_percent":null}])"));
}

TEST_F(ToolCallTest, ComparePeriodsCountsTheAppsItIsGivenOverTheirPlatforms) {
  store.merge({point("2025-03-10", "123", Metric::appDownloads, 5, "platform:iPhone"),
               point("2025-03-10", "123", Metric::appDownloads, 2, "platform:iPad"),
               point("2025-03-02", "123", Metric::appDownloads, 4, "platform:iPhone"),
               point("2025-03-10", "456", Metric::appDownloads, 9, "platform:iPhone"),
               point("2025-03-10", "blog", Metric::users, 3)},
              400);
  const json result =
      call("compare_periods", {{"metric", "appDownloads"}, {"days", 7}, {"app_ids", {"123"}}});
  EXPECT_EQ(result["rows"], json::parse(R"([
    {"subject":"123","current":7,"previous":4,"change_percent":null}])"));
  // The app's numbers begin on 2 March, so no change is given against the week before.
  EXPECT_EQ(result["period"]["days_without_numbers"], 0);
  EXPECT_EQ(result["compared_period"]["days_without_numbers"], 1);
  EXPECT_EQ(result["notes"], json({"No numbers of 123 before 2025-03-02: 1 of the 7 days of the "
                                   "compared period from 2025-03-01 to 2025-03-07 has none."}));
  // Named as sites, or not named, apps have no daily totals to compare.
  EXPECT_EQ(call("compare_periods", {{"metric", "appDownloads"}, {"site_ids", {"123"}}})["rows"],
            json::array());
  EXPECT_EQ(call("compare_periods", {{"metric", "appDownloads"}})["rows"], json::array());
  // Sites and apps together.
  EXPECT_EQ(call("compare_periods",
                 {{"metric", "users"}, {"site_ids", {"blog"}}, {"app_ids", {"123"}}})["rows"]
                .size(),
            1u);
}

TEST_F(ToolCallTest, MetricAndDayCountFailures) {
  EXPECT_EQ(failure("query_metric", {{"metric", "Users"}}), "Unknown metric.");
  EXPECT_EQ(failure("compare_periods", {{"metric", " "}}), "metric is required.");
  EXPECT_EQ(failure("query_metric"), "metric is required.");
  for (const json& days : {json(0), json(-2), json(401), json(1e300)}) {
    EXPECT_EQ(failure("query_metric", {{"metric", "users"}, {"days", days}}),
              "days must be a whole number from 1 to 400.")
        << days;
  }
  EXPECT_EQ(call("query_metric", {{"metric", "users"}, {"days", 400}})["days"], 400);
  EXPECT_EQ(call("query_metric", {{"metric", "users"}, {"days", 7.5}})["days"], 30);
  EXPECT_NO_THROW(call("get_status", {{"days", 0}}));  // a tool without a day count ignores it
}

TEST_F(ToolCallTest, PermissionGatesComeBeforeArguments) {
  const std::string makeChanges = "Turn on “Let agents make changes” in Settings → Agents.";
  const std::string setKeys = "Turn on “Let agents set keys” in Settings → Agents.";
  EXPECT_EQ(failure("set_app_store_key"), setKeys);
  store.update([](Workspace& w) { w.settings.agentsCanWrite = false; });
  for (const Tool& tool : catalogue()) {
    if (tool.writes) {
      EXPECT_EQ(failure(tool.name), makeChanges) << tool.name;
    }
  }
  EXPECT_NO_THROW(call("list_sites"));
  store.update([](Workspace& w) {
    w.settings.agentsCanWrite = true;
    w.settings.agentsCanSetKeys = true;
  });
  EXPECT_EQ(failure("add_site"), "name is required.");
}

TEST_F(ToolCallTest, UnreadableWorkspaceFailsKnownToolsOnly) {
  testing::writeText(store.folder() / "workspace.json", "{");
  EXPECT_EQ(failure("Get_Status"), "Unknown tool Get_Status.");
  EXPECT_EQ(failure(""), "Unknown tool .");
  EXPECT_EQ(failure("list_sites").rfind("Could not read ", 0), 0u);
}

TEST_F(ToolCallTest, ResultTextIsTheStructuredContentWithSortedKeys) {
  const auto answer =
      server.handleLine(R"({"id":1,"method":"tools/call","params":{"name":"list_sites"}})");
  ASSERT_TRUE(answer);
  const json result = json::parse(*answer)["result"];
  EXPECT_FALSE(result.contains("isError"));
  const std::string text = result["content"][0]["text"];
  EXPECT_EQ(json::parse(text), result["structuredContent"]);
  EXPECT_EQ(text.find(R"({"sites":[{"archived":false,"ga4_property_id":"111","id":"blog")"), 0u);
}

// An answer that fits comes whole; asked for by cursor it is a page that says what remains; a
// cursor no answer gave fails the call like any bad argument.
TEST_F(ToolCallTest, ACursorAsksForAPage) {
  const auto result = [&](const json& arguments) {
    return server
        .handleMessage({{"jsonrpc", "2.0"},
                        {"id", 1},
                        {"method", "tools/call"},
                        {"params", {{"name", "list_sites"}, {"arguments", arguments}}}})
        .value()["result"];
  };
  EXPECT_FALSE(result(json::object())["structuredContent"].contains("remaining"));
  const json rest = result({{"cursor", "from:2"}})["structuredContent"];
  EXPECT_EQ(rest["sites"].size(), 1u);
  EXPECT_EQ(rest["sites"][0]["id"], "old");
  EXPECT_EQ(rest["remaining"], 0);
  EXPECT_FALSE(rest.contains("next_cursor"));
  const json refused = result({{"cursor", "from:9"}});
  EXPECT_EQ(refused["isError"], true);
  EXPECT_EQ(refused["content"][0]["text"], "cursor must be a next_cursor an earlier answer gave.");
}

}  // namespace
}  // namespace quillmar

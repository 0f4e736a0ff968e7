#include "kit/agent/tool.h"

#include <gtest/gtest.h>

#include "kit/agent/tool_arguments.h"
#include "kit/network/analytics_error.h"

namespace quillmar {
namespace {

using nlohmann::json;

const Tool& find(const std::string& name) {
  for (const Tool& tool : catalogue()) {
    if (tool.name == name) return tool;
  }
  throw std::out_of_range(name);
}

TEST(Catalogue, EveryToolInOrderWithItsFlags) {
  std::vector<std::string> names;
  std::string flags;
  for (const Tool& tool : catalogue()) {
    names.push_back(tool.name);
    flags += std::string(tool.writes ? "W" : "-") + (tool.network ? "N" : "-") +
             (tool.credentials ? "C" : "-") + " ";
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "get_status",      "list_sites",       "list_apps",
                       "list_dashboards", "query_metric",     "compare_periods",
                       "what_changed",    "list_reviews",     "discover_ga4_properties",
                       "add_site",        "update_site",      "archive_site",
                       "add_app",         "create_dashboard", "add_widget",
                       "remove_widget",   "refresh_all",      "set_app_store_key",
                       "add_note",        "list_notes",       "remove_note"}));
  EXPECT_EQ(flags,
            "--- --- --- --- --- --- --- --- -N- W-- W-- W-- W-- W-- W-- W-- WN- W-C W-- --- W-- ");
}

// The entry without its output schema, which OutputSchemas looks at.
json withoutOutput(json entry) {
  entry.erase("outputSchema");
  return entry;
}

TEST(Catalogue, EntriesCarrySchemaAndHints) {
  EXPECT_EQ(
      withoutOutput(toolEntry(find("get_status"))),
      json::parse(
          R"({"name":"get_status","description":"Which accounts are connected, how many sites, apps and dashboards exist, and when data was last refreshed. Call this first.",
              "inputSchema":{"type":"object","properties":{},"required":[],"additionalProperties":false},
              "annotations":{"readOnlyHint":true,"destructiveHint":false,"openWorldHint":false}})"));
  auto hints = [](const std::string& name) { return toolEntry(find(name))["annotations"]; };
  EXPECT_EQ(hints("refresh_all"),
            json::parse(R"({"readOnlyHint":false,"destructiveHint":false,"openWorldHint":true})"));
  EXPECT_EQ(hints("discover_ga4_properties"),
            json::parse(R"({"readOnlyHint":true,"destructiveHint":false,"openWorldHint":true})"));
  EXPECT_EQ(hints("set_app_store_key"),
            json::parse(R"({"readOnlyHint":false,"destructiveHint":false,"openWorldHint":false})"));
  EXPECT_EQ(hints("archive_site")["destructiveHint"], false);

  const json widget = toolEntry(find("add_widget"))["inputSchema"];
  EXPECT_EQ(widget["required"], json({"dashboard_id", "title", "kind", "metric"}));
  EXPECT_EQ(widget["properties"]["kind"]["enum"],
            json({"number", "area", "line", "stackedArea", "stackedBars", "ranking", "table"}));
  EXPECT_EQ(widget["properties"]["metric"]["enum"].size(), 16u);
  EXPECT_EQ(toolEntry(find("query_metric"))["inputSchema"]["properties"]["breakdown"]["enum"],
            json({"page", "platform", "channel", "source", "country", "query", "currency"}));
  EXPECT_EQ(widget["properties"]["days"],
            json::parse(R"({"type":"integer","minimum":1,"maximum":400})"));
  EXPECT_EQ(widget["properties"]["site_ids"],
            json::parse(R"({"type":"array","items":{"type":"string"}})"));
  EXPECT_EQ(toolEntry(find("set_app_store_key"))["inputSchema"]["properties"]["replace_existing"],
            json::parse(R"({"type":"boolean"})"));

  // Both tools that read days also read any period and its comparison.
  for (const std::string name : {"query_metric", "compare_periods"}) {
    const json properties = toolEntry(find(name))["inputSchema"]["properties"];
    EXPECT_EQ(properties["start"],
              json::parse(R"({"type":"string","pattern":"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"})"))
        << name;
    EXPECT_EQ(properties["end"], properties["start"]) << name;
    EXPECT_EQ(properties["compare"],
              json::parse(R"({"type":"string","enum":["previous","previous_weekdays","year"]})"))
        << name;
  }
  EXPECT_EQ(toolEntry(find("compare_periods"))["inputSchema"]["properties"]["app_ids"],
            widget["properties"]["site_ids"]);
  // The notes are read over the same days, beside their day count; there is nothing to compare.
  const json notes = toolEntry(find("list_notes"))["inputSchema"]["properties"];
  const json reads = toolEntry(find("query_metric"))["inputSchema"]["properties"];
  EXPECT_EQ(notes["start"], reads["start"]);
  EXPECT_EQ(notes["end"], reads["start"]);
  EXPECT_EQ(notes["days"], reads["days"]);
  EXPECT_FALSE(notes.contains("compare"));
}

TEST(Catalogue, ModernEntriesAddTitlesAndEveryHint) {
  EXPECT_EQ(
      withoutOutput(toolEntry(find("get_status"), ProtocolEra::modern)),
      json::parse(
          R"({"name":"get_status","title":"Workspace Status","description":"Which accounts are connected, how many sites, apps and dashboards exist, and when data was last refreshed. Call this first.",
              "inputSchema":{"type":"object","properties":{},"required":[],"additionalProperties":false},
              "annotations":{"readOnlyHint":true,"destructiveHint":false,"idempotentHint":true,"openWorldHint":false}})"));
  // R(ead only), D(estructive), I(dempotent), O(pen world), per tool in catalogue order.
  std::string hints;
  for (const Tool& tool : catalogue()) {
    const json entry = toolEntry(tool, ProtocolEra::modern);
    EXPECT_FALSE(entry["title"].get<std::string>().empty()) << tool.name;
    EXPECT_EQ(entry["inputSchema"], toolEntry(tool)["inputSchema"]) << tool.name;
    const json& a = entry["annotations"];
    hints += std::string(a["readOnlyHint"] ? "R" : "-") + (a["destructiveHint"] ? "D" : "-") +
             (a["idempotentHint"] ? "I" : "-") + (a["openWorldHint"] ? "O" : "-") + " ";
  }
  EXPECT_EQ(hints,
            "R-I- R-I- R-I- R-I- R-I- R-I- R-I- R-I- R-IO "  // the read tools, discovery
            "---- --I- -DI- --I- ---- ---- -DI- "            // add_site ... remove_widget
            "---O ---- "                                     // refresh_all, set_app_store_key
            "---- R-I- -D-- ");                              // add_note, list_notes, remove_note
}

// Each read tool declares what it answers, the same object in both eras; a change tool
// declares nothing.
TEST(Catalogue, ReadToolsDeclareOneOutputSchemaForBothEras) {
  for (const Tool& tool : catalogue()) {
    const json legacy = toolEntry(tool), modern = toolEntry(tool, ProtocolEra::modern);
    EXPECT_EQ(legacy.contains("outputSchema"), !tool.writes) << tool.name;
    EXPECT_EQ(legacy.value("outputSchema", json()), modern.value("outputSchema", json()))
        << tool.name;
    if (tool.writes) continue;
    const json& schema = legacy["outputSchema"];
    EXPECT_EQ(schema["type"], "object") << tool.name;
    EXPECT_FALSE(schema.contains("$schema")) << tool.name;  // the protocol's default dialect
  }
  EXPECT_EQ(toolEntry(find("list_apps"))["outputSchema"],
            json::parse(R"({"type":"object","additionalProperties":false,"required":["apps"],
              "properties":{"apps":{"type":"array","items":{"type":"object",
                "additionalProperties":false,"required":["apple_id","name","site_id"],
                "properties":{"apple_id":{"type":"string"},"name":{"type":"string"},
                  "site_id":{"type":["string","null"]}}}},
                "next_cursor":{"type":"string","description":"Present when the answer was too long to give whole: call again with this as cursor for the next page."},
                "remaining":{"type":"integer","minimum":0,"description":"How many entries come after this page (present on every page)."}}})"));
}

TEST(ToolArguments, StringsAreTrimmedOfUnicodeWhiteSpace) {
  const json arguments = {{"plain", "my blog"},
                          {"padded", " \t\n my blog \r\n"},
                          {"unicode", "\u00a0\u2028my blog\u3000"},
                          {"blank", " \u2029 "},
                          {"empty", ""},
                          {"number", 5}};
  EXPECT_EQ(stringArgument(arguments, "plain"), "my blog");
  EXPECT_EQ(stringArgument(arguments, "padded"), "my blog");
  EXPECT_EQ(stringArgument(arguments, "unicode"), "my blog");
  for (const std::string key : {"blank", "empty", "number", "absent"}) {
    EXPECT_EQ(stringArgument(arguments, key), std::nullopt) << key;
  }
  EXPECT_EQ(requiredArgument(arguments, "padded"), "my blog");
  try {
    requiredArgument(arguments, "blank");
    ADD_FAILURE();
  } catch (const AnalyticsError& error) {
    EXPECT_EQ(std::string(error.what()), "blank is required.");
    EXPECT_EQ(error.kind(), AnalyticsError::Case::missing);
  }
}

TEST(ToolArguments, SubjectsAndDayCount) {
  EXPECT_EQ(subjectArgument({{"site_ids", {"b", "a"}}}), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(subjectArgument({{"site_ids", {"a", 1}}}).empty());
  EXPECT_TRUE(subjectArgument({{"site_ids", "a"}}).empty());
  EXPECT_TRUE(subjectArgument(json::object()).empty());
  EXPECT_EQ(subjectArgument({{"site_ids", {"a"}}, {"app_ids", {"1"}}}, "app_ids"),
            std::vector<std::string>{"1"});

  struct Case {
    json days;
    double expected;
  };
  for (const Case& c : std::vector<Case>{
           {7, 7}, {7.0, 7}, {"7", 30}, {7.5, 30}, {nullptr, 30}, {-3, -3}, {1e300, 1e300}}) {
    EXPECT_EQ(dayCountArgument({{"days", c.days}}), c.expected) << c.days;
  }
  EXPECT_EQ(dayCountArgument(json::object()), 30);
}

}  // namespace
}  // namespace quillmar

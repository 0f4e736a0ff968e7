// The bytes of the read tools' answer lines on a generated sample, as agents have always got
// them: each line's length and FNV-1a hash, recorded once, for points read from the point index
// and from data.json alike. A change to how answers are written must keep every byte.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bench/sample_workspace.h"
#include "fakes/memory_keychain.h"
#include "kit/agent/mcp_server.h"
#include "support/data_points.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using nlohmann::json;

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3;
  return hash;
}

struct Recorded {
  std::string tool;
  json arguments;
  std::size_t size;
  std::uint64_t hash;
  bool modern = false;  // sent with the per-request envelope
};

std::string callLine(const Recorded& call) {
  json params = {{"name", call.tool}, {"arguments", call.arguments}};
  if (call.modern) {
    params["_meta"] = {{"io.modelcontextprotocol/protocolVersion", "2026-07-28"},
                       {"io.modelcontextprotocol/clientCapabilities", json::object()}};
  }
  return json{{"jsonrpc", "2.0"}, {"id", 7}, {"method", "tools/call"}, {"params", params}}.dump();
}

TEST(AnswerBytes, ReadToolAnswersKeepTheirBytes) {
  using namespace std::chrono;
  const bench::SampleWorkspace sample =
      bench::makeSampleWorkspace({.sites = 3,
                                  .apps = 2,
                                  .days = 60,
                                  .trafficOrigins = true,
                                  .searchQueries = true,
                                  .today = sys_days{2025y / 3 / 14}});
  const std::string app = sample.workspace.apps.front().id;
  // Texts that need escaping and numbers at the edges of their forms.
  std::vector<DataPoint> points = sample.points;
  const std::string label = "page:/a \"b\" \\ c\x01\x1f\x7f \u00e9 \U0001F600\t\n";
  for (const auto& [day, value] :
       std::vector<std::pair<std::string, double>>{{"2025-03-09", 0.1 + 0.2},
                                                   {"2025-03-10", 1e16},
                                                   {"2025-03-11", -3},
                                                   {"2025-03-12", 1e300},
                                                   {"2025-03-13", 123456.789e-10}}) {
    points.push_back(testing::point(day, "odd \"site\"", Metric::pageViews, value, label));
  }
  const std::vector<Recorded> calls = {
      {"get_status", json::object(), 672, 0x477120fa3b6e4982},
      {"list_sites", json::object(), 934, 0xf2258b7759b26},
      {"list_apps", json::object(), 408, 0x2013e49c48b3faa6},
      {"list_dashboards", json::object(), 1000, 0x98513c65fd657038},
      {"query_metric", {{"metric", "sessions"}, {"days", 30}}, 14050, 0xb9a585e642e8edb2},
      {"query_metric", {{"metric", "sessions"}, {"days", 30}}, 14159, 0xed865ad91af50635, true},
      {"query_metric",
       {{"metric", "users"}, {"days", 14}, {"compare", "previous"}},
       13422,
       0xa962da7cc4d0731a},
      {"query_metric",
       {{"metric", "users"},
        {"site_ids", {"site-2"}},
        {"start", "2024-12-20"},
        {"end", "2025-01-20"},
        {"compare", "year"}},
       2288,
       0x799c3e0cb9566318},
      {"query_metric",
       {{"metric", "pageViews"}, {"breakdown", "page"}, {"days", 60}},
       128988,
       0x58f94e8cfb3916ee},
      {"query_metric",
       {{"metric", "pageViews"}, {"breakdown", "page"}, {"days", 60}, {"cursor", "from:300"}},
       128876,
       0x167a96195e0f3f22},
      {"query_metric",
       {{"metric", "searchPosition"},
        {"breakdown", "query"},
        {"days", 7},
        {"site_ids", {"site-1"}}},
       28508,
       0xc0a3f68e52cd6bb8},
      {"query_metric", {{"metric", "rating"}, {"days", 10}}, 534, 0x2ed98250ad785b38},
      {"query_metric",
       {{"metric", "keyEvent"}, {"event", "purchase"}, {"days", 10}},
       4792,
       0xa7c1b4c61d36ce9a},
      {"query_metric",
       {{"metric", "appDownloads"}, {"breakdown", "platform"}, {"days", 20}},
       22074,
       0x82ef09321366617a},
      {"query_metric",
       {{"metric", "sessions"}, {"days", 30}, {"cursor", "from:9999"}},
       140,
       0xb07c5962df389813},
      {"query_metric", {{"metric", "nothing"}}, 103, 0x8604337ff60b46ec},
      {"query_metric",
       {{"metric", "pageViews"},
        {"breakdown", "page"},
        {"days", 7},
        {"site_ids", {"odd \"site\""}}},
       1960,
       0x7985d8541d6bb9e2},
      {"compare_periods", {{"metric", "sessions"}, {"days", 30}}, 1100, 0xa704e3989632b8d4},
      {"compare_periods", {{"metric", "sessions"}, {"days", 30}}, 1209, 0x523ad888bd8ad277, true},
      {"compare_periods",
       {{"metric", "appDownloads"}, {"app_ids", {app}}, {"days", 7}},
       780,
       0xf43067d0d4f39352},
      {"compare_periods",
       {{"metric", "users"},
        {"site_ids", {"site-3"}},
        {"start", "2024-12-01"},
        {"end", "2025-02-01"},
        {"compare", "previous_weekdays"}},
       1252,
       0xee0ab7ea31a99dc0},
  };

  for (const bool indexed : {true, false}) {
    testing::TempFolder temp;
    std::optional<std::filesystem::path> indexFile;
    if (indexed) indexFile = temp / "cache/points";
    WorkspaceStore store(temp / "workspace", testing::march14(), indexFile);
    store.update([&](Workspace& workspace) {
      workspace.sites = sample.workspace.sites;
      workspace.apps = sample.workspace.apps;
    });
    store.merge(points, 400);
    testing::MemoryKeychain keychain;
    MCPServer server(store, {}, Services(keychain, HttpSession::shared()));
    for (const Recorded& call : calls) {
      const std::string line = callLine(call);
      SCOPED_TRACE(line);
      // Twice: a warm answer is the same as the first.
      for (int round = 0; round < 2; ++round) {
        const std::string answer = server.handleLine(line).value_or("");
        EXPECT_EQ(answer.size(), call.size);
        EXPECT_EQ(fnv1a(answer), call.hash) << "0x" << std::hex << fnv1a(answer) << "\n"
                                            << answer.substr(0, 400);
      }
    }
  }
}

}  // namespace
}  // namespace quillmar

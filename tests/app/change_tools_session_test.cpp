// Setting up a workspace from nothing through the real executable, as an agent would: against
// loopback fakes of Google and Apple, with a keyring of the session's own, and with other
// writers at work on the same folder.

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fakes/fake_http_server.h"
#include "fakes/memory_cloud_database.h"
#include "kit/refresh/snapshot_sync.h"
#include "kit/workspace/period.h"
#include "kit/workspace/workspace_store.h"
#include "support/child_process.h"
#include "support/quillmar_process.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "support/token_check.h"

namespace quillmar {
namespace {

using nlohmann::json;

// The repository's scripts/test-env.
const std::filesystem::path testEnv = quillmar::testing::sourceDir() / "scripts/test-env";

std::string toolCall(int id, const std::string& name, const json& arguments = json::object()) {
  return json{{"jsonrpc", "2.0"},
              {"id", id},
              {"method", "tools/call"},
              {"params", {{"name", name}, {"arguments", arguments}}}}
             .dump() +
         "\n";
}

// The text of each answer's result, in order.
std::vector<std::string> resultTexts(const std::string& out) {
  std::vector<std::string> texts;
  for (const json& answer : testing::answerLines(out)) {
    if (answer.contains("result") && answer["result"].contains("content"))
      texts.push_back(answer["result"]["content"][0]["text"]);
  }
  return texts;
}

class ChangeToolsSession : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  std::filesystem::path folder = temp / "workspace";
  testing::FakeHttpServer google;
  testing::FakeHttpServer apple;
  std::shared_ptr<testing::MemoryCloudDatabase> cloud =
      std::make_shared<testing::MemoryCloudDatabase>();
  const std::string privateKey = testing::makeKeyPair().privatePEM;
  const std::string refreshToken = "1//0gE2eRefreshToken-only-for-the-keyring";

  void SetUp() override {
    google.answer("/token", {{.body = R"({"access_token":"ya29.e2e"})"}});
    google.answer("/v1beta/accountSummaries",
                  {{.body = R"({"accountSummaries":[{"displayName":"Me","propertySummaries":[
                      {"property":"properties/564127557","displayName":"Blog"}]}]})"}});
    google.answer("/v1beta/properties/564127557:runReport", {{.body = "{}"}});
    // The site's Domain property, with one query two days ago.
    google.answer("/webmasters/v3/sites",
                  {{.body = R"({"siteEntry":[{"siteUrl":"sc-domain:blog.example",
                                              "permissionLevel":"siteOwner"}]})"}});
    const std::string day = Period::lastDays(2, Clock()).firstKey();
    google.answer("/webmasters/v3/sites/sc-domain%3Ablog.example/searchAnalytics/query",
                  {{.body = R"({"rows":[{"keys":[")" + day +
                            R"(","blog analytics"],"clicks":3,"impressions":40,"ctr":0.075,
                            "position":2.5}],"responseAggregationType":"byProperty"})"}});
    apple.answer(
        "/lookup",
        {{.body =
              R"({"results":[{"trackId":111,"averageUserRating":4.5,"userRatingCount":20}]})"}});
    apple.answer("/v1/salesReports", {{.status = 404}});
    apple.answer("/v1/apps/111/customerReviews", {{.body = R"({"data": [], "links": {}})"}});
  }

  // One agent session in a fresh private keyring that holds a Google sign-in.
  testing::ChildResult signedInSession(const std::string& input) {
    const std::string script =
        "printf %s \"$1\" | secret-tool store --label=Quillmar service app.quillmar.Quillmar "
        "account google.refresh-token && shift && exec env \"$@\"";
    return testing::runChild(
        {"/bin/bash", testEnv.string(), "/bin/sh", "-c", script, "sh", refreshToken,
         "QUILLMAR_WORKSPACE=" + folder.string(), "QUILLMAR_GOOGLE_TOKEN_URL=" + google.url(),
         "QUILLMAR_GA_ADMIN_URL=" + google.url(), "QUILLMAR_GA_DATA_URL=" + google.url(),
         "QUILLMAR_SEARCH_CONSOLE_URL=" + google.url(), "QUILLMAR_ASC_URL=" + apple.url(),
         "QUILLMAR_APPSTORE_LOOKUP_URL=" + apple.url(), "QUILLMAR_ASC_PRIVATE_KEY=" + privateKey,
         quillmar::testing::quillmarExecutable(), "--mcp"},
        {{"PATH", "/usr/bin:/bin"}}, input, std::chrono::seconds(120));
  }
};

TEST_F(ChangeToolsSession, NothingIsWrittenOverAFileThatCannotBeRead) {
  // A tracked site whose refresh brings points, and an app for the ratings.
  WorkspaceStore(folder).update([](Workspace& w) {
    w.sites.push_back({.id = "blog", .name = "Blog", .ga4PropertyID = "564127557"});
    w.apps.push_back({.id = "111", .name = "Tide"});
  });
  const std::string damaged = "{\"sites\": [";
  // The workspace file damaged: an agent's change fails with the file's problem.
  const std::string workspaceText = testing::readText(folder / "workspace.json");
  testing::writeText(folder / "workspace.json", damaged);
  testing::ChildResult result =
      signedInSession(toolCall(1, "add_app", {{"apple_id", "222"}, {"name", "Kite"}}));
  std::vector<std::string> texts = resultTexts(result.out);
  ASSERT_EQ(texts.size(), 1u) << result.out << result.err;
  EXPECT_NE(texts[0].find("workspace.json"), std::string::npos) << texts[0];
  EXPECT_EQ(testing::readText(folder / "workspace.json"), damaged);

  // The data file damaged: the refresh reports every source that has points to store and
  // stores none of them.
  testing::writeText(folder / "workspace.json", workspaceText);
  testing::writeText(folder / "data.json", damaged);
  result = signedInSession(toolCall(1, "refresh_all"));
  texts = resultTexts(result.out);
  ASSERT_EQ(texts.size(), 1u) << result.out << result.err;
  const json report = json::parse(texts[0]);
  EXPECT_TRUE(report["failed"].contains("App Store ratings")) << report;
  EXPECT_EQ(report["points"], 0) << report;
  EXPECT_EQ(testing::readText(folder / "data.json"), damaged);
}

TEST_F(ChangeToolsSession, AnAgentSetsUpAWorkspaceFromNothing) {
  WorkspaceStore(folder).update([](Workspace& w) { w.settings.agentsCanSetKeys = false; });
  std::string input =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"E2E agent"}}})"
      "\n";
  int id = 0;
  const json key = {{"key_id", "2X9R4HXF34"},
                    {"issuer_id", "57246542-96fe-1a63-e053-0824d011072a"},
                    {"vendor_number", "85012345"}};
  for (const auto& [name, arguments] : std::vector<std::pair<std::string, json>>{
           {"discover_ga4_properties", json::object()},
           {"add_site",
            {{"name", "Blog"}, {"ga4_property_id", "564127557"}, {"url", "https://blog.example"}}},
           {"add_app", {{"apple_id", "111"}, {"name", "Tide"}, {"site_id", "blog"}}},
           {"create_dashboard", {{"name", "Launch"}}},
           {"add_widget",
            {{"dashboard_id", "launch"},
             {"title", "Visitors"},
             {"kind", "line"},
             {"metric", "users"}}},
           {"set_app_store_key", key},
       }) {
    input += toolCall(++id, name, arguments);
  }
  const testing::ChildResult first = signedInSession(input);
  testing::ChildResult result = first;
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> texts = resultTexts(result.out);
  ASSERT_EQ(texts.size(), 6u) << result.out << result.err;
  EXPECT_EQ(
      json::parse(texts[0]),
      json::parse(
          R"({"properties":[{"account":"Me","id":"564127557","name":"Blog","tracked":false}]})"));
  EXPECT_EQ(json::parse(texts[1])["site_id"], "blog");
  EXPECT_EQ(json::parse(texts[4]), json({{"widget_id", "visitors"}}));
  EXPECT_EQ(texts[5], "Turn on “Let agents set keys” in Settings → Agents.");

  // With keys allowed, the key is stored and a refresh runs against the fakes.
  WorkspaceStore(folder).update([](Workspace& w) { w.settings.agentsCanSetKeys = true; });
  input = toolCall(1, "set_app_store_key", key) + toolCall(2, "refresh_all") +
          toolCall(3, "get_status");
  result = signedInSession(input);
  texts = resultTexts(result.out);
  ASSERT_EQ(texts.size(), 3u) << result.out << result.err;
  EXPECT_EQ(json::parse(texts[0]), json({{"saved", true}}));
  const json report = json::parse(texts[1]);
  EXPECT_EQ(report["updated"], json({"Blog", "Blog (Search Console)", "App Store downloads",
                                     "App Store reviews", "App Store ratings"}));
  // No CloudKit container is set up in this keyring: no publish is tried, and none fails.
  EXPECT_EQ(report["failed"], json::object());
  EXPECT_EQ(json::parse(texts[2])["app_store_connect_key"], true);
  EXPECT_FALSE(apple.requests("/v1/salesReports").empty());

  const Workspace workspace = WorkspaceStore(folder).load();
  std::vector<std::string> summaries;
  for (const AgentAction& action : workspace.agentLog) summaries.push_back(action.summary);
  EXPECT_EQ(summaries,
            (std::vector<std::string>{"Refreshed 5 sources", "Saved an App Store Connect key",
                                      "Added “Visitors” to launch", "Created dashboard “Launch”",
                                      "Added app Tide (111)", "Added Blog (GA4 564127557)"}));
  EXPECT_EQ(workspace.agentLog.back().client, "E2E agent");
  EXPECT_EQ(workspace.agentLog.front().client,
            "Agent");  // the second session did not introduce itself

  // The private key and the refresh token reached the keyring and nothing else: not the
  // workspace folder (temporary files included), not the snapshot the phone would get, not the
  // answers or standard error, and not a request to any service but Google's token endpoint.
  SnapshotSync sync("iCloud.test", cloud, temp.path());
  sync.publish(WorkspaceStore(folder).snapshot(90));
  const std::string payload = testing::readText(
      std::get<CloudAsset>(
          cloud->records.at({"Analytics", "latest-snapshot"}).fields().at("payload"))
          .file);
  EXPECT_NE(payload.find("\"sites\""), std::string::npos);
  std::vector<std::pair<std::string, std::string>> places{{"snapshot payload", payload},
                                                          {"first session output", first.out},
                                                          {"first session errors", first.err},
                                                          {"output", result.out},
                                                          {"errors", result.err}};
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    places.emplace_back(entry.path().string(), testing::readText(entry.path()));
  for (testing::FakeHttpServer* server : {&google, &apple}) {
    for (const testing::RecordedRequest& request : server->requests()) {
      // As sent and with the query and form fields decoded. The token endpoint's body holds
      // the refresh token, the one place it belongs; everything else of it is scanned.
      const bool tokenRequest = request.path == "/token";
      std::string text = request.path + "?" + request.query;
      if (!tokenRequest) text += "\n" + request.body;
      for (const auto& [name, value] : request.headers) text += "\n" + name + ": " + value;
      auto fields = testing::decodedPairs(request.query);
      for (const auto& field : testing::decodedPairs(request.body)) fields.push_back(field);
      for (const auto& [name, value] : fields) {
        if (tokenRequest && name == "refresh_token")
          EXPECT_EQ(value, refreshToken);
        else
          text += "\n" + name + "=" + value;
      }
      places.emplace_back(request.path, text);
    }
  }
  std::vector<std::string> secrets{refreshToken};
  std::istringstream keyLines(privateKey);
  for (std::string line; std::getline(keyLines, line);) {
    if (!line.starts_with("-----")) secrets.push_back(line);
  }
  for (const auto& [place, text] : places) {
    for (const std::string& secret : secrets)
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " found in " << place;
  }
}

TEST_F(ChangeToolsSession, GatesAndTheLogCap) {
  WorkspaceStore store(folder);
  store.update([](Workspace& w) {
    for (int i = 0; i < 500; ++i)
      w.agentLog.push_back(AgentAction::make("old", "t", "entry " + std::to_string(i)));
    w.settings.agentsCanWrite = false;
  });
  std::vector<std::string> texts =
      resultTexts(testing::runQuillmar({"--mcp"}, toolCall(1, "create_dashboard", {{"name", "X"}}),
                                       temp.path(), folder)
                      .out);
  EXPECT_EQ(texts,
            std::vector<std::string>{"Turn on “Let agents make changes” in Settings → Agents."});
  EXPECT_EQ(store.load().agentLog.front().summary, "entry 0");

  store.update([](Workspace& w) { w.settings.agentsCanWrite = true; });
  texts =
      resultTexts(testing::runQuillmar({"--mcp"}, toolCall(1, "create_dashboard", {{"name", "X"}}),
                                       temp.path(), folder)
                      .out);
  EXPECT_EQ(texts, std::vector<std::string>{R"({"dashboard_id":"x"})"});
  const Workspace workspace = store.load();
  ASSERT_EQ(workspace.agentLog.size(), 500u);
  EXPECT_EQ(workspace.agentLog.front().summary, "Created dashboard “X”");
  EXPECT_EQ(workspace.agentLog.back().summary, "entry 498");
}

// Four processes write to one folder at once: two agent servers (adding sites and apps,
// renaming sites and removing widgets through the change tools) and two direct store users like
// the window application (sites with `update`, points with `merge`). The agent log starts full,
// so every agent change pushes its oldest entry out. Nothing may be lost, and the log must end
// at its cap: each agent's entries in its order, then the newest of those that were there.
TEST_F(ChangeToolsSession, FourWritersLoseNothingAndTheFullLogKeepsItsNewest) {
  // Each agent makes ten changes of each kind: 80 sites in the end, within what agents may add.
  constexpr int changes = 40;
  auto propertyID = [](const std::string& who, const std::string& n) {
    return n + (who == "a" ? "0" : "1");
  };
  auto summaries = [&](const std::string& who) {
    std::vector<std::string> list;
    for (int i = 0; i < changes; ++i) {
      const std::string n = std::to_string(i);
      switch (i % 4) {
        case 0:
          list.push_back("Added " + who + " new " + n + " (GA4 " + propertyID(who, n) + ")");
          break;
        case 1: list.push_back("Added app " + who + n + " (" + who + n + ")"); break;
        case 2: list.push_back("Updated site " + who + "-" + n); break;
        default: list.push_back("Removed widget " + who + n + " from main");
      }
    }
    return list;
  };
  auto agentInput = [&](const std::string& who) {
    std::string input = json{{"jsonrpc", "2.0"},
                             {"id", 0},
                             {"method", "initialize"},
                             {"params", {{"clientInfo", {{"name", "agent " + who}}}}}}
                            .dump() +
                        "\n";
    for (int i = 0; i < changes; ++i) {
      const std::string n = std::to_string(i);
      // Renames and removals change what the test put there, so a lost update would undo them.
      switch (i % 4) {
        case 0:
          input += toolCall(i + 1, "add_site",
                            {{"name", who + " new " + n}, {"ga4_property_id", propertyID(who, n)}});
          break;
        case 1:
          input += toolCall(i + 1, "add_app", {{"apple_id", who + n}, {"name", who + n}});
          break;
        case 2:
          input +=
              toolCall(i + 1, "update_site", {{"site_id", who + "-" + n}, {"name", who + " " + n}});
          break;
        default:
          input +=
              toolCall(i + 1, "remove_widget", {{"dashboard_id", "main"}, {"widget_id", who + n}});
      }
    }
    return input;
  };
  auto storeWriter = [&](const std::string& who) {
    return testing::forkChild([this, who] {
      WorkspaceStore store(folder);
      for (int i = 0; i < changes; ++i) {
        const std::string id = who + "-" + std::to_string(i);
        if (i % 2 == 0) {
          store.update([&](Workspace& w) { w.sites.push_back({.id = id, .name = id}); });
        } else {
          const std::string yesterday = Period::lastDays(1, store.clock()).firstKey();
          store.merge({{yesterday, id, Metric::users, std::nullopt, std::nullopt, double(i)}}, 400);
        }
      }
    });
  };
  WorkspaceStore store(folder);
  // On disk first: the sites the agents rename, the widgets they remove on the starter dashboard
  // "main", and a full log of older entries ("entry 0" the newest).
  store.update([&](Workspace& w) {
    for (const std::string who : {"a", "b"}) {
      for (int i = 2; i < changes; i += 4) {
        const std::string n = std::to_string(i), widget = std::to_string(i + 1);
        w.sites.push_back({.id = who + "-" + n, .name = "old"});
        w.dashboards[0].widgets.push_back(
            {.id = who + widget, .title = "old", .kind = Kind::number, .metric = Metric::users});
      }
    }
    for (std::size_t i = 0; i < Workspace::agentLogLimit; ++i)
      w.agentLog.push_back(AgentAction::make("old", "t", "entry " + std::to_string(i)));
  });
  const pid_t c = storeWriter("c");
  const pid_t d = storeWriter("d");
  std::vector<testing::ChildResult> results(2);
  std::thread a(
      [&] { results[0] = testing::runQuillmar({"--mcp"}, agentInput("a"), temp.path(), folder); });
  std::thread b(
      [&] { results[1] = testing::runQuillmar({"--mcp"}, agentInput("b"), temp.path(), folder); });
  a.join();
  b.join();
  EXPECT_EQ(testing::waitForChild(c), 0);
  EXPECT_EQ(testing::waitForChild(d), 0);
  for (const testing::ChildResult& result : results) {
    EXPECT_EQ(result.status, 0) << result.err;
    // Each change is answered, and followed by the news that the resources changed.
    const std::vector<nlohmann::json> lines = testing::answerLines(result.out);
    const auto answers = std::count_if(
        lines.begin(), lines.end(), [](const nlohmann::json& line) { return line.contains("id"); });
    EXPECT_EQ(answers, changes + 1);
    EXPECT_EQ(lines.size() - std::size_t(answers), std::size_t(changes));
    EXPECT_EQ(result.out.find("isError"), std::string::npos) << result.out;
  }

  const Workspace workspace = store.load();
  std::map<std::string, std::string> sites;
  std::set<std::string> apps, widgets, points;
  for (const Site& site : workspace.sites) sites[site.id] = site.name;
  for (const StoreApp& app : workspace.apps) apps.insert(app.id);
  for (const Widget& widget : workspace.dashboards[0].widgets) widgets.insert(widget.id);
  for (const DataPoint& point : store.loadPoints()) points.insert(point.subject);
  for (int i = 0; i < changes; ++i) {
    const std::string n = std::to_string(i);
    for (const std::string who : {"a", "b"}) {
      switch (i % 4) {
        case 0:
          EXPECT_TRUE(std::ranges::any_of(
              workspace.sites, [&](const Site& site) { return site.name == who + " new " + n; }))
              << who << " " << n;
          break;
        case 1: EXPECT_TRUE(apps.contains(who + n)) << who << " " << n; break;
        case 2: EXPECT_EQ(sites[who + "-" + n], who + " " + n) << who << " " << n; break;
        default: EXPECT_FALSE(widgets.contains(who + n)) << who << " " << n;
      }
    }
    for (const std::string who : {"c", "d"}) {
      const std::string id = who + "-" + n;
      EXPECT_TRUE(i % 2 == 0 ? sites.contains(id) : points.contains(id)) << id;
    }
  }
  // Per agent: a quarter added sites, a quarter renamed ones; per store user, half added sites.
  EXPECT_EQ(workspace.sites.size(), 4u * changes / 2);
  EXPECT_EQ(workspace.apps.size(), 2u * changes / 4);
  EXPECT_EQ(workspace.dashboards[0].widgets.size(), 3u);
  EXPECT_EQ(points.size(), 2u * changes / 2);

  // 80 agent changes into a full log: the cap holds, every agent entry is there in its agent's
  // order, and the oldest entries made room for them.
  ASSERT_EQ(workspace.agentLog.size(), Workspace::agentLogLimit);
  std::map<std::string, std::vector<std::string>> logged;
  for (const AgentAction& action : workspace.agentLog)
    logged[action.client].push_back(action.summary);
  for (const std::string who : {"a", "b"}) {
    std::vector<std::string> newestFirst = summaries(who);
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(logged["agent " + who], newestFirst) << who;
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < Workspace::agentLogLimit - 2 * changes; ++i)
    kept.push_back("entry " + std::to_string(i));
  EXPECT_EQ(logged["old"], kept);
  EXPECT_EQ(workspace.agentLog.back().summary, kept.back());
}

}  // namespace
}  // namespace quillmar

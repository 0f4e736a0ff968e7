// The change tools through MCPServer::callTool: what each writes, what it logs, and what it
// refuses, on a workspace in a temporary folder with credentials in memory.

#include <gtest/gtest.h>

#include "fakes/memory_keychain.h"
#include "kit/agent/mcp_server.h"
#include "kit/changes/input_limits.h"
#include "kit/network/analytics_error.h"
#include "kit/workspace/period.h"
#include "support/failure_text.h"
#include "support/temp_folder.h"
#include "support/token_check.h"

namespace quillmar {
namespace {

using nlohmann::json;
using Item = Keychain::Item;

class ChangeToolsTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  WorkspaceStore store{temp / "workspace"};
  testing::MemoryKeychain keychain;
  RefreshReport nextReport;
  std::vector<GoogleAnalytics::Property> properties{{"123", "Blog", "Me"}, {"456", "Shop", "Me"}};
  static void SetUpTestSuite() { privateKey = new std::string(testing::makeKeyPair().privatePEM); }
  static void TearDownTestSuite() { delete privateKey; }
  static inline std::string* privateKey = nullptr;

  MCPServer::Environment environment{{"QUILLMAR_ASC_PRIVATE_KEY", *privateKey}};
  std::unique_ptr<MCPServer> server = makeServer(environment);

  std::unique_ptr<MCPServer> makeServer(MCPServer::Environment env) {
    return std::make_unique<MCPServer>(store, std::move(env),
                                       Services(keychain, HttpSession::shared()),
                                       MCPServer::Hooks{.refresh = [this] { return nextReport; },
                                                        .discover = [this] { return properties; }});
  }

  json call(const std::string& name, const json& arguments = json::object()) {
    return server->callTool(name, arguments);
  }

  std::string failure(const std::string& name, const json& arguments = json::object()) {
    return testing::failureText([&] { call(name, arguments); });
  }

  Workspace workspace() const { return store.load(); }
};

TEST_F(ChangeToolsTest, AddSiteMakesAnIdAColourAndALogEntry) {
  server->handleLine(
      R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"Claude Code"}}})");
  EXPECT_EQ(call("add_site", {{"name", " My Blog "}, {"ga4_property_id", "123"}}),
            json({{"site_id", "my-blog"}, {"next", "Call refresh_all to load its numbers."}}));
  Workspace w = workspace();
  ASSERT_EQ(w.sites.size(), 1u);
  EXPECT_EQ(w.sites[0],
            (Site{.id = "my-blog", .name = "My Blog", .ga4PropertyID = "123", .colorIndex = 0}));
  ASSERT_EQ(w.agentLog.size(), 1u);
  EXPECT_EQ(w.agentLog[0].summary, "Added My Blog (GA4 123)");
  EXPECT_EQ(w.agentLog[0].tool, "add_site");
  EXPECT_EQ(w.agentLog[0].client, "Claude Code");

  EXPECT_EQ(failure("add_site", {{"name", "My Blog"}, {"ga4_property_id", "123"}}),
            "That property is already tracked.");
  call("archive_site", {{"site_id", "my-blog"}});
  EXPECT_EQ(call("add_site", {{"name", "My Blog"},
                              {"ga4_property_id", "123"},
                              {"url", "https://blog.example"}})["site_id"],
            "my-blog-2");
  w = workspace();
  EXPECT_EQ(w.sites[1].colorIndex, 1);
  EXPECT_EQ(w.sites[1].url, Url::parse("https://blog.example"));
  EXPECT_EQ(w.agentLog.size(), 3u);  // the refused call logged nothing

  for (const std::string property : {"properties/123", "12a", "", "1 2", "١٢٣", "１２３", "²"}) {
    const std::string expected =
        property.empty() ? "ga4_property_id is required."
                         : "ga4_property_id is the numeric property ID, e.g. 564127557.";
    EXPECT_EQ(failure("add_site", {{"name", "x"}, {"ga4_property_id", property}}), expected)
        << property;
  }
}

TEST_F(ChangeToolsTest, DiscoverMarksPropertiesOfArchivedSitesAsTracked) {
  store.update([](Workspace& w) {
    w.sites = {{.id = "old", .name = "Old", .ga4PropertyID = "456", .archived = true}};
  });
  EXPECT_EQ(call("discover_ga4_properties"), json::parse(R"({"properties":[
    {"id":"123","name":"Blog","account":"Me","tracked":false},{"id":"456","name":"Shop","account":"Me","tracked":true}]})"));
  EXPECT_TRUE(workspace().agentLog.empty());
}

// A site's address is a web address or none: a script or a file on this computer is refused
// wherever it comes in, and add_site no longer answers success for an address it drops.
TEST_F(ChangeToolsTest, SiteAddressesMustBeWebAddresses) {
  call("add_site", {{"name", "Blog"}, {"ga4_property_id", "1"}, {"url", "https://a.example"}});
  const std::string refusal =
      "url must be an http:// or https:// address with a host, such as https://example.com.";
  const struct {
    std::string url;
    std::optional<std::string> stored;  // what update_site leaves; none when it clears it
    bool addRefused;
    bool updateRefused;
  } cases[] = {
      {"javascript:alert(document.cookie)", "https://a.example", true, true},
      {"file:///etc/passwd", "https://a.example", true, true},
      {"data:text/html,hi", "https://a.example", true, true},
      {"example.com", "https://a.example", true, true},
      {"https://", "https://a.example", true, true},
      {"not a url", std::nullopt, true, false},
      {"https://b.example/x", "https://b.example/x", false, false},
      {"", std::nullopt, false, false},
      {"   ", std::nullopt, false, false},
  };
  int added = 0;
  for (const auto& test : cases) {
    store.update([](Workspace& w) { w.sites[0].url = Url::parse("https://a.example"); });
    const json update = {{"site_id", "blog"}, {"url", test.url}};
    if (test.updateRefused) {
      EXPECT_EQ(failure("update_site", update), refusal) << test.url;
    } else {
      EXPECT_EQ(call("update_site", update), json({{"ok", true}})) << test.url;
    }
    const std::optional<Url> stored = workspace().sites[0].url;
    EXPECT_EQ(stored ? std::optional(stored->text()) : std::nullopt, test.stored) << test.url;

    const std::string property = std::to_string(100 + added);
    const json add = {{"name", "Shop"}, {"ga4_property_id", property}, {"url", test.url}};
    if (test.addRefused) {
      const std::size_t sites = workspace().sites.size();
      EXPECT_EQ(failure("add_site", add), refusal) << test.url;
      EXPECT_EQ(workspace().sites.size(), sites) << test.url;
      continue;
    }
    call("add_site", add);
    ++added;
    const Site site = workspace().sites.back();
    EXPECT_EQ(site.ga4PropertyID, property);
    const std::string kept = test.url.find_first_not_of(' ') == std::string::npos ? "" : test.url;
    EXPECT_EQ(site.url ? site.url->text() : "", kept) << test.url;
  }
}

TEST_F(ChangeToolsTest, UpdateSiteRestoresAndRewrites) {
  store.update([](Workspace& w) {
    w.sites = {{.id = "blog",
                .name = "Blog",
                .url = Url::parse("https://a.example"),
                .ga4PropertyID = "1",
                .archived = true}};
  });
  EXPECT_EQ(call("update_site", {{"site_id", "blog"}}), json({{"ok", true}}));
  EXPECT_FALSE(workspace().sites[0].archived);
  EXPECT_EQ(workspace().agentLog[0].summary, "Updated site blog");

  call("update_site",
       {{"site_id", "blog"}, {"name", "New"}, {"ga4_property_id", "42"}, {"url", "not a url"}});
  EXPECT_EQ(workspace().sites[0],
            (Site{.id = "blog", .name = "New", .ga4PropertyID = "42", .colorIndex = 0}));
  for (const std::string property : {"not-numeric", "../1", "١٢٣"}) {
    EXPECT_EQ(failure("update_site", {{"site_id", "blog"}, {"ga4_property_id", property}}),
              "ga4_property_id is the numeric property ID, e.g. 564127557.")
        << property;
  }
  EXPECT_EQ(workspace().sites[0].ga4PropertyID, "42");
  EXPECT_EQ(failure("update_site", {{"site_id", "nope"}}), "No site nope.");
  EXPECT_EQ(failure("archive_site", {{"site_id", "nope"}}), "No site nope.");
  EXPECT_EQ(workspace().agentLog.size(), 2u);
}

TEST_F(ChangeToolsTest, AddAppReplacesAndMovesToTheEnd) {
  call("add_app", {{"apple_id", "1"}, {"name", "One"}});
  call("add_app", {{"apple_id", "2"}, {"name", "Two"}});
  call("add_app", {{"apple_id", "1"}, {"name", "Uno"}, {"site_id", "blog"}});
  EXPECT_EQ(workspace().apps,
            (std::vector<StoreApp>{{.id = "2", .name = "Two"},
                                   {.id = "1", .name = "Uno", .siteID = "blog"}}));
  EXPECT_EQ(workspace().agentLog[0].summary, "Added app Uno (1)");
}

TEST_F(ChangeToolsTest, DashboardsAndWidgets) {
  EXPECT_EQ(call("create_dashboard", {{"name", "Growth"}}), json({{"dashboard_id", "growth"}}));
  EXPECT_EQ(workspace().agentLog[0].summary, "Created dashboard “Growth”");

  EXPECT_EQ(failure("add_widget", {{"dashboard_id", "growth"}, {"title", "T"}, {"kind", "pie"}}),
            "Unknown kind or metric.");
  EXPECT_EQ(failure("add_widget", {{"dashboard_id", "growth"}, {"title", "T"}, {"kind", "line"}}),
            "metric is required.");
  EXPECT_EQ(
      failure("add_widget",
              {{"dashboard_id", "growth"}, {"title", "T"}, {"kind", "line"}, {"metric", "Users"}}),
      "Unknown kind or metric.");
  EXPECT_EQ(
      failure("add_widget",
              {{"dashboard_id", "nope"}, {"title", "T"}, {"kind", "line"}, {"metric", "users"}}),
      "No dashboard nope.");

  const json visitors = {
      {"dashboard_id", "growth"}, {"title", "Visitors"}, {"kind", "line"}, {"metric", "users"}};
  EXPECT_EQ(call("add_widget", visitors), json({{"widget_id", "visitors"}}));
  json second = visitors;
  second["site_ids"] = {"blog"};
  second["days"] = 7;
  second["breakdown"] = "platform";
  EXPECT_EQ(call("add_widget", second), json({{"widget_id", "visitors-2"}}));
  call("create_dashboard", {{"name", "Other"}});
  json elsewhere = visitors;
  elsewhere["dashboard_id"] = "other";
  EXPECT_EQ(call("add_widget", elsewhere), json({{"widget_id", "visitors"}}));
  elsewhere["dashboard_id"] = "main";  // the starter dashboard has a "visitors" widget already
  EXPECT_EQ(call("add_widget", elsewhere), json({{"widget_id", "visitors-2"}}));

  const std::vector<Widget> widgets = workspace().dashboards[1].widgets;
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(
      widgets[0],
      (Widget{.id = "visitors", .title = "Visitors", .kind = Kind::line, .metric = Metric::users}));
  EXPECT_EQ(widgets[1].subjects, std::vector<std::string>{"blog"});
  EXPECT_EQ(widgets[1].days, 7);
  EXPECT_EQ(widgets[1].breakdown, "platform");
  EXPECT_EQ(workspace().agentLog[0].summary, "Added “Visitors” to main");
  EXPECT_EQ(workspace().dashboards[2].widgets.size(), 1u);

  EXPECT_EQ(call("remove_widget", {{"dashboard_id", "growth"}, {"widget_id", "gone"}}),
            json({{"ok", true}}));
  EXPECT_EQ(workspace().agentLog[0].summary, "Removed widget gone from growth");
  call("remove_widget", {{"dashboard_id", "growth"}, {"widget_id", "visitors"}});
  EXPECT_EQ(workspace().dashboards[1].widgets.size(), 1u);
}

TEST_F(ChangeToolsTest, RefreshAllReturnsAndLogsTheReport) {
  nextReport = {.updated = {"Blog", "App Store ratings"}, .points = 42};
  EXPECT_EQ(call("refresh_all"),
            json::parse(R"({"updated":["Blog","App Store ratings"],"failed":{},"points":42})"));
  EXPECT_EQ(workspace().agentLog[0].summary, "Refreshed 2 sources");
  nextReport.failed = {{"Shop", "Request failed (403): denied"}};
  EXPECT_EQ(call("refresh_all")["failed"], json({{"Shop", "Request failed (403): denied"}}));
  EXPECT_EQ(workspace().agentLog[0].summary, "Refreshed 2 sources, 1 failed");
  nextReport.siteNotes = {{"blog", "Allow Search Console access: sign in with Google again"}};
  EXPECT_EQ(call("refresh_all")["site_notes"],
            json({{"blog", "Allow Search Console access: sign in with Google again"}}));
}

TEST_F(ChangeToolsTest, SetAppStoreKeyTakesTheKeyFromTheEnvironmentOnly) {
  store.update([](Workspace& w) { w.settings.agentsCanSetKeys = true; });
  const json arguments = {{"key_id", "2X9R4HXF34"},
                          {"issuer_id", "57246542-96fe-1a63-e053-0824d011072a"},
                          {"vendor_number", "8"}};

  server = makeServer({{"QUILLMAR_ASC_PRIVATE_KEY", ""}});
  const std::string noKey =
      "Start this MCP process with QUILLMAR_ASC_PRIVATE_KEY set to the .p8 contents (from your "
      "secret manager).";
  EXPECT_EQ(failure("set_app_store_key"), noKey);  // before any argument is read

  server = makeServer(environment);
  EXPECT_EQ(failure("set_app_store_key", {{"key_id", "2X9R4HXF34"}, {"vendor_number", "8"}}),
            "issuer_id is required.");
  EXPECT_EQ(keychain.read(Item::appStoreKeyID), std::nullopt);  // nothing stored
  // An ID the window's key form would refuse is refused here too.
  json misspelt = arguments;
  misspelt["key_id"] = "KEY1";
  EXPECT_EQ(failure("set_app_store_key", misspelt),
            "A key ID is 10 letters and digits, like 2X9R4HXF34.");
  EXPECT_EQ(keychain.read(Item::appStoreKeyID), std::nullopt);

  // A text that is not a P-256 private key is refused as the key form refuses it.
  server = makeServer({{"QUILLMAR_ASC_PRIVATE_KEY", "-----BEGIN PRIVATE KEY-----\nsecret\n"}});
  const std::string notAKey = failure("set_app_store_key", arguments);
  EXPECT_EQ(notAKey.rfind("This is not an App Store Connect private key (a P-256 key in a .p8 "
                          "file). ",
                          0),
            0u)
      << notAKey;
  EXPECT_EQ(notAKey.find("secret"), std::string::npos);
  for (const Item item : Keychain::allItems()) EXPECT_EQ(keychain.read(item), std::nullopt);
  EXPECT_FALSE(call("get_status")["app_store_connect_key"].get<bool>());

  server = makeServer(environment);
  EXPECT_EQ(call("set_app_store_key", arguments), json({{"saved", true}}));
  EXPECT_EQ(keychain.read(Item::appStorePrivateKey), *privateKey);
  EXPECT_EQ(keychain.read(Item::appStoreIssuerID), "57246542-96fe-1a63-e053-0824d011072a");
  EXPECT_EQ(workspace().agentLog[0].summary, "Saved an App Store Connect key");

  const std::string already = "A key is already saved. Pass replace_existing: true to change it.";
  EXPECT_EQ(failure("set_app_store_key", arguments), already);
  json replace = arguments;
  replace["replace_existing"] = "true";
  EXPECT_EQ(failure("set_app_store_key", replace), already);
  replace["replace_existing"] = true;
  replace["key_id"] = "7QK2M9ZD1C";
  EXPECT_EQ(call("set_app_store_key", replace), json({{"saved", true}}));
  EXPECT_EQ(keychain.read(Item::appStoreKeyID), "7QK2M9ZD1C");

  keychain.failSaves = true;
  EXPECT_EQ(failure("set_app_store_key", replace).rfind("Keychain error", 0), 0u);
  EXPECT_EQ(testing::readText(store.folder() / "workspace.json").find("PRIVATE KEY"),
            std::string::npos);
}

// An agent writes, lists and removes notes through the window's own note changes, logged under
// its name; list_notes picks by subject and days, newest first.
TEST_F(ChangeToolsTest, NotesAreAddedListedAndRemoved) {
  server->handleLine(
      R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"Claude Code"}}})");
  call("add_site", {{"name", "Blog"}, {"ga4_property_id", "1"}});
  call("add_site", {{"name", "Shop"}, {"ga4_property_id", "2"}});
  store.update([](Workspace& w) { w.notes.clear(); });  // Quillmar's own, about the sites added
  const std::string yesterday = Period::lastDays(1, store.clock()).lastKey();
  const std::string longAgo = Period::lastDays(60, store.clock()).firstKey();
  const std::string launch = call("add_note", {{"text", " Launched the pricing page "},
                                               {"day", yesterday},
                                               {"site_ids", {"shop"}}})["note_id"];
  call("add_note", {{"text", "Old post"}, {"day", longAgo}});
  call("add_note",
       {{"text", "Blog week"}, {"day", longAgo}, {"last_day", yesterday}, {"site_ids", {"blog"}}});
  EXPECT_EQ(workspace().agentLog[0].client, "Claude Code");
  EXPECT_EQ(workspace().agentLog[0].tool, "add_note");

  const json listed = call("list_notes", {{"site_ids", {"shop"}}, {"days", 7}});
  ASSERT_EQ(listed["notes"].size(), 1u);
  EXPECT_EQ(listed["notes"][0], json({{"note_id", launch},
                                      {"day", yesterday},
                                      {"last_day", yesterday},
                                      {"text", "Launched the pricing page"},
                                      {"site_ids", {"shop"}},
                                      {"author", "Claude Code"},
                                      {"written_at", formatTimestamp(workspace().notes[0].at)},
                                      {"automatic", false}}));
  EXPECT_EQ(call("list_notes", {{"site_ids", {"blog"}}, {"days", 7}})["notes"].size(), 1u);
  EXPECT_EQ(call("list_notes", {{"days", 90}})["notes"].size(), 3u);
  EXPECT_EQ(call("list_notes", {{"days", 90}})["notes"][0]["text"], "Launched the pricing page");
  // Days picked as the other read tools pick them: the notes that cover any of them.
  const std::string weekAgo = Period::lastDays(7, store.clock()).firstKey();
  const auto texts = [&](const json& arguments) {
    std::vector<std::string> found;
    const json listed = call("list_notes", arguments);
    for (const json& note : listed["notes"]) found.push_back(note["text"]);
    return found;
  };
  EXPECT_EQ(texts({{"start", longAgo}, {"end", longAgo}}),
            (std::vector<std::string>{"Old post", "Blog week"}));
  EXPECT_EQ(texts({{"start", yesterday}}),
            (std::vector<std::string>{"Launched the pricing page", "Blog week"}));
  EXPECT_EQ(texts({{"end", weekAgo}, {"days", 7}, {"site_ids", {"blog"}}}),
            (std::vector<std::string>{"Blog week"}));
  EXPECT_EQ(failure("list_notes", {{"start", yesterday}, {"end", weekAgo}}),
            "start must not be after end.");
  EXPECT_EQ(failure("list_notes", {{"start", "2025-3-1"}}),
            "start must be a day written as YYYY-MM-DD, such as 2025-03-01.");

  EXPECT_EQ(failure("add_note", {{"text", "T"}}), "day is required.");
  EXPECT_EQ(failure("add_note", {{"text", "T"}, {"day", yesterday}, {"site_ids", {"gone"}}}),
            "No site or app gone.");
  EXPECT_EQ(call("remove_note", {{"note_id", launch}}), json({{"ok", true}}));
  EXPECT_EQ(failure("remove_note", {{"note_id", launch}}), "No note " + launch + ".");
  EXPECT_EQ(workspace().notes.size(), 2u);
  EXPECT_EQ(workspace().agentLog[0].summary,
            "Removed the note on " + yesterday + ": “Launched the pricing page”");

  store.update([](Workspace& w) { w.settings.agentsCanWrite = false; });
  EXPECT_EQ(failure("add_note", {{"text", "T"}, {"day", yesterday}}),
            "Turn on “Let agents make changes” in Settings → Agents.");
  EXPECT_EQ(call("list_notes")["notes"].size(), 1u) << "the old post is beyond 30 days";
}

TEST_F(ChangeToolsTest, TheLogKeepsItsNewest500Entries) {
  store.update([](Workspace& w) {
    for (int i = 0; i < 500; ++i)
      w.agentLog.push_back(AgentAction::make("old", "t", "entry " + std::to_string(i)));
  });
  call("create_dashboard", {{"name", "One more"}});
  const Workspace w = workspace();
  ASSERT_EQ(w.agentLog.size(), 500u);
  EXPECT_EQ(w.agentLog.front().summary, "Created dashboard “One more”");
  EXPECT_EQ(w.agentLog.back().summary, "entry 498");
}

TEST_F(ChangeToolsTest, WithChangesTurnedOffNothingIsWrittenOrLogged) {
  store.update([](Workspace& w) { w.settings.agentsCanWrite = false; });
  const std::string before = testing::readText(store.folder() / "workspace.json");
  EXPECT_EQ(failure("add_site", {{"name", "x"}, {"ga4_property_id", "1"}}),
            "Turn on “Let agents make changes” in Settings → Agents.");
  EXPECT_EQ(failure("refresh_all"), "Turn on “Let agents make changes” in Settings → Agents.");
  EXPECT_EQ(call("discover_ga4_properties")["properties"].size(), 2u);
  EXPECT_EQ(testing::readText(store.folder() / "workspace.json"), before);
}

// `count` characters of two bytes each: limits count characters, not bytes.
std::string characters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "é";
  return text;
}

// The limits table: every text an agent writes, one character over its limit, is refused by
// name and leaves workspace.json as it was; at the limit it is taken.
TEST_F(ChangeToolsTest, TextsLongerThanTheirLimitsAreRefused) {
  call("add_site", {{"name", "Blog"}, {"ga4_property_id", "1"}});
  call("create_dashboard", {{"name", "Growth"}});
  const json widget = {
      {"dashboard_id", "growth"}, {"title", "T"}, {"kind", "line"}, {"metric", "users"}};
  struct Case {
    std::string tool;
    json arguments;
    std::string argument;  // the one made too long
    std::size_t limit;
  };
  const std::vector<Case> cases{
      {"add_site", {{"ga4_property_id", "2"}}, "name", kMaxNameLength},
      {"add_site", {{"name", "Shop"}}, "ga4_property_id", kMaxIdentifierLength},
      {"add_site", {{"name", "Shop"}, {"ga4_property_id", "3"}}, "url", kMaxURLLength},
      {"update_site", {{"site_id", "blog"}}, "name", kMaxNameLength},
      {"update_site", {{"site_id", "blog"}}, "url", kMaxURLLength},
      {"update_site", {}, "site_id", kMaxIdentifierLength},
      {"archive_site", {}, "site_id", kMaxIdentifierLength},
      {"add_app", {{"name", "App"}}, "apple_id", kMaxIdentifierLength},
      {"add_app", {{"apple_id", "1"}}, "name", kMaxNameLength},
      {"add_app", {{"apple_id", "1"}, {"name", "App"}}, "site_id", kMaxIdentifierLength},
      {"create_dashboard", {}, "name", kMaxNameLength},
      {"add_widget", widget, "title", kMaxNameLength},
      {"add_widget", widget, "breakdown", kMaxNameLength},
      {"add_widget", widget, "event", kMaxNameLength},
      {"add_widget", widget, "dashboard_id", kMaxIdentifierLength},
      {"remove_widget", {{"dashboard_id", "growth"}}, "widget_id", kMaxIdentifierLength},
      {"add_note", {{"day", "2026-12-01"}}, "text", kMaxNoteLength},
      {"remove_note", {}, "note_id", kMaxIdentifierLength},
  };
  for (const Case& c : cases) {
    const std::string before = testing::readText(store.workspaceFile());
    json arguments = c.arguments;
    arguments[c.argument] = characters(c.limit + 1);
    EXPECT_EQ(failure(c.tool, arguments),
              c.argument + " is longer than " + std::to_string(c.limit) + " characters.")
        << c.tool << " " << c.argument;
    EXPECT_EQ(testing::readText(store.workspaceFile()), before) << c.tool << " " << c.argument;
  }
  // At the limit: names, titles and URLs are taken whole.
  const std::string name = characters(kMaxNameLength);
  EXPECT_EQ(call("update_site", {{"site_id", "blog"}, {"name", name}}), json({{"ok", true}}));
  EXPECT_EQ(workspace().sites[0].name, name);
  json longest = widget;
  longest["title"] = name;
  longest["site_ids"] = {characters(kMaxIdentifierLength)};
  call("add_widget", longest);
  longest["site_ids"] = {"blog", characters(kMaxIdentifierLength + 1)};
  EXPECT_EQ(failure("add_widget", longest),
            "site_ids is longer than " + std::to_string(kMaxIdentifierLength) + " characters.");
}

TEST_F(ChangeToolsTest, ControlAndTextDirectionCharactersAreRefused) {
  call("add_site", {{"name", "Blog"}, {"ga4_property_id", "1"}});
  call("create_dashboard", {{"name", "Growth"}});
  const json widget = {
      {"dashboard_id", "growth"}, {"title", "T"}, {"kind", "line"}, {"metric", "users"}};
  const std::vector<std::pair<std::string, json>> places{
      {"add_site", {{"name", "Shop"}, {"ga4_property_id", "2"}}},
      {"update_site", {{"site_id", "blog"}, {"name", "Blog"}}},
      {"add_app", {{"apple_id", "1"}, {"name", "App"}}},
      {"create_dashboard", {{"name", "Board"}}},
      {"add_widget", widget},
      {"add_note", {{"day", "2026-12-01"}}},
  };
  const std::vector<std::string> unsafe{"a\nb",       "a\tb",     std::string("a\0b", 3),
                                        "a\x1b[31mb", "a\x7f",    "a\u202Eb",
                                        "a\u202Ab",   "a\u2066b", "a\u2069b",
                                        "a\u0080b",   "a\u0085b", "a\u009b31mb",
                                        "a\u009fb",   "a\u2028b", "a\u2029b"};
  for (const auto& [tool, arguments] : places) {
    const std::string argument = tool == "add_widget" ? "title"
                                 : tool == "add_note" ? "text"
                                                      : "name";
    for (const std::string& text : unsafe) {
      const std::string before = testing::readText(store.workspaceFile());
      json changed = arguments;
      changed[argument] = text;
      EXPECT_EQ(failure(tool, changed),
                argument + " contains a control character or a text-direction control.")
          << tool << " " << ::testing::PrintToString(text);
      EXPECT_EQ(testing::readText(store.workspaceFile()), before) << tool;
    }
  }
  json ids = widget;
  ids["site_ids"] = {"blog", "x\u202Ey"};
  EXPECT_EQ(failure("add_widget", ids),
            "site_ids contains a control character or a text-direction control.");
  // Other marks of writing direction and scripts pass.
  EXPECT_EQ(call("update_site", {{"site_id", "blog"}, {"name", "مدونة \u200F ✨"}}),
            json({{"ok", true}}));

  // A client name cannot be refused: it loses those characters instead.
  server->handleLine(
      R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"Claude\u202E\nCode"}}})");
  call("create_dashboard", {{"name", "Board"}});
  EXPECT_EQ(workspace().agentLog[0].client, "ClaudeCode");
}

TEST_F(ChangeToolsTest, ListsStopGrowingAtTheirLimits) {
  store.update([](Workspace& w) {
    for (std::size_t i = 0; i < kMaxSites; ++i) {
      w.sites.push_back({.id = "s" + std::to_string(i), .name = "S", .archived = i % 2 == 0});
    }
    for (std::size_t i = 0; i < kMaxApps; ++i)
      w.apps.push_back({.id = std::to_string(i), .name = "A"});
    while (w.dashboards.size() < kMaxDashboards) {
      w.dashboards.push_back({.id = "d" + std::to_string(w.dashboards.size()), .name = "D"});
    }
    for (std::size_t i = 0; i < kMaxWidgetsPerDashboard; ++i) {
      w.dashboards[1].widgets.push_back({.id = "w" + std::to_string(i),
                                         .title = "W",
                                         .kind = Kind::line,
                                         .metric = Metric::users});
    }
  });
  const std::string full = testing::readText(store.workspaceFile());
  json tooManySubjects = {
      {"dashboard_id", "main"}, {"title", "T"}, {"kind", "line"}, {"metric", "users"}};
  for (std::size_t i = 0; i <= kMaxSubjectsPerWidget; ++i) {
    tooManySubjects["site_ids"].push_back("s" + std::to_string(i));
  }
  struct Case {
    std::string tool;
    json arguments;
    std::string text;
  };
  const std::vector<Case> cases{
      {"add_site",
       {{"name", "New"}, {"ga4_property_id", "9"}},
       "A workspace holds at most 100 sites, archived ones included."},
      {"add_app", {{"apple_id", "new"}, {"name", "New"}}, "A workspace holds at most 100 apps."},
      {"create_dashboard", {{"name", "New"}}, "A workspace holds at most 20 dashboards."},
      {"add_widget",
       {{"dashboard_id", "d1"}, {"title", "T"}, {"kind", "line"}, {"metric", "users"}},
       "A dashboard holds at most 20 widgets."},
      {"add_widget", tooManySubjects,
       "A widget draws at most 20 sites or apps; leave out site_ids to draw all of them."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(c.tool, c.arguments), c.text) << c.tool;
    EXPECT_EQ(testing::readText(store.workspaceFile()), full) << c.tool;
  }
  // Replacing a tracked app and changing what is there still work at the limit.
  EXPECT_EQ(call("add_app", {{"apple_id", "7"}, {"name", "Renamed"}}), json({{"ok", true}}));
  EXPECT_EQ(call("update_site", {{"site_id", "s0"}, {"name", "Back"}}), json({{"ok", true}}));
  tooManySubjects["site_ids"].erase(0);
  EXPECT_EQ(call("add_widget", tooManySubjects)["widget_id"], "t");
}

}  // namespace
}  // namespace quillmar

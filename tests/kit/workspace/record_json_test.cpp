#include "kit/workspace/record_json.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/failure_text.h"

namespace quillmar {
namespace {

Workspace decode(std::string_view text) {
  return decodeWorkspace(JsonText::copy(text));
}

// A workspace with every field, optional ones present and absent.
Workspace fullWorkspace() {
  Workspace workspace;
  workspace.sites = {
      {.id = "my-blog",
       .name = "My \"Blog\"",
       .url = Url::parse("https://example.com/a?b=c"),
       .ga4PropertyID = "123456",
       .colorIndex = 3},
      {.id = "old", .name = "Old ✨", .colorIndex = 0, .archived = true},
  };
  workspace.apps = {{.id = "1234567890", .name = "Tide", .siteID = "my-blog", .storefront = "gb"},
                    {.id = "42", .name = "Other"}};
  workspace.socials = {{.id = "yt", .platform = Platform::youtube, .handle = "@me"}};
  workspace.dashboards.push_back({.id = "second",
                                  .name = "Second",
                                  .widgets = {{.id = "w",
                                               .title = "Events",
                                               .kind = Kind::table,
                                               .metric = Metric::keyEvent,
                                               .subjects = {"my-blog"},
                                               .days = 7,
                                               .event = "sign_up"}}});
  workspace.settings = {.refreshHour = 6,
                        .agentsCanWrite = false,
                        .agentsCanSetKeys = true,
                        .shareWithIPhone = false};
  workspace.agentLog = {{.id = *Uuid::parse("123e4567-e89b-12d3-a456-426614174000"),
                         .at = *parseTimestamp("2025-03-14T09:05:00Z"),
                         .client = "Claude Code",
                         .tool = "add_site",
                         .summary = "Added site \"My Blog\"."}};
  workspace.notes = {{.id = *Uuid::parse("00000000-0000-4000-8000-000000000001"),
                      .day = "2025-03-10",
                      .text = "Launched the pricing page",
                      .author = "Quillmar",
                      .at = *parseTimestamp("2025-03-11T08:00:00Z")},
                     {.id = *Uuid::parse("00000000-0000-4000-8000-000000000002"),
                      .day = "2025-03-01",
                      .lastDay = "2025-03-07",
                      .text = "Sale",
                      .subjects = {"my-blog", "42"},
                      .author = "Claude Code",
                      .at = *parseTimestamp("2025-03-01T10:00:00Z"),
                      .event = "site-added:my-blog"}};
  workspace.dismissedEvents = {"site-archived:old"};
  return workspace;
}

TEST(RecordJSON, NewWorkspaceEncodesCompactWithSortedKeys) {
  EXPECT_EQ(
      encodeJSON(Workspace{}),
      R"({"agentLog":[],"apps":[],"dashboards":[{"id":"main","name":"My dashboard","widgets":[)"
      R"({"days":30,"id":"visitors","kind":"area","metric":"users","subjects":[],"title":"Visitors, all sites"},)"
      R"({"breakdown":"platform","days":30,"id":"downloads","kind":"stackedBars","metric":"appDownloads","subjects":[],"title":"App Store downloads"},)"
      R"({"days":30,"id":"topsites","kind":"ranking","metric":"users","subjects":[],"title":"Top sites this month"}]}],)"
      R"("settings":{"agentsCanSetKeys":false,"agentsCanWrite":true,"refreshHour":9,"shareWithIPhone":true},)"
      R"("sites":[],"socials":[]})");
}

TEST(RecordJSON, RoundTripsEveryFieldWithKeysAscendingAtEveryDepth) {
  const Workspace workspace = fullWorkspace();
  const std::string text = encodeJSON(workspace);
  EXPECT_EQ(decode(text), workspace);
  // nlohmann keeps object keys in ascending order, so re-serialising must change nothing.
  EXPECT_EQ(nlohmann::json::parse(text).dump(), text);
  EXPECT_NE(
      text.find(
          R"({"at":"2025-03-14T09:05:00Z","client":"Claude Code","id":"123E4567-E89B-12D3-A456-426614174000")"),
      std::string::npos);
  // Absent optionals leave no key behind.
  EXPECT_NE(text.find(R"({"archived":true,"colorIndex":0,"id":"old","name":"Old ✨"})"),
            std::string::npos);
  EXPECT_NE(text.find(R"({"id":"42","name":"Other"})"), std::string::npos);
  EXPECT_NE(text.find(R"("siteID":"my-blog","storefront":"gb"})"), std::string::npos);
}

TEST(RecordJSON, TheNotificationSwitchIsStoredOnlyWhenOn) {
  Workspace workspace;
  workspace.settings.notifyChanges = true;
  const std::string text = encodeJSON(workspace);
  EXPECT_NE(text.find(R"("agentsCanWrite":true,"notifyChanges":true,"refreshHour":9)"),
            std::string::npos);
  EXPECT_EQ(decode(text), workspace);
  workspace.settings.notifyChanges = false;
  EXPECT_EQ(encodeJSON(workspace).find("notifyChanges"), std::string::npos);
  EXPECT_FALSE(decode(encodeJSON(Workspace{})).settings.notifyChanges);
  // The low-ratings switch the same way, off by default.
  workspace.settings.notifyLowRatings = true;
  EXPECT_NE(encodeJSON(workspace).find(R"("notifyLowRatings":true,"refreshHour":9)"),
            std::string::npos);
  EXPECT_EQ(decode(encodeJSON(workspace)), workspace);
  EXPECT_FALSE(decode(encodeJSON(Workspace{})).settings.notifyLowRatings);
}

// A file written before money had a currency reads as the desktop's own; a chosen one is kept,
// and one that is no currency code fails the read where it stands.
TEST(RecordJSON, TheMoneyCurrencyIsStoredOnlyWhenChosen) {
  const std::string old =
      R"({"agentLog":[],"apps":[],"dashboards":[],"settings":{"agentsCanSetKeys":false,)"
      R"("agentsCanWrite":true,"refreshHour":9,"shareWithIPhone":true},"sites":[],"socials":[]})";
  EXPECT_EQ(decode(old).settings.moneyCurrency, std::nullopt);
  EXPECT_EQ(encodeJSON(decode(old)), old);
  Workspace workspace;
  workspace.settings.moneyCurrency = "GBP";
  const std::string text = encodeJSON(workspace);
  EXPECT_NE(text.find(R"("agentsCanWrite":true,"moneyCurrency":"GBP","refreshHour":9)"),
            std::string::npos);
  EXPECT_EQ(decode(text), workspace);
  std::string wrong = text;
  wrong.replace(wrong.find("GBP"), 3, "gb");
  EXPECT_EQ(testing::failureText([&] { decode(wrong); }),
            "settings.moneyCurrency is not a currency code like USD");
}

// Files written before there were notes have neither list, and a workspace without notes
// writes neither, so such files read and write byte for byte as before.
TEST(RecordJSON, NotesAreStoredOnlyWhenThereAreSome) {
  const std::string old = encodeJSON(Workspace{});
  EXPECT_EQ(old.find("notes"), std::string::npos);
  EXPECT_EQ(old.find("dismissedEvents"), std::string::npos);
  EXPECT_TRUE(decode(old).notes.empty());
  const std::string text = encodeJSON(fullWorkspace());
  EXPECT_NE(
      text.find(
          R"("dismissedEvents":["site-archived:old"],"notes":[{"at":"2025-03-11T08:00:00Z","author":"Quillmar","day":"2025-03-10","id":"00000000-0000-4000-8000-000000000001","subjects":[],"text":"Launched the pricing page"},)"
          R"({"at":"2025-03-01T10:00:00Z","author":"Claude Code","day":"2025-03-01","event":"site-added:my-blog","id":"00000000-0000-4000-8000-000000000002","lastDay":"2025-03-07","subjects":["my-blog","42"],"text":"Sale"}])"),
      std::string::npos);
}

TEST(RecordJSON, DataPointsWriteKeysInOrderAndShortestNumbers) {
  const std::vector<DataPoint> points{
      {.day = "2025-03-13", .subject = "my-blog", .metric = Metric::users, .value = 412},
      {.day = "2025-03-13",
       .subject = "my-blog",
       .metric = Metric::pageViews,
       .breakdown = "page:/a\"b",
       .event = "e",
       .value = 0.1},
      {.day = "2025-03-13",
       .subject = "app",
       .metric = Metric::rating,
       .breakdown = "average",
       .value = 4.625},
  };
  const std::string text = encodeJSON(points);
  EXPECT_EQ(
      text,
      R"([{"day":"2025-03-13","metric":"users","subject":"my-blog","value":412},)"
      R"({"breakdown":"page:/a\"b","day":"2025-03-13","event":"e","metric":"pageViews","subject":"my-blog","value":0.1},)"
      R"({"breakdown":"average","day":"2025-03-13","metric":"rating","subject":"app","value":4.625}])");
  EXPECT_EQ(decodePoints(JsonText::copy(text)), points);
  // Keys written with escapes, or with a prefix of a known key, are read as JSON reads them.
  EXPECT_EQ(decodePoints(JsonText::copy(
                R"([{"d\u0061y":"2025-03-13","metric":"users","subject":"my-blog","val":1,)"
                R"("valu\u0065":412,"day2":"x"}])")),
            std::vector<DataPoint>{points[0]});
  EXPECT_THROW(encodeJSON(DataPoint{.value = std::nan("")}), EncodeError);
  EXPECT_THROW(encodeJSON(DataPoint{.value = INFINITY}), EncodeError);
}

TEST(RecordJSON, OptionalNullReadsAsAbsentAndExtraKeysAreIgnored) {
  nlohmann::json json = nlohmann::json::parse(encodeJSON(fullWorkspace()));
  json["sites"][0]["url"] = nullptr;
  json["sites"][0]["futureField"] = {{"deep", {1, 2, 3}}};
  json["somethingNew"] = true;
  const Workspace workspace = decode(json.dump());
  EXPECT_EQ(workspace.sites[0].url, std::nullopt);
  EXPECT_EQ(workspace.sites[0].ga4PropertyID, "123456");
}

TEST(RecordJSON, AWidgetOfNoDaysReadsAndWritesBack) {
  nlohmann::json json = nlohmann::json::parse(encodeJSON(fullWorkspace()));
  json["dashboards"][0]["widgets"][0]["days"] = 0;
  const Workspace workspace = decode(json.dump());
  EXPECT_EQ(workspace.dashboards[0].widgets[0].days, 0);
  EXPECT_EQ(nlohmann::json::parse(encodeJSON(workspace)), json);
}

TEST(RecordJSON, StrictReadingNamesTheKeyPath) {
  const nlohmann::json valid = nlohmann::json::parse(encodeJSON(fullWorkspace()));
  struct Case {
    std::string name;
    std::function<void(nlohmann::json&)> breakIt;
    std::string message;
  };
  const std::vector<Case> cases{
      {"missing agentLog", [](auto& j) { j.erase("agentLog"); }, "agentLog is missing"},
      {"null settings", [](auto& j) { j["settings"] = nullptr; }, "settings is null"},
      {"missing colorIndex", [](auto& j) { j["sites"][1].erase("colorIndex"); },
       "sites[1].colorIndex is missing"},
      {"string hour", [](auto& j) { j["settings"]["refreshHour"] = "9"; },
       "settings.refreshHour should be a whole number"},
      {"fractional hour", [](auto& j) { j["settings"]["refreshHour"] = 9.5; },
       "settings.refreshHour should be a whole number"},
      // Numbers that size something are bounded as they are read.
      {"hour past the day", [](auto& j) { j["settings"]["refreshHour"] = 24; },
       "settings.refreshHour should be a whole number from 0 to 23"},
      {"negative hour", [](auto& j) { j["settings"]["refreshHour"] = -1; },
       "settings.refreshHour should be a whole number from 0 to 23"},
      {"negative colour", [](auto& j) { j["sites"][0]["colorIndex"] = -1; },
       "sites[0].colorIndex should be a whole number from 0 to 2147483647"},
      {"huge days", [](auto& j) { j["dashboards"][0]["widgets"][0]["days"] = 2147483647; },
       "dashboards[0].widgets[0].days should be a whole number from 0 to 400"},
      {"days past the history", [](auto& j) { j["dashboards"][0]["widgets"][1]["days"] = 401; },
       "dashboards[0].widgets[1].days should be a whole number from 0 to 400"},
      {"negative days", [](auto& j) { j["dashboards"][0]["widgets"][0]["days"] = -1; },
       "dashboards[0].widgets[0].days should be a whole number from 0 to 400"},
      {"unknown kind", [](auto& j) { j["dashboards"][1]["widgets"][0]["kind"] = "pie"; },
       R"(dashboards[1].widgets[0].kind has the unknown value "pie")"},
      {"unknown platform", [](auto& j) { j["socials"][0]["platform"] = "YouTube"; },
       R"(socials[0].platform has the unknown value "YouTube")"},
      {"subject not text", [](auto& j) { j["dashboards"][0]["widgets"][2]["subjects"] = {1}; },
       "dashboards[0].widgets[2].subjects[0] should be a string"},
      {"bad url", [](auto& j) { j["sites"][0]["url"] = "not a url"; },
       "sites[0].url is not a valid URL"},
      {"bad date", [](auto& j) { j["agentLog"][0]["at"] = "2025-03-14T09:05:00.123Z"; },
       "agentLog[0].at is not a date and time like 2025-03-14T09:05:00Z"},
      {"bad uuid", [](auto& j) { j["agentLog"][0]["id"] = "123"; }, "agentLog[0].id is not a UUID"},
      {"note without text", [](auto& j) { j["notes"][0].erase("text"); },
       "notes[0].text is missing"},
      {"note on no day", [](auto& j) { j["notes"][1]["lastDay"] = "2025-02-30"; },
       "notes[1].lastDay is not a day like 2025-03-14"},
      {"notes not a list", [](auto& j) { j["notes"] = "none"; }, "notes should be an array"},
      {"sites not a list",
       [](auto& j) {
         j["sites"] = {{"a", 1}};
       },
       "sites should be an array"},
      {"top level array", [](auto& j) { j = nlohmann::json::array(); },
       "the value should be an object"},
  };
  for (const Case& c : cases) {
    nlohmann::json broken = valid;
    c.breakIt(broken);
    try {
      decode(broken.dump());
      ADD_FAILURE() << c.name << " was read";
    } catch (const DecodeError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
  }
}

TEST(RecordJSON, MalformedDocumentsFail) {
  for (std::string_view text : {"", "{", R"({"agentLog":[]})", "{} {}", "\xff", "[1e400]"}) {
    EXPECT_THROW(decode(text), DecodeError) << text;
  }
  EXPECT_THROW(decodePoints(JsonText::copy(
                   R"([{"day":"2025-01-01","subject":"a","metric":"visits","value":1}])")),
               DecodeError);
  EXPECT_THROW(
      decodePoints(JsonText::copy(R"([{"day":"2025-01-01","subject":"a","metric":"users"}])")),
      DecodeError);
  EXPECT_THROW(decodePoints(JsonText::copy(
                   R"([{"day":"2025-01-01","subject":"a","metric":"users","value":1e400}])")),
               DecodeError);
}

TEST(RecordJSON, AcceptsLowerCaseUuidsAndWholeNumbersWithFraction) {
  nlohmann::json json = nlohmann::json::parse(encodeJSON(fullWorkspace()));
  json["agentLog"][0]["id"] = "123e4567-e89b-12d3-a456-426614174000";
  json["settings"]["refreshHour"] = 6.0;
  EXPECT_EQ(decode(json.dump()), fullWorkspace());
}

TEST(RecordJSON, SnapshotRoundTrips) {
  const Workspace workspace = fullWorkspace();
  const Snapshot snapshot{
      .refreshedAt = *parseTimestamp("2025-03-14T09:05:00Z"),
      .sites = workspace.sites,
      .apps = workspace.apps,
      .socials = workspace.socials,
      .dashboards = workspace.dashboards,
      .points = {{.day = "2025-03-13", .subject = "a", .metric = Metric::users, .value = 1}}};
  const std::string text = encodeJSON(snapshot);
  EXPECT_EQ(decodeSnapshot(JsonText::copy(text)), snapshot);
  EXPECT_EQ(nlohmann::json::parse(text).dump(), text);
}

}  // namespace
}  // namespace quillmar

namespace quillmar {
namespace {

// What a read of data.json gives: each point with its own text, then the failure, if any.
std::string readAll(const std::string& document, ReadingKernel kernel) {
  JsonReader reader;
  std::string seen;
  try {
    readPoints(
        JsonText::copy(document), reader,
        [&](std::size_t count) { seen += std::to_string(count) + ":"; },
        [&](const PointFields& point) {
          seen += encodeJSON(point.toPoint()) + "=" + std::string(point.json) + "\n";
        },
        kernel);
  } catch (const DecodeError& error) {
    seen += std::string("failed: ") + error.what();
  }
  return seen;
}

TEST(ReadPointsBuilds, TheX86_64V3BuildReadsAsTheBaselineOne) {
  if (bestReadingKernel() != ReadingKernel::x86_64_v3)
    GTEST_SKIP() << "this processor runs the baseline build alone";
  // Long texts with escapes somewhere past the first 32 bytes reach the wide string code.
  const std::string longText(70, 'a');
  const std::string documents[] = {
      "[]",
      " [ {\"day\":\"2025-01-01\",\"subject\":\"s\",\"metric\":\"users\",\"value\":1} ,\n"
      "{\"value\":2.5e3,\"metric\":\"keyEvent\",\"event\":\"sign_up\",\"subject\":\"s\","
      "\"day\":\"2025-01-02\",\"breakdown\":null,\"extra\":[1,{\"a\":2}]} ] ",
      "[{\"day\":\"" + longText + "\\\"\\u00e9\\ud83d\\ude00" + longText +
          "\",\"subject\":\"caf\xc3\xa9" + longText +
          "\\n\",\"metric\":\"rating\",\"value\":-0,"
          "\"breakdown\":\"" +
          longText + "\\\\\"}]",
      "[{\"d\\u0061y\":\"2025-01-01\",\"subject\":\"s\",\"metric\":\"users\",\"value\":1}]",
      "[{\"day\":\"2025-01-01\",\"subject\":\"s\",\"metric\":\"users\"}]",
      "[{\"day\":\"2025-01-01\",\"subject\":\"s\",\"metric\":\"visits\",\"value\":1}]",
      "[{\"day\":\"2025-01-01\",\"subject\":null,\"metric\":\"users\",\"value\":1}]",
      "[{\"day\":\"2025-01-01\",\"subject\":\"s\",\"metric\":\"users\",\"value\":1e999}]",
      "[{\"day\":\"2025-01-01\",\"subject\":\"bad \xff\",\"metric\":\"users\",\"value\":1}]",
      "[{\"day\":\"2025-01-01\",\"subject\":\"" + longText +
          "\\x\",\"metric\":\"users\",\"value\":1}]",
      "[{\"day\":\"2025-01-01\",\"subject\":\"s\",\"metric\":\"users\",\"value\":1}] []",
      "[{\"day\":\"2025-01-01\",\"subject\":\"s\",\"metric\":\"users\",\"value\":1},7]",
      "[{\"day\":\"2025-01-01\",\"subject\":\"s\"",
      "{}",
      "",
  };
  for (const std::string& document : documents) {
    EXPECT_EQ(readAll(document, ReadingKernel::x86_64_v3),
              readAll(document, ReadingKernel::baseline))
        << document;
  }
  for (int readable : {0, 1, 2, 3}) {
    EXPECT_EQ(readAll(documents[readable], ReadingKernel::x86_64_v3).find("failed"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace quillmar

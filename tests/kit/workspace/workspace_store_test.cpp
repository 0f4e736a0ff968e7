#include "kit/workspace/workspace_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "kit/workspace/file_error.h"
#include "kit/workspace/point_index.h"
#include "kit/workspace/record_json.h"
#include "support/child_process.h"
#include "support/data_points.h"
#include "support/failure_text.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using testing::readText;
using testing::TempFolder;
using testing::writeText;
using namespace std::chrono;

using testing::point;
// Retention and snapshot windows are counted back from this day, so the cut-off dates in the tests
// below hold only for it.
const Clock march14 = testing::march14();

class WorkspaceStoreTest : public ::testing::Test {
 protected:
  // Declared before the store so that the folder exists when the store opens it and outlives it at
  // the end.
  TempFolder temp;
  WorkspaceStore store{temp / "workspace", march14};
  std::filesystem::path workspaceFile() const { return store.folder() / "workspace.json"; }
  std::filesystem::path dataFile() const { return store.folder() / "data.json"; }
};

TEST_F(WorkspaceStoreTest, NewFolderReadsAsNewWorkspaceUntilFirstUpdate) {
  EXPECT_TRUE(std::filesystem::is_directory(store.folder()));
  EXPECT_EQ(store.load(), Workspace{});
  EXPECT_TRUE(store.loadPoints().empty());
  // Reading alone must not create the file; the defaults exist only in memory until something is
  // updated.
  EXPECT_FALSE(std::filesystem::exists(workspaceFile()));

  // update starts from the default workspace when there is no file, so the starter dashboard is
  // stored along with the new site. Its return value is exactly what was written, as the two
  // checks after it show.
  const Workspace written =
      store.update([](Workspace& w) { w.sites.push_back({.id = "a", .name = "A"}); });
  EXPECT_EQ(written.dashboards, std::vector{starterDashboard()});
  EXPECT_EQ(store.load(), written);
  EXPECT_EQ(readText(workspaceFile()), encodeJSON(written));
}

TEST_F(WorkspaceStoreTest, FailedChangeLeavesTheFileByteForByte) {
  store.update([](Workspace& w) { w.settings.refreshHour = 7; });
  const std::string before = readText(workspaceFile());
  // The change to 8 is made before the throw, so this shows that the callback's edits reach the
  // file only if it returns normally.
  EXPECT_THROW(store.update([](Workspace& w) {
    w.settings.refreshHour = 8;
    throw std::runtime_error("no");
  }),
               std::runtime_error);
  EXPECT_EQ(readText(workspaceFile()), before);
  // The lock was released: the next update goes through.
  EXPECT_EQ(store.update([](Workspace&) {}).settings.refreshHour, 7);
}

TEST_F(WorkspaceStoreTest, UnreadableFilesAreErrorsAndStayUntouched) {
  // Both files are well-formed JSON that breaks a record rule: this one lacks required keys and
  // the next has an unknown metric.
  writeText(workspaceFile(), R"({"sites":[]})");
  writeText(dataFile(), R"([{"day":"2025-03-13","subject":"a","metric":"visits","value":1}])");
  EXPECT_THROW(store.load(), FileFormatError);
  EXPECT_THROW(store.loadPoints(), FileFormatError);
  // update and merge must read the current file before they write, so a file they can't read stops
  // them. Treating it as empty would replace the user's data.
  EXPECT_THROW(store.update([](Workspace&) {}), FileFormatError);
  EXPECT_THROW(store.merge({point("2025-03-13", "a", Metric::users, 1)}, 400), FileFormatError);
  EXPECT_THROW(store.snapshot(90), FileFormatError);
  EXPECT_EQ(readText(workspaceFile()), R"({"sites":[]})");
  try {
    store.load();
  } catch (const FileFormatError& error) {
    // Several keys are missing here, but the message names just the first one the reader looks
    // for. That is apps and not agentLog, so the order of the checks is not alphabetical.
    EXPECT_EQ(std::string(error.what()),
              "Could not read " + workspaceFile().string() + ": apps is missing");
  }
}

TEST_F(WorkspaceStoreTest, AFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
  struct Case {
    std::string kind;
    std::function<void(const std::filesystem::path&)> make;
  };
  // The device is reached through a link, so the check has to look at the target and not at the
  // link itself. Reading /dev/zero would never come to an end.
  const std::vector<Case> cases{
      // Opening a pipe for reading waits for a writer; none ever comes here.
      {"pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"folder", [](const auto& path) { std::filesystem::create_directory(path); }},
      {"device", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
  };
  for (const Case& c : cases) {
    for (const std::filesystem::path& file : {workspaceFile(), dataFile()}) {
      c.make(file);
      const std::string expected =
          "Could not read " + file.string() + ": it is not a regular file (it is a " + c.kind + ")";
      // The expected message is the same for both files, so this flag only picks which pair of
      // store calls goes with the path.
      const bool workspace = file == workspaceFile();
      EXPECT_EQ(testing::failureText([&] {
                  if (workspace)
                    store.load();
                  else
                    store.loadPoints();
                }),
                expected);
      // The writing calls read first and must refuse with the same message, not replace the odd
      // file with a regular one.
      EXPECT_EQ(testing::failureText([&] {
                  if (workspace)
                    store.update([](Workspace&) {});
                  else
                    store.merge({point("2025-03-13", "a", Metric::users, 1)}, 400);
                }),
                expected);
      // Clears the path so that the next kind can be made there. For the device this removes the
      // link and not its target.
      std::filesystem::remove(file);
    }
  }
}

TEST_F(WorkspaceStoreTest, MergeOfNothingCreatesAnEmptyList) {
  // With no file and no points there is nothing to keep, yet the file is still written, as a valid
  // empty list.
  store.merge({}, 400);
  EXPECT_EQ(readText(dataFile()), "[]");
}

TEST_F(WorkspaceStoreTest, MergeReplacesEverySliceOfSubjectDayAndMetric) {
  store.merge(
      {point("2025-03-10", "s", Metric::users, 1),
       point("2025-03-10", "s", Metric::users, 2, "platform:iOS"),
       point("2025-03-10", "s", Metric::users, 3, std::nullopt, "signup"),
       point("2025-03-10", "s", Metric::sessions, 4), point("2025-03-11", "s", Metric::users, 5),
       point("2025-03-10", "t", Metric::users, 6)},
      400);
  // One plain point removes all three stored for s, 10 March and users, whatever their breakdown
  // or event, because a merge brings the complete new answer for that combination. Points that
  // differ in metric, day or subject stay in their old order and the new one goes to the end.
  store.merge({point("2025-03-10", "s", Metric::users, 9)}, 400);
  EXPECT_EQ(store.loadPoints(), (std::vector{point("2025-03-10", "s", Metric::sessions, 4),
                                             point("2025-03-11", "s", Metric::users, 5),
                                             point("2025-03-10", "t", Metric::users, 6),
                                             point("2025-03-10", "s", Metric::users, 9)}));
}

TEST_F(WorkspaceStoreTest, MergeWritesTheStoresFormWhateverItCopiesOrEncodes) {
  // The texts hold quotes, a newline, a letter outside ASCII and a very small number, so a kept
  // point that was copied or encoded differently would change the bytes compared below.
  const std::vector<DataPoint> first{
      point("2025-03-09", "a", Metric::users, 1.5),
      point("2025-03-10", "s", Metric::pageViews, 2, "page:/\"quoted\"\n"),
      point("2025-03-10", "s", Metric::users, 3),
      point("2025-03-10", "é", Metric::keyEvent, 4, std::nullopt, "sign_up"),
      point("2025-03-11", "s", Metric::users, 1e-7),
      point("2025-03-12", "t", Metric::rating, 4.25, "average")};
  store.merge(first, 400);
  EXPECT_EQ(readText(dataFile()), encodeJSON(first));

  // Drops points at the start, in the middle and at the end, and appends the new ones.
  const std::vector<DataPoint> batch{point("2025-03-09", "a", Metric::users, 7),
                                     point("2025-03-10", "s", Metric::users, 8),
                                     point("2025-03-12", "t", Metric::rating, 9, "count")};
  store.merge(batch, 400);
  // The batch hits first[0], first[2] and first[5], the last although its breakdown is average and
  // the new one is count. That leaves 1, 3 and 4, followed by the batch in its own order.
  EXPECT_EQ(readText(dataFile()),
            encodeJSON(std::vector{first[1], first[3], first[4], batch[0], batch[1], batch[2]}));
}

TEST_F(WorkspaceStoreTest, MergeKeepsPointsOfAFileWrittenElsewhere) {
  // Spaces, another key order, an explicit null and an unknown key are all valid input that the
  // store itself would not write. The check reads the points back, so it pins their values and not
  // their text.
  writeText(dataFile(), R"([ {"value": 1, "day": "2025-03-10", "subject": "s", "metric": "users",
    "breakdown": null, "note": "kept"} ,
    {"day":"2025-03-11","subject":"s","metric":"users","value":2} ])");
  store.merge({point("2025-03-12", "s", Metric::users, 3)}, 400);
  EXPECT_EQ(store.loadPoints(), (std::vector{point("2025-03-10", "s", Metric::users, 1),
                                             point("2025-03-11", "s", Metric::users, 2),
                                             point("2025-03-12", "s", Metric::users, 3)}));
}

TEST_F(WorkspaceStoreTest, MergeKeepsExactlyTheRetainedDays) {
  // 400 days before 14 March 2025 is 8 February 2024, counting 29 days for that February. That day
  // is kept and the one before it is dropped. There is no upper limit, so the point dated December
  // 2025 stays.
  store.merge(
      {point("2024-02-07", "s", Metric::users, 1), point("2024-02-08", "s", Metric::users, 2),
       point("2025-03-14", "s", Metric::users, 3), point("2025-12-01", "s", Metric::users, 4)},
      400);
  std::vector<std::string> days;
  for (const DataPoint& p : store.loadPoints()) days.push_back(p.day);
  EXPECT_EQ(days, (std::vector<std::string>{"2024-02-08", "2025-03-14", "2025-12-01"}));

  // An empty batch still trims old points, so 8 February 2024 goes now.
  store.merge({}, 0);  // a retention below one day keeps yesterday
  days.clear();
  for (const DataPoint& p : store.loadPoints()) days.push_back(p.day);
  EXPECT_EQ(days, (std::vector<std::string>{"2025-03-14", "2025-12-01"}));
}

TEST_F(WorkspaceStoreTest, MergeOfUnstorableValueWritesNothing) {
  store.merge({point("2025-03-13", "s", Metric::users, 1)}, 400);
  const std::string before = readText(dataFile());
  // Encoding fails before the file is replaced. The new point has the same subject, day and metric
  // as the stored one, so a write that had begun would have lost it.
  EXPECT_THROW(store.merge({point("2025-03-13", "s", Metric::users, NAN)}, 400), EncodeError);
  EXPECT_EQ(readText(dataFile()), before);
}

TEST_F(WorkspaceStoreTest, RatesAreMergedAndKeptAWeekLongerThanPoints) {
  EXPECT_TRUE(store.loadRates().empty());
  // 400 days before 14 March 2025 begin on 8 February 2024; their first day may need the
  // rates of up to a week before.
  store.mergeRates({.days = {{"2024-01-31", {{"USD", 1.0837}}},
                             {"2024-02-01", {{"USD", 1.0814}}},
                             {"2025-03-12", {{"USD", 1.0889}, {"JPY", 161.15}}}}},
                   400);
  store.mergeRates({.days = {{"2025-03-12", {{"USD", 1.0890}}}, {"2025-03-13", {{"USD", 1.0877}}}}},
                   400);
  const EuroRates expected{.days = {{"2024-02-01", {{"USD", 1.0814}}},
                                    {"2025-03-12", {{"USD", 1.0890}}},
                                    {"2025-03-13", {{"USD", 1.0877}}}}};
  EXPECT_EQ(store.loadRates(), expected);
  EXPECT_EQ(readText(store.ratesFile()),
            R"({"days":{"2024-02-01":{"USD":1.0814},"2025-03-12":{"USD":1.089},)"
            R"("2025-03-13":{"USD":1.0877}}})");

  // A file that is no rates counts as none and is replaced by the next merge.
  for (const std::string broken :
       {"", "[]", R"({"days":{"x":{}}})", R"({"days":{"2025-03-13":{"USD":-1}}})", "{\"days\":"}) {
    writeText(store.ratesFile(), broken);
    EXPECT_TRUE(store.loadRates().empty()) << broken;
  }
  store.mergeRates(expected, 400);
  EXPECT_EQ(store.loadRates(), expected);
}

TEST_F(WorkspaceStoreTest, SnapshotHasActiveSitesAndRecentPointsOnly) {
  store.update([](Workspace& w) {
    w.sites = {{.id = "live", .name = "Live"}, {.id = "gone", .name = "Gone", .archived = true}};
    w.apps = {{.id = "1", .name = "App"}};
    w.settings.agentsCanSetKeys = true;
  });
  store.merge(
      {point("2024-12-13", "gone", Metric::users, 1), point("2024-12-14", "gone", Metric::users, 2),
       point("2025-03-13", "live", Metric::users, 3)},
      400);
  const Snapshot snapshot = store.snapshot(90);
  EXPECT_EQ(snapshot.refreshedAt, march14.now());
  ASSERT_EQ(snapshot.sites.size(), 1u);
  EXPECT_EQ(snapshot.sites[0].id, "live");
  EXPECT_EQ(snapshot.apps.size(), 1u);
  EXPECT_EQ(snapshot.points, (std::vector{point("2024-12-14", "gone", Metric::users, 2),
                                          point("2025-03-13", "live", Metric::users, 3)}));
  const std::string text = encodeJSON(snapshot);
  EXPECT_EQ(text.find("agentsCanSetKeys"), std::string::npos);
  EXPECT_EQ(text.find("agentLog"), std::string::npos);
  EXPECT_EQ(text.find("\"notes\""), std::string::npos) << "no notes, no key";
}

TEST_F(WorkspaceStoreTest, SnapshotHasTheNotesOfItsDays) {
  // The 90 days up to 14 March 2025 start on 14 December 2024.
  store.update([](Workspace& w) {
    w.notes = {{.id = Uuid::random(), .day = "2024-12-13", .text = "Too old"},
               {.id = Uuid::random(),
                .day = "2024-11-01",
                .lastDay = "2024-12-14",
                .text = "A run reaching in"},
               {.id = Uuid::random(), .day = "2025-03-13", .text = "Launch", .event = "x"}};
  });
  const Snapshot snapshot = store.snapshot(90);
  ASSERT_EQ(snapshot.notes.size(), 2u);
  EXPECT_EQ(snapshot.notes[0].text, "A run reaching in");
  EXPECT_EQ(snapshot.notes[1], store.load().notes[2]);
  EXPECT_EQ(decodeSnapshot(JsonText::copy(encodeJSON(snapshot))), snapshot);
}

TEST_F(WorkspaceStoreTest, SnapshotCarriesAMonthOfProceedsInOneCurrencyAndTheNewestReviews) {
  store.update([](Workspace& w) {
    w.apps = {{.id = "2", .name = "Quiet"}, {.id = "1", .name = "Earner"}};
  });
  // 10 euros and 11 dollars on 13 March, at 1.1 dollars to the euro; 5 euros on 11 February,
  // before the 30 days.
  store.merge({point("2025-03-13", "1", Metric::proceeds, 10, "currency:EUR"),
               point("2025-03-13", "1", Metric::proceeds, 11, "currency:USD"),
               point("2025-03-12", "1", Metric::proceeds, 3, "currency:EUR"),
               point("2025-02-11", "1", Metric::proceeds, 5, "currency:EUR")},
              400);
  store.mergeRates({.days = {{"2025-03-13", {{"USD", 1.1}}}}}, 400);
  store.updateReviews([](StoredReviews& reviews) {
    std::vector<CustomerReview> fresh;
    for (int n = 1; n <= 7; ++n) {
      fresh.push_back({.id = "r" + std::to_string(n),
                       .appID = "1",
                       .rating = n % 5 + 1,
                       .title = "Title \"" + std::to_string(n) + "\"",
                       .body = "Line one\nline two",
                       .nickname = "Reader",
                       .created = sys_days{2025y / 3 / 1} + hours{n},
                       .territory = "USA"});
    }
    reviews.add("1", fresh);
  });

  // Nothing chosen: the desktop's own currency. The euros of 12 March have no rate on or
  // before their day to become dollars.
  const Snapshot inDollars = store.snapshot(90, "USD");
  ASSERT_TRUE(inDollars.proceeds);
  EXPECT_EQ(inDollars.proceeds->currency, "USD");
  ASSERT_EQ(inDollars.proceeds->apps.size(), 1u);
  ASSERT_EQ(inDollars.proceeds->apps[0].days.size(), 1u);
  EXPECT_DOUBLE_EQ(inDollars.proceeds->apps[0].days[0].value, 22);

  store.update([](Workspace& w) { w.settings.moneyCurrency = "EUR"; });
  const Snapshot inEuros = store.snapshot(90, "CHF");
  ASSERT_TRUE(inEuros.proceeds);
  EXPECT_EQ(inEuros.proceeds->currency, "EUR");
  ASSERT_EQ(inEuros.proceeds->apps.size(), 1u);  // the app that earned nothing is left out
  const AppProceedsDays& earned = inEuros.proceeds->apps[0];
  EXPECT_EQ(earned.appID, "1");
  EXPECT_TRUE(earned.approximate);
  ASSERT_EQ(earned.days.size(), 2u);
  EXPECT_EQ(earned.days[0], (AppProceedsDays::Day{"2025-03-12", 3}));
  EXPECT_EQ(earned.days[1].day, "2025-03-13");
  EXPECT_DOUBLE_EQ(earned.days[1].value, 20);

  ASSERT_EQ(inEuros.reviews.size(), 1u);
  EXPECT_EQ(inEuros.reviews[0].appID, "1");
  std::vector<std::string> ids;
  for (const CustomerReview& review : inEuros.reviews[0].reviews) ids.push_back(review.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"r7", "r6", "r5", "r4", "r3"}));
  EXPECT_EQ(decodeSnapshot(JsonText::copy(encodeJSON(inEuros))), inEuros);

  // Nothing earned and no reviews: neither key is written.
  TempFolder other;
  WorkspaceStore empty(other / "workspace", march14);
  empty.update([](Workspace& w) { w.apps = {{.id = "1", .name = "Earner"}}; });
  const std::string text = encodeJSON(empty.snapshot(90));
  EXPECT_EQ(text.find("\"proceeds\""), std::string::npos) << text;
  EXPECT_EQ(text.find("\"reviews\""), std::string::npos) << text;
}

TEST_F(WorkspaceStoreTest, SnapshotCarriesTopOriginsInsteadOfTheirDailySlices) {
  store.update([](Workspace& w) {
    w.sites = {{.id = "live", .name = "Live"},
               {.id = "gone", .name = "Gone", .archived = true},
               {.id = "quiet", .name = "Quiet"}};
    w.apps = {{.id = "1", .name = "App"}};
  });
  // What the phone reads stays; the slices of where visits came from, of queries and of
  // currencies do not travel.
  const std::vector<DataPoint> read{
      point("2025-03-13", "live", Metric::users, 3),
      point("2025-03-13", "live", Metric::pageViews, 2, "page:/about"),
      point("2025-03-13", "live", Metric::keyEvent, 1, {}, "sign_up"),
      point("2025-03-13", "1", Metric::appDownloads, 4, "platform:iOS"),
      point("2025-03-13", "1", Metric::rating, 4.5, "average"),
      point("2025-03-13", "1", Metric::rating, 20, "count")};
  std::vector<DataPoint> points = read;
  // The 30 days to 13 March start on 12 February.
  for (const auto& [day, label, value] : std::vector<std::tuple<std::string, std::string, double>>{
           {"2025-03-13", "source:google", 50},
           {"2025-02-12", "source:google", 10},
           {"2025-02-11", "source:google", 100},
           {"2025-03-13", "source:(direct)", 40},
           {"2025-03-13", "source:a.example", 30},
           {"2025-03-13", "source:c.example", 20},
           {"2025-03-13", "source:b.example", 20},
           {"2025-03-13", "source:d.example", 5},
           {"2025-03-13", "source:(other)", 999},
           {"2025-03-13", "channel:Direct", 40}}) {
    points.push_back(point(day, "live", Metric::sessions, value, label));
  }
  for (const auto& [label, value] : std::vector<std::pair<std::string, double>>{
           {"country:US", 7}, {"country:KR", 5}, {"country:ZZ", 1}, {"country:(not set)", 100}}) {
    points.push_back(point("2025-03-13", "live", Metric::users, value, label));
  }
  points.push_back(point("2025-03-13", "live", Metric::users, 500, "source:google"));
  points.push_back(point("2025-03-13", "live", Metric::searchClicks, 9, "query:live"));
  points.push_back(point("2025-03-13", "gone", Metric::users, 9, "country:DE"));
  points.push_back(point("2025-03-13", "1", Metric::proceeds, 9, "currency:EUR"));
  store.merge(points, 400);

  const Snapshot snapshot = store.snapshot(90);
  EXPECT_EQ(snapshot.points, read);
  const std::vector<SiteTopOrigins> expected{
      {.siteID = "live",
       .sources = {{"google", 60},
                   {"(direct)", 40},
                   {"a.example", 30},
                   {"b.example", 20},
                   {"c.example", 20}},
       .countries = {{"United States", 7, "US"}, {"South Korea", 5, "KR"}, {"ZZ", 1, "ZZ"}}}};
  EXPECT_EQ(snapshot.origins, expected);
  const std::string text = encodeJSON(snapshot);
  EXPECT_NE(text.find(R"("origins":[{"countries":[{"code":"US","name":"United States","value":7})"),
            std::string::npos)
      << text;
  EXPECT_EQ(decodeSnapshot(JsonText::copy(text)), snapshot);
}

TEST(WorkspaceStoreFolder, DefaultFolderFollowsTheEnvironment) {
  using Env = std::map<std::string, std::string>;
  // The explicit variable wins over HOME and is returned as given, even when relative. Refusing a
  // relative folder is left to the constructor.
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"QUILLMAR_WORKSPACE", "rel/ws"}, {"HOME", "/h"}}),
            "rel/ws");
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}}),
            "/d/Quillmar");
  // A relative XDG_DATA_HOME is passed over as if it were unset, and the path under HOME is used.
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}),
            "/h/.local/share/Quillmar");
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"HOME", "/h"}}), "/h/.local/share/Quillmar");
}

TEST(WorkspaceStoreFolder, UnusableFolderIsAnError) {
  TempFolder temp;
  writeText(temp / "file", "x");
  // A regular file can be neither the folder itself nor a parent of it, so both constructions must
  // fail.
  EXPECT_THROW(WorkspaceStore(temp / "file"), FileError);
  EXPECT_THROW(WorkspaceStore(temp / "file" / "below"), FileError);
  if (::geteuid() != 0) {  // root may write anywhere
    // Read and search without write lets the folder be entered but nothing be created in it.
    std::filesystem::permissions(
        temp.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(WorkspaceStore(temp / "denied"), FileError);
  }
}

// The folder mode: what a new workspace looks like on disk whatever the umask.
TEST(WorkspaceStoreFolder, ANewFolderIsTheOwnersAlone) {
  TempFolder temp;
  // The umask belongs to the whole process, so it has to be put back on the throwing path as well
  // as the normal one, or later tests would create files with the wrong modes.
  const mode_t umask = ::umask(0);  // the widest a process may ask for
  std::optional<WorkspaceStore> store;
  try {
    store.emplace(temp / "data" / "share" / "Quillmar", march14);
  } catch (...) {
    ::umask(umask);
    throw;
  }
  // Both files must be created before the umask is put back, as a stricter one would hide modes
  // that are too wide.
  store->update([](Workspace&) {});
  store->merge({point("2025-03-13", "s", Metric::users, 1)}, 400);
  ::umask(umask);
  // The mask drops the file type and keeps the permission bits together with set-user-ID,
  // set-group-ID and sticky, so an unexpected special bit fails the comparison too.
  auto mode = [](const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  };
  // The two parents were created on the way and must be just as closed as the workspace folder
  // itself.
  for (const auto& folder : {temp / "data", temp / "data" / "share", store->folder()}) {
    EXPECT_EQ(mode(folder), 0700u) << folder;
  }
  EXPECT_EQ(mode(store->workspaceFile()), 0600u);
  EXPECT_EQ(mode(store->dataFile()), 0600u);

  // A folder that is there already keeps its mode.
  std::filesystem::create_directory(temp / "shared");
  std::filesystem::permissions(temp / "shared", std::filesystem::perms(0750));
  WorkspaceStore existing(temp / "shared", march14);
  EXPECT_EQ(mode(temp / "shared"), 0750u);
}

TEST(WorkspaceStoreFolder, ARelativeFolderIsRefused) {
  // The empty path counts as relative too, so it gets the same refusal and does not end up meaning
  // the current folder.
  for (const std::filesystem::path folder : {"rel/ws", ".local/share/Quillmar", "", "./x"}) {
    try {
      WorkspaceStore store(folder);
      ADD_FAILURE() << folder << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.what(), "Could not use the folder " + folder.string() +
                                  ": the workspace folder must be a full path starting with /");
    }
  }
  using Env = std::map<std::string, std::string>;
  // Without HOME the default folder is relative, and so refused.
  EXPECT_FALSE(WorkspaceStore::defaultFolder(Env{}).is_absolute());
}

// Whether the point index, when it takes `bytes` for its data.json, holds what they hold.
bool indexAgreesWith(const std::filesystem::path& indexFile, const std::string& bytes) {
  // The index is asked for with the digest of the given bytes, so the answer is tied to them and
  // not to whatever data.json holds by now.
  const std::optional<IndexedPoints> indexed = PointIndex(indexFile).read(DataDigest::of(bytes));
  // No index, or one made from other bytes, counts as agreement; only an index that is accepted
  // can be wrong.
  if (!indexed) return true;
  JsonReader reader;
  std::vector<PointSpan> spans;
  // Parsing the bytes afresh gives the table and each point's place in the text, and the index has
  // to match both.
  const PointTable table = PointTable::read(JsonText::copy(bytes), reader, &spans);
  return indexed->table == table && indexed->spans == spans;
}

// Both processes merge and read, so both write the point index, at any moment; whatever index
// a reader finds, it must never take it for a data.json it was not made from.
TEST(WorkspaceStoreProcesses, TwoProcessesLoseNoUpdateAndNoMerge) {
  TempFolder temp;
  const std::filesystem::path indexFile = temp / "cache/points";
  const std::filesystem::path folder = temp / "workspace";
  constexpr int rounds = 200;
  auto worker = [&](std::string name) {
    return [&, name] {
      WorkspaceStore store(folder, march14, indexFile);
      for (int i = 0; i < rounds; ++i) {
        const std::string id = name + "-" + std::to_string(i);
        store.update([&](Workspace& w) {
          w.sites.push_back({.id = id, .name = id});
          if (i % 4 == 0)
            w.notes.push_back({.id = Uuid::random(), .day = "2025-03-13", .text = id});
        });
        if (i % 10 == 0) store.merge({point("2025-03-13", id, Metric::users, i)}, 400);
        if (i % 2 == 0) store.loadPointTable();
        if (!indexAgreesWith(indexFile, readText(store.dataFile()))) ::_exit(3);
      }
    };
  };
  const pid_t first = testing::forkChild(worker("a"));
  const pid_t second = testing::forkChild(worker("b"));
  ASSERT_EQ(testing::waitForChild(first), 0);
  ASSERT_EQ(testing::waitForChild(second), 0);

  WorkspaceStore store(folder, march14, indexFile);
  EXPECT_EQ(store.load().sites.size(), 2u * rounds);
  EXPECT_EQ(store.load().notes.size(), 2u * rounds / 4);
  EXPECT_EQ(store.loadPoints().size(), 2u * rounds / 10);
  EXPECT_EQ(store.loadPointTable().points(), store.loadPoints());
}

// The generation a killed writer's files hold: every site and every point of one write carries
// the same number, so a file that mixed two writes, or lost part of one, has none.
constexpr int crashSites = 100;
constexpr int crashNotes = 100;
constexpr int crashPoints = 1000;

int workspaceGeneration(const Workspace& workspace) {
  if (workspace.sites.empty()) return workspace.notes.empty() ? 0 : -1;
  const std::string name = workspace.sites[0].name;
  for (const Site& site : workspace.sites) {
    if (site.name != name) return -1;
  }
  for (const Note& note : workspace.notes) {
    if (note.text != name) return -1;
  }
  return workspace.sites.size() == crashSites && workspace.notes.size() == crashNotes
             ? std::stoi(name)
             : -1;
}

// Follows the same rule as for sites, with 0 for an empty list. The values are small whole
// numbers, which a double holds exactly, so comparing them with != is sound.
int pointsGeneration(const std::vector<DataPoint>& points) {
  if (points.empty()) return 0;
  for (const DataPoint& p : points) {
    if (p.value != points[0].value) return -1;
  }
  return points.size() == crashPoints ? int(points[0].value) : -1;
}

// The last generation the writer reported as written for `operation` ('u' update, 'm' merge).
std::optional<int> lastReported(const std::string& reports, char operation) {
  std::optional<int> last;
  char op = 0;
  int generation = 0;
  // Only lines that end in a newline are read. The result is empty when the writer was killed
  // before it reported this operation, and the caller then falls back on what it saw after the
  // previous kill.
  for (std::size_t at = 0, end; (end = reports.find('\n', at)) != std::string::npos; at = end + 1) {
    if (std::sscanf(reports.c_str() + at, "%c %d", &op, &generation) == 2 && op == operation)
      last = generation;
  }
  return last;
}

// A writer is killed at a random moment, over and over, while it rewrites workspace.json with
// `update` and data.json with `merge`. After each kill both files must read, each holding
// either the last version the writer reported as written or the one after it, and the point
// index, written by the merges and by the reads between kills, either holds what data.json
// holds or is refused; the next writer clears the temporary files the killed ones left.
TEST(WorkspaceStoreProcesses, KilledWritersLeaveTheOldOrTheNewContent) {
  constexpr int kills = 150;
  TempFolder temp;
  TempFolder cache;
  const std::filesystem::path indexFile = cache / "points";
  std::mt19937 random(11);
  int workspaceBefore = 0, pointsBefore = 0;
  int midWrite = 0, newButUnreported = 0;
  std::set<std::string> leftovers;
  for (int cycle = 0; cycle < kills; ++cycle) {
    int reports[2];
    ASSERT_EQ(::pipe2(reports, O_CLOEXEC), 0);
    const int first = std::max(workspaceBefore, pointsBefore) + 1;
    const pid_t writer = testing::forkChild([&] {
      ::close(reports[0]);
      WorkspaceStore store(temp.path(), march14, indexFile);
      auto report = [&](char operation, int generation) {
        const std::string line =
            std::string(1, operation) + " " + std::to_string(generation) + "\n";
        if (::write(reports[1], line.data(), line.size()) != ssize_t(line.size())) ::_exit(2);
      };
      for (int generation = first;; ++generation) {
        const std::string name = std::to_string(generation);
        store.update([&](Workspace& w) {
          w.sites.clear();
          for (int i = 0; i < crashSites; ++i)
            w.sites.push_back({.id = "s" + std::to_string(i), .name = name});
          w.notes.clear();
          for (int i = 0; i < crashNotes; ++i)
            w.notes.push_back({.id = Uuid::random(), .day = "2025-03-13", .text = name});
        });
        report('u', generation);
        std::vector<DataPoint> points;
        for (int i = 0; i < crashPoints; ++i)
          points.push_back(point("2025-03-13", "s" + std::to_string(i), Metric::users, generation));
        store.merge(points, 400);
        report('m', generation);
      }
    });
    ::close(reports[1]);
    // The random moment is counted from the writer's first report, not from the fork: a loaded
    // machine (or a sanitizer build) may take longer to start a writer than the whole range.
    std::string reported;
    char buffer[4096];
    if (const ssize_t got = ::read(reports[0], buffer, sizeof buffer); got > 0)
      reported.append(buffer, std::size_t(got));
    std::this_thread::sleep_for(microseconds(std::uniform_int_distribution(0, 20000)(random)));
    ::kill(writer, SIGKILL);
    testing::waitForChild(writer);
    for (ssize_t got; (got = ::read(reports[0], buffer, sizeof buffer)) > 0;)
      reported.append(buffer, std::size_t(got));
    ::close(reports[0]);

    // A temporary file that was not there before: this kill cut a write short.
    std::set<std::string> temporaries;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
      if (entry.path().filename().string().starts_with(".")) temporaries.insert(entry.path());
    }
    midWrite +=
        !std::includes(leftovers.begin(), leftovers.end(), temporaries.begin(), temporaries.end());
    leftovers = std::move(temporaries);
    WorkspaceStore store(temp.path(), march14, indexFile);
    Workspace workspace;
    std::vector<DataPoint> points;
    ASSERT_NO_THROW(workspace = store.load()) << "kill " << cycle;
    ASSERT_NO_THROW(points = store.loadPoints()) << "kill " << cycle;
    ASSERT_TRUE(indexAgreesWith(indexFile, readText(store.dataFile()))) << "kill " << cycle;
    if (cycle % 2 == 0) {
      ASSERT_EQ(store.loadPointTable().points(), points) << "kill " << cycle;
    }
    const int workspaceNow = workspaceGeneration(workspace);
    const int pointsNow = pointsGeneration(points);
    const int workspaceOld = lastReported(reported, 'u').value_or(workspaceBefore);
    const int pointsOld = lastReported(reported, 'm').value_or(pointsBefore);
    const int workspaceNew = lastReported(reported, 'u').value_or(first - 1) + 1;
    const int pointsNew = lastReported(reported, 'm').value_or(first - 1) + 1;
    ASSERT_TRUE(workspaceNow == workspaceOld || workspaceNow == workspaceNew)
        << "kill " << cycle << ": workspace.json holds " << workspaceNow << ", not " << workspaceOld
        << " or " << workspaceNew;
    ASSERT_TRUE(pointsNow == pointsOld || pointsNow == pointsNew)
        << "kill " << cycle << ": data.json holds " << pointsNow << ", not " << pointsOld << " or "
        << pointsNew;
    newButUnreported += (workspaceNow == workspaceNew) + (pointsNow == pointsNew);
    workspaceBefore = workspaceNow;
    pointsBefore = pointsNow;
  }
  // How often the kills landed inside a write, for the record.
  std::printf(
      "%d kills: %d cut a write short, %d came after a rename that was not yet reported; "
      "%d workspace and %d data versions written\n",
      kills, midWrite, newButUnreported, workspaceBefore, pointsBefore);
  EXPECT_GT(midWrite, 0);

  WorkspaceStore store(temp.path(), march14, indexFile);
  store.update([](Workspace&) {});
  store.merge({}, 400);
  auto names = [](const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(names(temp.path()), (std::vector<std::string>{"data.json", "workspace.json"}));
  EXPECT_EQ(names(cache.path()), std::vector<std::string>{"points"});
  EXPECT_EQ(store.loadPointTable().points(), store.loadPoints());
}

}  // namespace
}  // namespace quillmar

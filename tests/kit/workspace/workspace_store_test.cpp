#include "kit/workspace/workspace_store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "kit/workspace/file_error.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using testing::readText;
using testing::TempFolder;
using testing::writeText;
using namespace std::chrono;

const Clock march14 =
    Clock::fixed(sys_days{year{2025} / 3 / 14} + hours{10}, Calendar::withZone("UTC"));

DataPoint point(std::string day, std::string subject, Metric metric, double value,
                std::optional<std::string> breakdown = {}, std::optional<std::string> event = {}) {
  return {std::move(day),       std::move(subject), metric,
          std::move(breakdown), std::move(event),   value};
}

class WorkspaceStoreTest : public ::testing::Test {
 protected:
  TempFolder temp;
  WorkspaceStore store{temp / "workspace", march14};
  std::filesystem::path workspaceFile() const { return store.folder() / "workspace.json"; }
  std::filesystem::path dataFile() const { return store.folder() / "data.json"; }
};

TEST_F(WorkspaceStoreTest, NewFolderReadsAsNewWorkspaceUntilFirstUpdate) {
  EXPECT_TRUE(std::filesystem::is_directory(store.folder()));
  EXPECT_EQ(store.load(), Workspace{});
  EXPECT_TRUE(store.loadPoints().empty());
  EXPECT_FALSE(std::filesystem::exists(workspaceFile()));

  const Workspace written =
      store.update([](Workspace& w) { w.sites.push_back({.id = "a", .name = "A"}); });
  EXPECT_EQ(written.dashboards, std::vector{starterDashboard()});
  EXPECT_EQ(store.load(), written);
  EXPECT_EQ(readText(workspaceFile()), encodeJSON(written));
}

TEST_F(WorkspaceStoreTest, FailedChangeLeavesTheFileByteForByte) {
  store.update([](Workspace& w) { w.settings.refreshHour = 7; });
  const std::string before = readText(workspaceFile());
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
  writeText(workspaceFile(), R"({"sites":[]})");
  writeText(dataFile(), R"([{"day":"2025-03-13","subject":"a","metric":"visits","value":1}])");
  EXPECT_THROW(store.load(), FileFormatError);
  EXPECT_THROW(store.loadPoints(), FileFormatError);
  EXPECT_THROW(store.update([](Workspace&) {}), FileFormatError);
  EXPECT_THROW(store.merge({point("2025-03-13", "a", Metric::users, 1)}, 400), FileFormatError);
  EXPECT_THROW(store.snapshot(90), FileFormatError);
  EXPECT_EQ(readText(workspaceFile()), R"({"sites":[]})");
  try {
    store.load();
  } catch (const FileFormatError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Could not read " + workspaceFile().string() + ": apps is missing");
  }
}

TEST_F(WorkspaceStoreTest, MergeOfNothingCreatesAnEmptyList) {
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
  store.merge({point("2025-03-10", "s", Metric::users, 9)}, 400);
  EXPECT_EQ(store.loadPoints(), (std::vector{point("2025-03-10", "s", Metric::sessions, 4),
                                             point("2025-03-11", "s", Metric::users, 5),
                                             point("2025-03-10", "t", Metric::users, 6),
                                             point("2025-03-10", "s", Metric::users, 9)}));
}

TEST_F(WorkspaceStoreTest, MergeKeepsExactlyTheRetainedDays) {
  store.merge(
      {point("2024-02-07", "s", Metric::users, 1), point("2024-02-08", "s", Metric::users, 2),
       point("2025-03-14", "s", Metric::users, 3), point("2025-12-01", "s", Metric::users, 4)},
      400);
  std::vector<std::string> days;
  for (const DataPoint& p : store.loadPoints()) days.push_back(p.day);
  EXPECT_EQ(days, (std::vector<std::string>{"2024-02-08", "2025-03-14", "2025-12-01"}));

  store.merge({}, 0);  // a retention below one day keeps yesterday
  days.clear();
  for (const DataPoint& p : store.loadPoints()) days.push_back(p.day);
  EXPECT_EQ(days, (std::vector<std::string>{"2025-03-14", "2025-12-01"}));
}

TEST_F(WorkspaceStoreTest, MergeOfUnstorableValueWritesNothing) {
  store.merge({point("2025-03-13", "s", Metric::users, 1)}, 400);
  const std::string before = readText(dataFile());
  EXPECT_THROW(store.merge({point("2025-03-13", "s", Metric::users, NAN)}, 400), EncodeError);
  EXPECT_EQ(readText(dataFile()), before);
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
}

TEST(WorkspaceStoreFolder, DefaultFolderFollowsTheEnvironment) {
  using Env = std::map<std::string, std::string>;
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"QUILLMAR_WORKSPACE", "rel/ws"}, {"HOME", "/h"}}),
            "rel/ws");
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}}),
            "/d/Quillmar");
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}),
            "/h/.local/share/Quillmar");
  EXPECT_EQ(WorkspaceStore::defaultFolder(Env{{"HOME", "/h"}}), "/h/.local/share/Quillmar");
}

TEST(WorkspaceStoreFolder, UnusableFolderIsAnError) {
  TempFolder temp;
  writeText(temp / "file", "x");
  EXPECT_THROW(WorkspaceStore(temp / "file"), FileError);
  EXPECT_THROW(WorkspaceStore(temp / "file" / "below"), FileError);
  if (::geteuid() != 0) {  // root may write anywhere
    std::filesystem::permissions(
        temp.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(WorkspaceStore(temp / "denied"), FileError);
  }
}

// Runs `work` in a child process and returns its pid.
template <typename Work>
pid_t spawn(Work work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      work();
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WorkspaceStoreProcesses, TwoProcessesLoseNoUpdateAndNoMerge) {
  TempFolder temp;
  constexpr int rounds = 200;
  auto worker = [&](std::string name) {
    return [&temp, name] {
      WorkspaceStore store(temp.path(), march14);
      for (int i = 0; i < rounds; ++i) {
        const std::string id = name + "-" + std::to_string(i);
        store.update([&](Workspace& w) { w.sites.push_back({.id = id, .name = id}); });
        if (i % 10 == 0) store.merge({point("2025-03-13", id, Metric::users, i)}, 400);
      }
    };
  };
  const pid_t first = spawn(worker("a"));
  const pid_t second = spawn(worker("b"));
  ASSERT_EQ(waitFor(first), 0);
  ASSERT_EQ(waitFor(second), 0);

  WorkspaceStore store(temp.path(), march14);
  EXPECT_EQ(store.load().sites.size(), 2u * rounds);
  EXPECT_EQ(store.loadPoints().size(), 2u * rounds / 10);
}

TEST(WorkspaceStoreProcesses, KilledWriterLeavesOldOrNewFileNeverPart) {
  TempFolder temp;
  std::mt19937 random(7);
  for (int attempt = 0; attempt < 25; ++attempt) {
    const pid_t writer = spawn([&] {
      WorkspaceStore store(temp.path(), march14);
      for (int i = 0;; ++i) {
        store.update(
            [&](Workspace& w) { w.sites.push_back({.id = std::to_string(i), .name = "n"}); });
        std::vector<DataPoint> batch;
        for (int d = 0; d < 300; ++d)
          batch.push_back(point("2025-03-13", std::to_string(i * 1000 + d), Metric::users, d));
        store.merge(batch, 400);
      }
    });
    std::this_thread::sleep_for(microseconds(std::uniform_int_distribution(500, 20000)(random)));
    ::kill(writer, SIGKILL);
    waitFor(writer);

    WorkspaceStore store(temp.path(), march14);
    EXPECT_NO_THROW(store.load()) << "attempt " << attempt;
    EXPECT_NO_THROW(store.loadPoints()) << "attempt " << attempt;
  }
  // The next writer clears what the killed ones left half-written.
  WorkspaceStore store(temp.path(), march14);
  store.update([](Workspace&) {});
  store.merge({}, 400);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"data.json", "workspace.json"}));
}

}  // namespace
}  // namespace quillmar

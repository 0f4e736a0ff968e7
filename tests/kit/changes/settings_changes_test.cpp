// The settings changes: each sets its one field on the workspace as the file holds it, logs it
// under the window's name, and refuses what is out of range without writing.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/changes/settings_changes.h"
#include "support/failure_text.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

class SettingsChangesTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  WorkspaceStore store{temp / "workspace"};
  ChangeRecorder window{store, std::string(ChangeRecorder::windowClient)};
};

TEST_F(SettingsChangesTest, EachSwitchSetsItsOwnFieldAndIsLogged) {
  for (const SettingSwitch& each : settingSwitches) {
    SCOPED_TRACE(each.label);
    const Settings before = store.load().settings;
    setSwitch(window, each.field, !(before.*each.field));
    Settings expected = before;
    expected.*each.field = !(before.*each.field);
    const Workspace workspace = store.load();
    EXPECT_EQ(workspace.settings, expected);
    EXPECT_EQ(workspace.agentLog.at(0).client, "Quillmar");
    EXPECT_EQ(workspace.agentLog.at(0).tool, "change_settings");
  }
  EXPECT_EQ(store.load().agentLog.at(0).summary,
            "Turned on \u201cNotify me about new low ratings\u201d");
  setSwitch(window, &Settings::agentsCanWrite, true);
  EXPECT_EQ(store.load().agentLog.at(0).summary, "Turned on \u201cLet agents make changes\u201d");
}

TEST_F(SettingsChangesTest, AChangeKeepsWhatAnotherWriterChanged) {
  WorkspaceStore other(temp / "workspace");
  other.update([](Workspace& workspace) {
    workspace.sites.push_back({.id = "a", .name = "A"});
    workspace.settings.agentsCanSetKeys = true;
  });
  setRefreshHour(window, 11);
  const Workspace workspace = store.load();
  EXPECT_EQ(workspace.settings.refreshHour, 11);
  EXPECT_TRUE(workspace.settings.agentsCanSetKeys);
  EXPECT_EQ(workspace.sites.size(), 1u);
  EXPECT_EQ(workspace.agentLog.at(0).summary, "Set the daily refresh to 11:00");
}

TEST_F(SettingsChangesTest, TheMoneyCurrencyIsChosenAndGivenBackToTheDesktop) {
  setMoneyCurrency(window, "JPY");
  EXPECT_EQ(store.load().settings.moneyCurrency, "JPY");
  EXPECT_EQ(store.load().agentLog.at(0).summary, "Set \u201cShow money in\u201d to JPY");
  setMoneyCurrency(window, std::nullopt);
  EXPECT_EQ(store.load().settings, Settings{});
  EXPECT_EQ(store.load().agentLog.at(0).summary,
            "Set \u201cShow money in\u201d to the desktop's own currency");
}

TEST_F(SettingsChangesTest, WhatIsOutOfRangeWritesNothing) {
  setRefreshHour(window, 0);
  setRefreshHour(window, 23);
  const Workspace before = store.load();
  struct Case {
    std::function<void()> change;
    std::string error;
  };
  const std::vector<Case> cases{
      {[&] { setRefreshHour(window, 24); },
       "The refresh hour must be a whole number from 0 to 23."},
      {[&] { setRefreshHour(window, -1); },
       "The refresh hour must be a whole number from 0 to 23."},
      {[&] { setSwitch(window, nullptr, true); }, "That is not a setting that turns on and off."},
      {[&] { setMoneyCurrency(window, "usd"); },
       "The currency must be a code of three capital letters, such as USD."},
      {[&] { setMoneyCurrency(window, ""); },
       "The currency must be a code of three capital letters, such as USD."},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(testing::failureText(test.change), test.error);
  }
  EXPECT_EQ(store.load(), before);
  EXPECT_EQ(switchLabel(&Settings::shareWithIPhone), "Share with iPhone through iCloud");
}

}  // namespace
}  // namespace quillmar

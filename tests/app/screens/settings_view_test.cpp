// The settings window: each control writes its one field to the workspace file off the main
// thread, keeps what another process wrote, goes back to the stored value when the file cannot
// be written, and keeps answering while another process holds the folder's lock.

#include <poll.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/screens/settings_view.h"
#include "fakes/memory_keychain.h"
#include "kit/agent/mcp_server.h"
#include "kit/workspace/folder_lock.h"
#include "screen_fixture.h"
#include "support/child_process.h"
#include "ui/theme/tide.h"

namespace quillmar {
namespace {

// Makes the whole process's file access that of an ordinary user (the write runs on a thread of
// its own), so that a read-only folder binds even when the tests run as root.
class OrdinaryUserFiles {
 public:
  OrdinaryUserFiles() : root_(::geteuid() == 0) {
    if (root_ && ::seteuid(65534) != 0) ADD_FAILURE() << "could not become an ordinary user";
  }
  ~OrdinaryUserFiles() {
    if (root_ && ::seteuid(0) != 0) ADD_FAILURE() << "could not become root again";
  }

 private:
  bool root_;
};

// The hour is shown in the desktop locale's form: these tests read it as German shows it.
class SettingsViewTest : public testing::ScreenTest {
 protected:
  SettingsViewTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~SettingsViewTest() override { QLocale::setDefault(QLocale::system()); }
  Settings stored() const { return store->load().settings; }
};

TEST_F(SettingsViewTest, EachSwitchWritesItsOwnField) {
  SettingsView view(model);
  struct Case {
    QCheckBox* box;
    bool Settings::*field;
  };
  for (const Case& each : {Case{view.agentsCanWriteSwitch(), &Settings::agentsCanWrite},
                           Case{view.agentsCanSetKeysSwitch(), &Settings::agentsCanSetKeys},
                           Case{view.shareWithIPhoneSwitch(), &Settings::shareWithIPhone},
                           Case{view.notifyChangesSwitch(), &Settings::notifyChanges},
                           Case{view.notifyLowRatingsSwitch(), &Settings::notifyLowRatings}}) {
    SCOPED_TRACE(each.box->text().toStdString());
    const Settings before = stored();
    EXPECT_EQ(each.box->isChecked(), before.*each.field);
    each.box->click();
    settle();
    Settings expected = before;
    expected.*each.field = !(before.*each.field);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(each.box->isChecked(), expected.*each.field);
  }
  EXPECT_EQ(view.agentsCanWriteSwitch()->text(), "Let agents make changes");
  EXPECT_EQ(view.agentsCanSetKeysSwitch()->text(), "Let agents set keys");
  EXPECT_EQ(view.shareWithIPhoneSwitch()->text(), "Share with iPhone through iCloud");
  EXPECT_EQ(view.notifyChangesSwitch()->text(), "Notify me about notable changes");
  EXPECT_EQ(view.notifyLowRatingsSwitch()->text(), "Notify me about new low ratings");
}

TEST_F(SettingsViewTest, HeadingsNameThePlacesTheMessagesPointAt) {
  // "Turn on “Let agents make changes” in Settings → Agents." leads to a heading "Agents" with
  // that switch under it.
  SettingsView view(model);
  view.adjustSize();
  QStringList labels;
  for (const QLabel* label : view.findChildren<QLabel*>()) labels << label->text();
  // The iPhone group's note points at where sharing is set up.
  EXPECT_EQ(labels, QStringList({"Agents", "iPhone", "Set up on Sources & keys", "Notifications",
                                 "Refresh", "Daily refresh at 09:00", "Money", "Show money in"}));
  auto top = [&](const QString& text) {
    for (const QWidget* widget : view.findChildren<QWidget*>()) {
      const auto* label = qobject_cast<const QLabel*>(widget);
      const auto* button = qobject_cast<const QAbstractButton*>(widget);
      if ((label && label->text() == text) || (button && button->accessibleName() == text) ||
          (button && button->text() == text))
        return widget->y();
    }
    ADD_FAILURE() << "no " << text.toStdString();
    return -1;
  };
  const QStringList order{"Agents",
                          "Let agents make changes",
                          "Let agents set keys",
                          "iPhone",
                          "Share with iPhone through iCloud",
                          "Notifications",
                          "Notify me about notable changes",
                          "Refresh",
                          "Daily refresh at 09:00",
                          "Money",
                          "Show money in",
                          "Sources & keys…"};
  for (qsizetype i = 1; i < order.size(); ++i) {
    EXPECT_LT(top(order[i - 1]), top(order[i])) << order[i].toStdString();
  }
  // "Sign in to Google in Settings → Sources & keys." leads to a button that opens that screen.
  EXPECT_EQ(view.sourcesButton()->text(), "Sources && keys…");  // no mnemonic eats the "&"
  QSignalSpy requested(&view, &SettingsView::sourcesRequested);
  view.sourcesButton()->click();
  EXPECT_EQ(requested.count(), 1);
}

// The desktop here is German: its own currency is the euro until another is chosen.
TEST_F(SettingsViewTest, TheCurrencyChoiceWritesTheSettingAndGoesBackToTheDesktops) {
  SettingsView view(model);
  QComboBox* choice = view.currencyChoice();
  EXPECT_EQ(choice->currentText(), "This computer's currency (EUR)");
  const int dollars = choice->findData(QStringLiteral("USD"));
  ASSERT_GT(dollars, 0);
  EXPECT_EQ(choice->itemText(dollars), "USD \u2013 US Dollar");
  EXPECT_GT(choice->findData(QStringLiteral("EUR")), 0);
  EXPECT_GT(choice->findData(QStringLiteral("JPY")), 0);

  choice->setCurrentIndex(dollars);
  emit choice->activated(dollars);
  settle();
  EXPECT_EQ(stored().moneyCurrency, "USD");
  EXPECT_EQ(store->load().agentLog.at(0).summary, "Set \u201cShow money in\u201d to USD");

  // Another process's choice shows once read; the first entry stores no currency again.
  change([](Workspace& workspace) { workspace.settings.moneyCurrency = "GBP"; });
  EXPECT_EQ(choice->currentData().toString(), "GBP");
  choice->setCurrentIndex(0);
  emit choice->activated(0);
  settle();
  EXPECT_EQ(stored().moneyCurrency, std::nullopt);
}

TEST_F(SettingsViewTest, TheHourStepsWithinTheDay) {
  change([](Workspace& workspace) { workspace.settings.refreshHour = 22; });
  SettingsView view(model);
  QSpinBox* hour = view.refreshHourStepper();
  QLabel* label = view.refreshHourLabel();
  EXPECT_EQ(label->text(), "Daily refresh at 22:00");

  hour->stepUp();
  EXPECT_EQ(label->text(), "Daily refresh at 23:00");
  settle();
  EXPECT_EQ(stored().refreshHour, 23);
  hour->stepUp();  // no further than 23
  settle();
  EXPECT_EQ(stored().refreshHour, 23);

  change([](Workspace& workspace) { workspace.settings.refreshHour = 0; });
  EXPECT_EQ(label->text(), "Daily refresh at 00:00");
  hour->stepDown();
  settle();
  EXPECT_EQ(stored().refreshHour, 0);
  hour->stepUp();
  EXPECT_EQ(label->text(), "Daily refresh at 01:00");
  // The label stands beside the stepper, not inside its field.
  EXPECT_EQ(hour->prefix(), "");
  EXPECT_EQ(hour->suffix(), "");
  EXPECT_EQ(hour->accessibleName(), "Daily refresh at 01:00");
}

TEST_F(SettingsViewTest, TheHourStepperShowsWhenItHasTheFocus) {
  SettingsView view(model);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QSpinBox* hour = view.refreshHourStepper();
  const QColor accent = Tide::accent.resolve(hour->palette());
  const auto accentPixels = [&] {
    const QImage image = hour->grab().toImage();
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        found += std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) +
                     std::abs(pixel.blue() - accent.blue()) <
                 40;
      }
    }
    return found;
  };
  view.setFocus();
  const int unfocused = accentPixels();
  hour->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(hour->hasFocus());
  EXPECT_GT(accentPixels(), unfocused + 20);
}

TEST_F(SettingsViewTest, AWriteKeepsWhatAnotherProcessChanged) {
  SettingsView view(model);
  // Written behind the model's back, as an agent server would.
  store->update([](Workspace& workspace) { workspace.sites.push_back({.id = "a", .name = "A"}); });
  view.agentsCanSetKeysSwitch()->click();
  settle();
  const Workspace workspace = store->load();
  EXPECT_TRUE(workspace.settings.agentsCanSetKeys);
  ASSERT_EQ(workspace.sites.size(), 1u);
}

TEST_F(SettingsViewTest, ARunningAgentServerObeysTheSwitchAtOnce) {
  SettingsView view(model);
  testing::MemoryKeychain keychain;
  MCPServer server(*store, {}, Services(keychain, HttpSession::shared()));
  server.callTool("create_dashboard", {{"name", "Before"}});

  view.agentsCanWriteSwitch()->click();
  settle();
  try {
    server.callTool("create_dashboard", {{"name", "After"}});
    FAIL() << "the change went through";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(),
                 "Turn on \u201cLet agents make changes\u201d in Settings \u2192 Agents.");
  }
}

TEST_F(SettingsViewTest, AFailedWriteFlipsTheControlBack) {
  change([](Workspace&) {});
  SettingsView view(model);
  const std::string before = testing::readText(store->workspaceFile());
  std::filesystem::permissions(
      temp.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                       std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  {
    const OrdinaryUserFiles user;
    view.agentsCanWriteSwitch()->click();
    view.refreshHourStepper()->stepUp();
    settle();
  }
  EXPECT_EQ(testing::readText(store->workspaceFile()), before);
  EXPECT_TRUE(view.agentsCanWriteSwitch()->isChecked());
  EXPECT_EQ(view.refreshHourStepper()->value(), 9);
}

}  // namespace
}  // namespace quillmar

namespace quillmar {
namespace {
// Another process that takes the workspace folder's lock and holds it until told to let go
// (or, should the test never say so, for a generous while).
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& folder) {
    if (::pipe(locked_) != 0 || ::pipe(release_) != 0) ADD_FAILURE() << "no pipes";
    pid_ = testing::forkChild([&] {
      const FolderLock lock(folder);
      if (::write(locked_[1], "l", 1) != 1) throw std::runtime_error("not told");
      pollfd release{.fd = release_[0], .events = POLLIN, .revents = 0};
      ::poll(&release, 1, 60'000);
    });
    char byte = 0;
    if (::read(locked_[0], &byte, 1) != 1) ADD_FAILURE() << "the lock holder did not start";
  }
  ~LockHolder() {
    release();
    for (int fd : {locked_[0], locked_[1], release_[0], release_[1]}) ::close(fd);
  }

  void release() {
    if (pid_ <= 0) return;
    if (::write(release_[1], "r", 1) != 1) ADD_FAILURE() << "could not release the lock";
    EXPECT_EQ(testing::waitForChild(pid_), 0);
    pid_ = 0;
  }

 private:
  int locked_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = 0;
};

TEST_F(SettingsViewTest, TheWindowKeepsAnsweringWhileAnotherProcessHoldsTheLock) {
  change([](Workspace&) {});
  SettingsView view(model);
  LockHolder holder(temp.path());

  // Asked while the folder is locked: the writes wait off the main thread, in the order asked.
  view.agentsCanSetKeysSwitch()->click();
  view.refreshHourStepper()->stepUp();
  view.refreshHourStepper()->stepUp();
  EXPECT_TRUE(view.agentsCanSetKeysSwitch()->isChecked());
  EXPECT_EQ(view.refreshHourLabel()->text(), "Daily refresh at 11:00");

  // The event loop runs meanwhile: a timer fires and a second control answers.
  bool fired = false;
  QTimer::singleShot(0, &view, [&] { fired = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 10'000));
  view.notifyChangesSwitch()->click();
  EXPECT_TRUE(view.notifyChangesSwitch()->isChecked());
  EXPECT_TRUE(model.busy());
  EXPECT_FALSE(stored().agentsCanSetKeys);  // still waiting for the lock

  holder.release();
  settle();
  const Workspace workspace = store->load();
  EXPECT_TRUE(workspace.settings.agentsCanSetKeys);
  EXPECT_TRUE(workspace.settings.notifyChanges);
  EXPECT_EQ(workspace.settings.refreshHour, 11);  // the last step, made last
  ASSERT_GE(workspace.agentLog.size(), 4u);
  EXPECT_EQ(workspace.agentLog[0].summary, "Turned on \u201cNotify me about notable changes\u201d");
  EXPECT_EQ(workspace.agentLog[1].summary, "Set the daily refresh to 11:00");
  EXPECT_EQ(workspace.agentLog[2].summary, "Set the daily refresh to 10:00");
  EXPECT_EQ(workspace.agentLog[3].summary, "Turned on \u201cLet agents set keys\u201d");
  EXPECT_EQ(view.refreshHourStepper()->value(), 11);
  EXPECT_TRUE(view.agentsCanSetKeysSwitch()->isChecked());
}

TEST_F(SettingsViewTest, TheIPhoneSwitchPointsToSetUpUntilCloudKitIsReady) {
  testing::MemoryKeychain keychain;
  AppModel cloud(store, Services(keychain, HttpSession::shared()),
                 [](int) { return RefreshReport{}; });
  SettingsView view(cloud);
  QSignalSpy read(&view, &SettingsView::cloudStateRead);
  view.recheckCloud();
  ASSERT_TRUE(read.wait(10000));
  EXPECT_FALSE(view.setUpNote()->isHidden());
  EXPECT_EQ(view.setUpNote()->text(), "Set up on Sources & keys");

  keychain.save("token", Keychain::Item::icloudAPIToken);
  keychain.save("signed-in", Keychain::Item::icloudWebAuthToken);
  view.recheckCloud();
  ASSERT_TRUE(read.wait(10000));
  EXPECT_TRUE(view.setUpNote()->isHidden());
}

}  // namespace
}  // namespace quillmar

// The scene: the main window and its commands, the model starting when the window is shown,
// the update command only when updates are configured, and the message for a workspace folder
// that cannot be opened.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <semaphore>

#include <gtest/gtest.h>

#include "app/screens/agents_view.h"
#include "app/screens/content_view.h"
#include "app/window/window_app.h"
#include "app/window/window_application.h"
#include "kit/sources/curl_session.h"
#include "support/icon_ink.h"
#include "support/temp_folder.h"
#include "ui/theme/dark_palette.h"
#include "ui/theme/tide.h"

namespace quillmar {
namespace {

// Builds the options for a WindowApp whose refresh is held back until the test lets it go. The
// scene is a local in each test, so it is destroyed before the session, semaphore and folder it
// borrows. A test that may have started a refresh has to release it and wait for the scene to be
// idle before it ends.
class AnalyticsMacAppTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  CurlSession session;
  // Atomic because the refresh blocks away from the test's thread, which goes on to release it and
  // read the count.
  std::atomic<int> refreshes{0};
  // Starts with no permit, so a refresh blocks at `acquire`. A release made before the refresh
  // gets there is kept, so the order of the two does not matter.
  std::binary_semaphore release{0};

  WindowApp::Options options(BuildSettings buildSettings = {}) {
    // Polling and scheduling are an hour apart, so no repeat of either falls within a test.
    return {.store = std::make_shared<WorkspaceStore>(temp.path()),
            .refresh =
                [this](int) {
                  // Counted before blocking, so a refresh that has started shows up even while it
                  // is held.
                  ++refreshes;
                  release.acquire();
                  return RefreshReport{.updated = {"Site"}};
                },
            .buildSettings = std::move(buildSettings),
            .timing = {.poll = std::chrono::hours(1), .schedule = std::chrono::hours(1)},
            .session = &session};
  }

  // Goes one level deep, menu by menu from left to right, so the result also fixes the order of
  // the commands.
  static QStringList menuTexts(const QMainWindow& window) {
    QStringList texts;
    for (QAction* menu : window.menuBar()->actions()) {
      for (QAction* action : menu->menu()->actions()) {
        if (!action->isSeparator()) texts << action->text();
      }
    }
    return texts;
  }
};

TEST_F(AnalyticsMacAppTest, MainWindowAndCommands) {
  // This scene is not shown, so the model does not start and no refresh has to be released.
  WindowApp scene(options());
  EXPECT_EQ(scene.mainWindow().windowTitle(), "Quillmar");
  EXPECT_EQ(scene.contentView().minimumSize(), QSize(900, 600));
  EXPECT_EQ(scene.refreshNowAction()->shortcut(), QKeySequence("Ctrl+R"));
  EXPECT_EQ(menuTexts(scene.mainWindow()),
            QStringList({"Refresh Now", "Settings\u2026", "Quit", "About Quillmar"}));
  EXPECT_EQ(scene.checkForUpdatesAction(), nullptr);
}

TEST_F(AnalyticsMacAppTest, TheContentGetsTheMinimumSizeAndTheMenuBarComesOnTop) {
  WindowApp scene(options());
  scene.show();
  // Qt holds the size to the window's minimum, so asking for 100 by 100 yields the smallest size
  // allowed.
  scene.mainWindow().resize(100, 100);  // as small as the window can go
  QApplication::processEvents();
  EXPECT_GE(scene.contentView().width(), 900);
  EXPECT_GE(scene.contentView().height(), 600);
  // The bar adds to the content's height: with a bar 22 pixels high, the window must be at least
  // 622.
  EXPECT_GE(scene.mainWindow().height(), 600 + scene.mainWindow().menuBar()->height());
  // Showing the window started the model, which may be holding a refresh. Without the permit it
  // would stay blocked and the scene would remain busy.
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !scene.busy(); }, 10'000));
}

TEST_F(AnalyticsMacAppTest, EveryIconIsRedrawnWhenTheAppearanceChanges) {
  WindowApp scene(options());
  scene.show();
  scene.contentView().select(SidebarItem::agents());
  auto* agents = qobject_cast<AgentsView*>(scene.contentView().screen());
  ASSERT_NE(agents, nullptr);
  QPushButton* copy = agents->copyButton();
  ASSERT_NE(copy, nullptr);
  const QPalette before = QApplication::palette();
  const struct {
    const char* where;
    // A function and not a stored QIcon, because a copy taken now would still show the old ink
    // after the palette changes.
    std::function<QIcon()> icon;
  } icons[] = {
      {"toolbar Refresh", [&] { return scene.contentView().refreshButton()->icon(); }},
      {"File > Refresh Now", [&] { return scene.refreshNowAction()->icon(); }},
      {"Agents Copy", [&] { return copy->icon(); }},
  };
  for (const auto& each : icons) {
    EXPECT_EQ(testing::inkOf(each.icon()), Tide::ink.resolve(Appearance::light)) << each.where;
  }
  QApplication::setPalette(Tide::darkPalette());
  // Lets the queued reactions to the new palette run before the icons are read.
  QApplication::processEvents();
  for (const auto& each : icons) {
    EXPECT_EQ(testing::inkOf(each.icon()), Tide::ink.resolve(Appearance::dark)) << each.where;
  }
  // The palette belongs to the whole application and would leak into later tests. Putting it back
  // also checks the change from dark to light.
  QApplication::setPalette(before);
  QApplication::processEvents();
  for (const auto& each : icons) {
    EXPECT_EQ(testing::inkOf(each.icon()), Tide::ink.resolve(Appearance::light)) << each.where;
  }
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !scene.busy(); }, 10'000));
}

TEST_F(AnalyticsMacAppTest, ShowingTheWindowStartsTheModel) {
  WindowApp scene(options());
  EXPECT_FALSE(scene.model().started());
  scene.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return scene.model().started(); }, 5000));
  // An empty folder at any hour after the refresh hour refreshes at once; release it either way.
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !scene.busy(); }, 10'000));
}

TEST_F(AnalyticsMacAppTest, RefreshNowDuringARefreshChangesNothing) {
  WindowApp scene(options());
  // Both spies are connected before the first trigger, so no signal can slip by.
  QSignalSpy finished(&scene.model(), &AppModel::refreshFinished);
  QSignalSpy reports(&scene.model(), &AppModel::lastReportChanged);
  scene.refreshNowAction()->trigger();
  EXPECT_TRUE(scene.model().refreshing());
  scene.refreshNowAction()->trigger();
  scene.refreshNowAction()->trigger();
  // One permit is enough because three triggers start one refresh. A second would block and leave
  // `refreshing` true.
  release.release();
  ASSERT_TRUE(finished.wait(10'000));
  // Gives a refresh wrongly queued behind the first one time to start and be counted.
  QTest::qWait(50);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(reports.count(), 1);
  EXPECT_FALSE(scene.model().refreshing());
}

TEST_F(AnalyticsMacAppTest, TheUpdateCommandNeedsBothSettings) {
  {
    WindowApp scene(options(BuildSettings::fromJSON(
        R"({"updateFeedURL":"https://updates.example/feed.json","updatePublicKey":""})")));
    EXPECT_EQ(scene.checkForUpdatesAction(), nullptr);
    EXPECT_FALSE(menuTexts(scene.mainWindow()).contains("Check for Updates\u2026"));
  }
  WindowApp scene(options({"https://updates.example/feed.json", "a2V5"}));
  ASSERT_NE(scene.checkForUpdatesAction(), nullptr);
  EXPECT_EQ(menuTexts(scene.mainWindow()).last(), "Check for Updates\u2026");
  EXPECT_TRUE(scene.checkForUpdatesAction()->isEnabled());
}

TEST(WindowApplicationTest, AnUnusableWorkspaceIsExplainedInAMessageBox) {
  testing::TempFolder temp;
  // A plain file stands where the parent folder should be, so creating `file/workspace` has to
  // fail.
  testing::writeText(temp / "file", "in the way");
  QString shown;
  QTimer closer;
  // The message box runs its own event loop and holds up the call below until it is closed. This
  // timer fires inside that loop, notes the text and accepts the box.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  // Started before the call, which could not return otherwise. It repeats every 10 ms, so a tick
  // that comes before the box is up does no harm.
  closer.start(10);
  const auto store = openWorkspaceOrExplain(temp / "file" / "workspace");
  EXPECT_EQ(store, nullptr);
  EXPECT_TRUE(shown.startsWith("Could not open the workspace: Could not create the folder "))
      << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("Not a directory")) << shown.toStdString();

  EXPECT_NE(openWorkspaceOrExplain(temp / "fine"), nullptr);
}

}  // namespace
}  // namespace quillmar

// The main window: the main window and its commands, the model starting when the window is shown,
// the update command only when updates are configured, and the message for a workspace folder
// that cannot be opened.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <semaphore>

#include <gtest/gtest.h>

#include "app/screens/agents_view.h"
#include "app/screens/dashboard_view.h"
#include "app/window/content_view.h"
#include "app/window/keyboard_shortcuts_window.h"
#include "app/window/main_window.h"
#include "app/window/range_picker.h"
#include "app/window/run_window_application.h"
#include "app/window/sidebar.h"
#include "app/window/window_settings.h"
#include "kit/network/curl_session.h"
#include "support/icon_ink.h"
#include "support/temp_folder.h"
#include "ui/theme/appearance_choice.h"
#include "ui/theme/tide.h"

namespace quillmar {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  CurlSession session;
  std::atomic<int> refreshes{0};
  std::binary_semaphore release{0};

  MainWindow::Options options(BuildSettings buildSettings = {}) {
    return {.store = std::make_shared<WorkspaceStore>(temp.path()),
            .refresh =
                [this](int) {
                  ++refreshes;
                  release.acquire();
                  return RefreshReport{.updated = {"Site"}};
                },
            .services = Services(Keychain::system(), session),
            .buildSettings = std::move(buildSettings),
            .timing = {.poll = std::chrono::hours(1), .schedule = std::chrono::hours(1)}};
  }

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

TEST_F(MainWindowTest, MainWindowAndCommands) {
  MainWindow mainWindow(options());
  EXPECT_EQ(mainWindow.qMainWindow().windowTitle(), "Quillmar");
  EXPECT_EQ(mainWindow.contentView().minimumSize(), QSize(900, 600));
  EXPECT_EQ(mainWindow.refreshNowAction()->shortcut(), QKeySequence("Ctrl+R"));
  EXPECT_EQ(menuTexts(mainWindow.qMainWindow()), QStringList({"Refresh Now",
                                                              "New Dashboard\u2026",
                                                              "Rename Dashboard\u2026",
                                                              "Delete Dashboard\u2026",
                                                              "Add Widget\u2026",
                                                              "Add Sites\u2026",
                                                              "Add App\u2026",
                                                              "Export Screen as CSV\u2026",
                                                              "Settings\u2026",
                                                              "Quit",
                                                              "Last 7 Days",
                                                              "Last 30 Days",
                                                              "Last 90 Days",
                                                              "Custom Range\u2026",
                                                              "Compare With",
                                                              "Previous Sidebar Row",
                                                              "Next Sidebar Row",
                                                              "Appearance",
                                                              "Keyboard Shortcuts",
                                                              "About Quillmar"}));
  EXPECT_EQ(mainWindow.checkForUpdatesAction(), nullptr);
}

TEST_F(MainWindowTest, SettingsLeadToTheSourcesAndKeysScreen) {
  MainWindow mainWindow(options());
  auto* button = [&]() -> QPushButton* {
    for (QPushButton* each : mainWindow.settingsWindow().findChildren<QPushButton*>()) {
      if (each->accessibleName() == "Sources & keys…") return each;
    }
    return nullptr;
  }();
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(mainWindow.contentView().selection(), SidebarItem::sources());
  EXPECT_TRUE(mainWindow.qMainWindow().isVisible());
  EXPECT_EQ(mainWindow.contentView().sidebar().selectedItems().front()->text(), "Sources & keys");
}

TEST_F(MainWindowTest, ReturnPressesTheFocusedButtonOfAScreen) {
  MainWindow mainWindow(options());
  mainWindow.show();
  mainWindow.qMainWindow().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow.qMainWindow()));
  mainWindow.contentView().select(SidebarItem::agents());
  QPushButton* copy = nullptr;
  for (QPushButton* each : mainWindow.contentView().screen()->findChildren<QPushButton*>()) {
    if (each->text() == "Copy") copy = each;
  }
  ASSERT_NE(copy, nullptr);
  copy->setFocus();
  QTest::keyClick(copy, Qt::Key_Return);
  EXPECT_EQ(copy->text(), "Copied");
  // The shown window started the model, whose first refresh may wait for its release.
  EXPECT_TRUE(QTest::qWaitFor([&] { return mainWindow.model().started(); }, 5000));
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.busy(); }, 10'000));
}

TEST_F(MainWindowTest, TheContentGetsTheMinimumSizeAndTheMenuBarComesOnTop) {
  MainWindow mainWindow(options());
  mainWindow.show();
  mainWindow.qMainWindow().resize(100, 100);  // as small as the window can go
  QApplication::processEvents();
  EXPECT_GE(mainWindow.contentView().width(), 900);
  EXPECT_GE(mainWindow.contentView().height(), 600);
  EXPECT_GE(mainWindow.qMainWindow().height(), 600 + mainWindow.qMainWindow().menuBar()->height());
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.busy(); }, 10'000));
}

TEST_F(MainWindowTest, EveryIconIsRedrawnWhenTheAppearanceChanges) {
  MainWindow mainWindow(options());
  mainWindow.show();
  mainWindow.contentView().select(SidebarItem::agents());
  auto* agents = qobject_cast<AgentsView*>(mainWindow.contentView().screen());
  ASSERT_NE(agents, nullptr);
  QPushButton* copy = agents->copyButton();
  ASSERT_NE(copy, nullptr);
  const struct {
    const char* where;
    std::function<QIcon()> icon;
  } icons[] = {
      {"toolbar Refresh", [&] { return mainWindow.contentView().refreshButton()->icon(); }},
      {"File > Refresh Now", [&] { return mainWindow.refreshNowAction()->icon(); }},
      {"Agents Copy", [&] { return copy->icon(); }},
  };
  for (const auto& each : icons) {
    EXPECT_EQ(testing::inkOf(each.icon()), Tide::ink.resolve(Appearance::light)) << each.where;
  }
  // As the View menu switches: the palette and the controls' style sheet together.
  Tide::applyAppearance(AppearanceChoice::dark);
  QApplication::processEvents();
  for (const auto& each : icons) {
    EXPECT_EQ(testing::inkOf(each.icon()), Tide::ink.resolve(Appearance::dark)) << each.where;
  }
  Tide::applyAppearance(AppearanceChoice::light);
  QApplication::processEvents();
  for (const auto& each : icons) {
    EXPECT_EQ(testing::inkOf(each.icon()), Tide::ink.resolve(Appearance::light)) << each.where;
  }
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.busy(); }, 10'000));
}

TEST_F(MainWindowTest, ShowingTheWindowStartsTheModel) {
  MainWindow mainWindow(options());
  EXPECT_FALSE(mainWindow.model().started());
  mainWindow.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return mainWindow.model().started(); }, 5000));
  // An empty folder at any hour after the refresh hour refreshes at once; release it either way.
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.busy(); }, 10'000));
}

TEST_F(MainWindowTest, RefreshNowDuringARefreshChangesNothing) {
  MainWindow mainWindow(options());
  QSignalSpy finished(&mainWindow.model(), &AppModel::refreshFinished);
  QSignalSpy reports(&mainWindow.model(), &AppModel::lastReportChanged);
  mainWindow.refreshNowAction()->trigger();
  EXPECT_TRUE(mainWindow.model().refreshing());
  mainWindow.refreshNowAction()->trigger();
  mainWindow.refreshNowAction()->trigger();
  release.release();
  ASSERT_TRUE(finished.wait(10'000));
  QTest::qWait(50);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(reports.count(), 1);
  EXPECT_FALSE(mainWindow.model().refreshing());
}

TEST_F(MainWindowTest, TheUpdateCommandNeedsBothSettings) {
  {
    MainWindow mainWindow(options(BuildSettings::fromJSON(
        R"({"updateFeedURL":"https://updates.example/feed.json","updatePublicKey":""})")));
    EXPECT_EQ(mainWindow.checkForUpdatesAction(), nullptr);
    EXPECT_FALSE(menuTexts(mainWindow.qMainWindow()).contains("Check for Updates\u2026"));
  }
  MainWindow mainWindow(options({"https://updates.example/feed.json", "a2V5"}));
  ASSERT_NE(mainWindow.checkForUpdatesAction(), nullptr);
  EXPECT_EQ(menuTexts(mainWindow.qMainWindow()).last(), "Check for Updates\u2026");
  EXPECT_TRUE(mainWindow.checkForUpdatesAction()->isEnabled());
}

TEST_F(MainWindowTest, KeysSwitchTheRangeAndWalkTheSidebar) {
  MainWindow mainWindow(options());
  // Written as another process would: the window itself writes only through its model's changes.
  WorkspaceStore(temp.path()).update([](Workspace& workspace) {
    workspace.sites.push_back({.id = "blog", .name = "Blog"});
  });
  reloadNow(mainWindow.model());
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow.qMainWindow()));
  mainWindow.qMainWindow().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow.qMainWindow()));

  const std::pair<Qt::Key, int> ranges[] = {{Qt::Key_1, 7}, {Qt::Key_3, 90}, {Qt::Key_2, 30}};
  for (const auto& [key, days] : ranges) {
    QTest::keyClick(&mainWindow.qMainWindow(), key, Qt::ControlModifier);
    EXPECT_EQ(mainWindow.model().range(), days);
    EXPECT_TRUE(mainWindow.rangeAction(days)->isChecked());
    EXPECT_TRUE(mainWindow.contentView().rangeButton(days)->isChecked());
  }
  // The toolbar's switch moves the menu's check mark too.
  mainWindow.contentView().rangeButton(7)->click();
  EXPECT_TRUE(mainWindow.rangeAction(7)->isChecked());
  // Ctrl+4 opens the range picker.
  EXPECT_EQ(mainWindow.customRangeAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_4));
  QTest::keyClick(&mainWindow.qMainWindow(), Qt::Key_4, Qt::ControlModifier);
  ASSERT_NE(mainWindow.contentView().rangePicker(), nullptr);
  mainWindow.contentView().rangePicker()->close();
  mainWindow.qMainWindow().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow.qMainWindow()));

  // Down from the overview, over the headings, to the last row and no further; then back up.
  const std::vector<SidebarItem> rows{SidebarItem::apps(),       SidebarItem::dashboard("main"),
                                      SidebarItem::agents(),     SidebarItem::sources(),
                                      SidebarItem::site("blog"), SidebarItem::site("blog")};
  for (const SidebarItem& expected : rows) {
    QTest::keyClick(&mainWindow.qMainWindow(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(mainWindow.contentView().selection(), expected);
  }
  QTest::keyClick(&mainWindow.qMainWindow(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(mainWindow.contentView().selection(), SidebarItem::sources());
  mainWindow.contentView().select(SidebarItem::overview());
  mainWindow.previousRowAction()->trigger();
  EXPECT_EQ(mainWindow.contentView().selection(), SidebarItem::overview());
  // From a row that has gone (an archived site), Down starts at the top.
  mainWindow.contentView().select(SidebarItem::site("gone"));
  mainWindow.nextRowAction()->trigger();
  EXPECT_EQ(mainWindow.contentView().selection(), SidebarItem::overview());
  // Showing the window started the first refresh.
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.busy(); }, 10'000));
}

TEST_F(MainWindowTest, KeyboardShortcutsWindowListsTheKeys) {
  MainWindow mainWindow(options());
  EXPECT_EQ(mainWindow.keyboardShortcutsWindow(), nullptr);
  mainWindow.keyboardShortcutsAction()->trigger();
  auto* window = qobject_cast<KeyboardShortcutsWindow*>(mainWindow.keyboardShortcutsWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Keyboard Shortcuts");
  QStringList rows;
  for (int row = 0; row < window->table().rowCount(); ++row) {
    rows << window->table().item(row, 0)->text() + " = " +
                QKeySequence(window->table().item(row, 1)->text(), QKeySequence::NativeText)
                    .toString(QKeySequence::PortableText);
  }
  EXPECT_EQ(rows.mid(0, 6),
            QStringList({"Refresh Now = Ctrl+R", "Last 7 Days = Ctrl+1", "Last 30 Days = Ctrl+2",
                         "Last 90 Days = Ctrl+3", "Previous Sidebar Row = Ctrl+Up",
                         "Next Sidebar Row = Ctrl+Down"}));
  // Every other command with keys, and only those.
  int withKeys = 0;
  for (QAction* menu : mainWindow.qMainWindow().menuBar()->actions()) {
    for (QAction* action : menu->menu()->actions()) withKeys += !action->shortcut().isEmpty();
  }
  ASSERT_EQ(rows.size(), withKeys + 6);
  EXPECT_FALSE(rows.join(' ').contains("About"));
  // Then the keys of a focused chart or table row.
  QStringList inWidgets;
  for (int row = withKeys; row < window->table().rowCount(); ++row)
    inWidgets << window->table().item(row, 0)->text() + " = " +
                     window->table().item(row, 1)->text();
  const QString left = QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText);
  const QString right = QKeySequence(Qt::Key_Right).toString(QKeySequence::NativeText);
  EXPECT_EQ(inWidgets.front(), "In a chart: the day before or after = " + left + " / " + right);
  EXPECT_EQ(inWidgets.size(), 6);
  EXPECT_TRUE(inWidgets.filter("In a table: the row above or below").size() == 1);
  EXPECT_TRUE(inWidgets.filter("In a table: open the row").size() == 1);
}

TEST_F(MainWindowTest, CtrlCommaOpensSettingsAsADialogAndEscapeClosesTheWindows) {
  MainWindow mainWindow(options());
  mainWindow.show();
  mainWindow.qMainWindow().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow.qMainWindow()));
  QTest::keyClick(&mainWindow.qMainWindow(), Qt::Key_Comma, Qt::ControlModifier);
  QWidget& settings = mainWindow.settingsWindow();
  ASSERT_TRUE(settings.isVisible());
  QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&settings);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->role(), QAccessible::Dialog);
  EXPECT_EQ(dialog->text(QAccessible::Name), "Quillmar Settings");
  ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
  QTest::keyClick(settings.focusWidget() ? settings.focusWidget() : &settings, Qt::Key_Escape);
  EXPECT_FALSE(settings.isVisible());

  mainWindow.keyboardShortcutsAction()->trigger();
  QWidget* shortcuts = mainWindow.keyboardShortcutsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(shortcuts));
  QTest::keyClick(shortcuts->focusWidget() ? shortcuts->focusWidget() : shortcuts, Qt::Key_Escape);
  EXPECT_FALSE(shortcuts->isVisible());
  release.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.busy(); }, 10'000));
}

TEST_F(MainWindowTest, WindowSizeSidebarWidthAndAppearanceAreRemembered) {
  const QString file = QString::fromStdString((temp / "config/Quillmar.conf").string());
  {
    MainWindow::Options first = options();
    first.settingsFile = file;
    first.startOnShow = false;
    MainWindow mainWindow(std::move(first));
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow.qMainWindow()));
    mainWindow.qMainWindow().resize(1234, 777);
    QSplitter& split = mainWindow.contentView().splitter();
    split.setSizes({321, split.width() - 321});
    QApplication::processEvents();
    mainWindow.appearanceAction(AppearanceChoice::dark)->trigger();
    EXPECT_EQ(currentAppearance(), Appearance::dark);
    mainWindow.contentView().select(SidebarItem::agents());
    mainWindow.qMainWindow().close();
  }
  Tide::applyAppearance(AppearanceChoice::system);
  EXPECT_EQ(currentAppearance(), Appearance::light);

  MainWindow::Options second = options();
  second.settingsFile = file;
  second.startOnShow = false;
  MainWindow mainWindow(std::move(second));
  EXPECT_EQ(mainWindow.appearance(), AppearanceChoice::dark);
  EXPECT_TRUE(mainWindow.appearanceAction(AppearanceChoice::dark)->isChecked());
  EXPECT_EQ(currentAppearance(), Appearance::dark);
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow.qMainWindow()));
  EXPECT_EQ(mainWindow.qMainWindow().size(), QSize(1234, 777));
  EXPECT_EQ(mainWindow.contentView().splitter().sizes().front(), 321);
  // The selection is not remembered.
  EXPECT_EQ(mainWindow.contentView().selection(), SidebarItem::overview());

  mainWindow.setAppearance(AppearanceChoice::system);
  EXPECT_EQ(currentAppearance(), Appearance::light);
  EXPECT_EQ(WindowSettings(file).appearance(), AppearanceChoice::system);
}

TEST_F(MainWindowTest, TheRangeAndItsComparisonAreRemembered) {
  const QString file = QString::fromStdString((temp / "config/Quillmar.conf").string());
  {
    MainWindow::Options first = options();
    first.settingsFile = file;
    first.startOnShow = false;
    MainWindow mainWindow(std::move(first));
    mainWindow.contentView().openRangePicker();
    ASSERT_NE(mainWindow.contentView().rangePicker(), nullptr);
    mainWindow.contentView().rangePicker()->pickButton(PeriodPick::lastMonth)->click();
    mainWindow.contentView().comparisonAction(Comparison::year)->trigger();
    // The default dashboard follows the range.
    mainWindow.contentView().select(SidebarItem::dashboard("main"));
    auto* dashboard = qobject_cast<DashboardView*>(mainWindow.contentView().screen());
    ASSERT_NE(dashboard, nullptr);
    dashboard->followSwitch()->click();
  }
  MainWindow::Options second = options();
  second.settingsFile = file;
  second.startOnShow = false;
  MainWindow mainWindow(std::move(second));
  const RangeChoice& choice = mainWindow.model().rangeChoice();
  ASSERT_TRUE(choice.custom.has_value());
  EXPECT_EQ(*choice.custom, *pickedPeriod(PeriodPick::lastMonth,
                                          DayKey::today(mainWindow.model().store().clock())));
  EXPECT_EQ(choice.comparison, Comparison::year);
  EXPECT_TRUE(mainWindow.contentView().customRangeButton()->isChecked());
  EXPECT_TRUE(mainWindow.contentView().comparisonAction(Comparison::year)->isChecked());
  for (int days : ContentView::rangeDays) EXPECT_FALSE(mainWindow.rangeAction(days)->isChecked());
  EXPECT_EQ(mainWindow.contentView().followingDashboards(), std::set<std::string>{"main"});
  mainWindow.contentView().select(SidebarItem::dashboard("main"));
  auto* dashboard = qobject_cast<DashboardView*>(mainWindow.contentView().screen());
  ASSERT_NE(dashboard, nullptr);
  EXPECT_TRUE(dashboard->following());
}

TEST_F(MainWindowTest, WithoutASettingsFileNothingIsWritten) {
  // Only inside scripts/test-env, whose config folder is a temporary one.
  if (qEnvironmentVariableIsEmpty("QUILLMAR_TEST_KEYRING_BUS")) GTEST_SKIP();
  const std::filesystem::path remembered = WindowSettings::defaultFile().toStdString();
  {
    MainWindow mainWindow(options());
    mainWindow.show();
    mainWindow.appearanceAction(AppearanceChoice::light)->trigger();
    mainWindow.qMainWindow().close();
  }
  Tide::applyAppearance(AppearanceChoice::system);
  EXPECT_FALSE(std::filesystem::exists(remembered)) << remembered;
}

TEST(WindowApplicationTest, AnUnusableWorkspaceIsExplainedInAMessageBox) {
  testing::TempFolder temp;
  testing::writeText(temp / "file", "in the way");
  QString shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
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

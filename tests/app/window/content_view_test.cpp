// The main window's content: the sidebar's rows and their order as the workspace changes, the
// selection and the screen it shows, the range switch and the Refresh button.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/screens/agents_view.h"
#include "app/screens/app_store_view.h"
#include "app/screens/overview_view.h"
#include "app/screens/screen_fixture.h"
#include "app/screens/settings_view.h"
#include "app/window/content_view.h"
#include "app/window/range_picker.h"
#include "app/window/read_problem_banner.h"
#include "app/window/sidebar.h"
#include "support/drawn_text.h"
#include "ui/export/csv_export.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/segmented_control.h"

namespace quillmar {
namespace {

QStringList rowTexts(const Sidebar& sidebar) {
  QStringList texts;
  for (int row = 0; row < sidebar.count(); ++row) texts << sidebar.item(row)->text();
  return texts;
}

QString highlightedText(const Sidebar& sidebar) {
  const QList<QListWidgetItem*> selected = sidebar.selectedItems();
  return selected.size() == 1 ? selected.front()->text() : QString();
}

void pickRow(Sidebar& sidebar, const QString& text) {
  const QList<QListWidgetItem*> found = sidebar.findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  const QRect place = sidebar.visualItemRect(found.front());
  QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, place.center());
}

// Lets queued calls run and closed popups go.
void runEvents() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ContentViewTest : public testing::ScreenTest {
 protected:
  ContentViewTest() {
    change([](Workspace& workspace) {
      workspace.dashboards = {{.id = "launch", .name = "Launch"}};
      workspace.sites = {{.id = "blog", .name = "Blog"},
                         {.id = "old", .name = "Old shop", .colorIndex = 1, .archived = true},
                         {.id = "docs", .name = "Docs", .colorIndex = 2}};
    });
  }
};

TEST_F(ContentViewTest, SidebarListsScreensDashboardsAndActiveSitesInOrder) {
  ContentView view(model);
  const QStringList texts{"Portfolio",      "Overview", "App Store", "Launch", "Agents",
                          "Sources & keys", "Sites",    "Blog",      "Docs"};
  EXPECT_EQ(rowTexts(view.sidebar()), texts);
  EXPECT_EQ(view.sidebar().itemAt(3), SidebarItem::dashboard("launch"));
  EXPECT_EQ(view.sidebar().itemAt(8), SidebarItem::site("docs"));
  EXPECT_EQ(view.sidebar().itemAt(0), std::nullopt);  // a heading selects nothing

  // A dashboard an agent adds goes after the others, before "Agents"; the list follows the
  // model at once.
  change(
      [](Workspace& workspace) { workspace.dashboards.push_back({.id = "ads", .name = "Ads"}); });
  EXPECT_EQ(rowTexts(view.sidebar()).mid(1, 5),
            QStringList({"Overview", "App Store", "Launch", "Ads", "Agents"}));

  change([](Workspace& workspace) { workspace.dashboards.clear(); });
  EXPECT_EQ(rowTexts(view.sidebar()).mid(1, 4),
            QStringList({"Overview", "App Store", "Agents", "Sources & keys"}));
}

TEST_F(ContentViewTest, WithoutActiveSitesTheSitesHeadingSaysSo) {
  ContentView view(model);
  change([](Workspace& workspace) {
    for (Site& site : workspace.sites) site.archived = true;
  });
  EXPECT_EQ(rowTexts(view.sidebar()).mid(6), QStringList({"Sites", "No sites yet"}));
  const int note = view.sidebar().count() - 1;
  EXPECT_EQ(view.sidebar().itemAt(note), std::nullopt);
  EXPECT_EQ(view.sidebar().item(note)->flags(), Qt::NoItemFlags);
  change([](Workspace& workspace) { workspace.sites[0].archived = false; });
  EXPECT_EQ(rowTexts(view.sidebar()).mid(6), QStringList({"Sites", "Blog"}));
}

TEST_F(ContentViewTest, SiteRowsCountTheVisitorsOfTheRangeAndSayIt) {
  storeVisitors("blog", 40, 1250);  // 30 of these 40 days count
  ContentView view(model);
  const int blog = view.sidebar().rowOf(SidebarItem::site("blog"));
  const int docs = view.sidebar().rowOf(SidebarItem::site("docs"));
  EXPECT_EQ(view.sidebar().item(blog)->data(Sidebar::countRole).toString(), "37,500");
  EXPECT_EQ(view.sidebar().item(docs)->data(Sidebar::countRole).toString(), "0");
  // A screen reader hears the name with its count.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view.sidebar());
  ASSERT_NE(list, nullptr);
  QStringList spoken;
  for (int child = 0; child < list->childCount(); ++child) {
    spoken << list->child(child)->text(QAccessible::Name);
  }
  EXPECT_TRUE(spoken.contains("Blog, 37,500 visitors in the last 30 days"))
      << spoken.join(" | ").toStdString();
  EXPECT_TRUE(spoken.contains("Docs, 0 visitors in the last 30 days"));

  view.rangeButton(7)->click();
  EXPECT_EQ(model.range(), 7);
  EXPECT_EQ(view.sidebar().item(blog)->data(Sidebar::countRole).toString(), "8,750");
  EXPECT_EQ(view.sidebar().item(blog)->data(Qt::AccessibleTextRole).toString(),
            "Blog, 8,750 visitors in the last 7 days");
  // A custom period is named by its days, one day as the day it is.
  using namespace std::chrono;
  model.setCustomPeriod({sys_days{2025y / 6 / 1}, sys_days{2025y / 6 / 1}});
  EXPECT_EQ(view.sidebar().item(blog)->data(Sidebar::countRole).toString(), "1,250");
  EXPECT_EQ(view.sidebar().item(blog)->data(Qt::AccessibleTextRole).toString(),
            "Blog, 1,250 visitors on 1 Jun");
  model.setCustomPeriod({sys_days{2025y / 6 / 1}, sys_days{2025y / 6 / 2}});
  EXPECT_EQ(view.sidebar().item(blog)->data(Qt::AccessibleTextRole).toString(),
            "Blog, 2,500 visitors in 1\u20132 Jun");
}

TEST_F(ContentViewTest, TheAppStoreKeyNoticeLeadsToTheKeyForm) {
  ContentView view(model);
  view.resize(900, 600);
  view.show();
  view.select(SidebarItem::apps());
  auto* apps = qobject_cast<AppStoreView*>(view.screen());
  ASSERT_NE(apps, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return apps->keyKnown(); }));
  ASSERT_TRUE(apps->keyNotice()->isVisible());
  apps->keyNotice()->findChild<QPushButton*>()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.selection() == SidebarItem::sources(); }));
  const auto* form = view.screen()->findChild<QWidget*>("form:App Store Connect key");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return focused && form->isAncestorOf(focused);
  }));
  // In view: the form's top lies inside the visible part of the screen.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const QPoint top = form->mapTo(&view, QPoint(0, 0));
    return top.y() >= 0 && top.y() < view.height();
  }));
}

TEST_F(ContentViewTest, TheRangeSwitchShowsOnlyWhereItChangesTheScreen) {
  ContentView view(model);
  view.resize(900, 600);
  view.show();
  const struct {
    SidebarItem item;
    bool shown;
  } cases[] = {
      {SidebarItem::overview(), true}, {SidebarItem::site("blog"), true},
      {SidebarItem::apps(), true},     {SidebarItem::dashboard("launch"), true},
      {SidebarItem::agents(), false},  {SidebarItem::sources(), false},
  };
  for (const auto& c : cases) {
    view.select(c.item);
    EXPECT_EQ(view.rangeButton(30)->isVisibleTo(&view), c.shown) << c.item.id;
    EXPECT_EQ(view.comparisonButton()->isVisibleTo(&view), c.shown) << c.item.id;
  }
}

TEST_F(ContentViewTest, ATableRowReachedByKeyIsScrolledIntoView) {
  change([](Workspace& workspace) {
    workspace.sites.clear();
    for (int i = 0; i < 30; ++i)
      workspace.sites.push_back(
          {.id = "s" + std::to_string(i), .name = "Site " + std::to_string(i)});
  });
  ContentView view(model);
  view.resize(900, 600);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  auto* overview = qobject_cast<OverviewView*>(view.screen());
  ASSERT_NE(overview, nullptr);
  const auto& rows = overview->rows();
  ASSERT_EQ(rows.size(), 30u);
  rows.front()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(rows.front(), Qt::Key_End);
  ASSERT_TRUE(rows.back()->hasFocus());
  // Inside the window's visible part, not below it.
  const QRect shown(rows.back()->mapTo(&view, QPoint(0, 0)), rows.back()->size());
  EXPECT_TRUE(view.rect().contains(shown)) << shown.y() << " of " << view.height();
}

TEST_F(ContentViewTest, CustomOpensAPickerWhoseDaysBecomeTheRange) {
  using namespace std::chrono;
  ContentView view(model);
  view.show();
  ASSERT_NE(view.customRangeButton(), nullptr);
  EXPECT_EQ(view.customRangeButton()->text(), "Custom\u2026");
  view.customRangeButton()->click();
  runEvents();
  RangePicker* picker = view.rangePicker();
  ASSERT_NE(picker, nullptr);
  // Until a period is taken, the switch still shows the range in force.
  EXPECT_TRUE(view.rangeButton(30)->isChecked());
  EXPECT_EQ(picker->firstDay().date(), QDate(2025, 5, 16));
  EXPECT_EQ(picker->lastDay().date(), QDate(2025, 6, 14));

  // Two days the wrong way round are refused with the reason, and nothing changes.
  picker->firstDay().setDate(QDate(2025, 3, 10));
  picker->lastDay().setDate(QDate(2025, 3, 1));
  QTest::keyClick(&picker->lastDay(), Qt::Key_Return);
  EXPECT_TRUE(picker->problem().isVisibleTo(picker));
  EXPECT_EQ(picker->problem().text(), "The first day is after the last day.");
  EXPECT_EQ(model.rangeChoice().custom, std::nullopt);

  // Enter from a day field takes the two days.
  picker->lastDay().setDate(QDate(2025, 3, 31));
  QTest::keyClick(&picker->lastDay(), Qt::Key_Return);
  EXPECT_EQ(model.rangeChoice().custom,
            (Period{sys_days{2025y / 3 / 10}, sys_days{2025y / 3 / 31}}));
  EXPECT_EQ(model.range(), 22);
  EXPECT_TRUE(view.customRangeButton()->isChecked());
  EXPECT_FALSE(view.rangeButton(30)->isChecked());
  runEvents();
  EXPECT_EQ(view.rangePicker(), nullptr);

  // A quick pick is taken at once; a segment of days leaves the custom period.
  view.openRangePicker();
  view.rangePicker()->pickButton(PeriodPick::lastMonth)->click();
  EXPECT_EQ(model.shownPeriod(), (Period{sys_days{2025y / 5 / 1}, sys_days{2025y / 5 / 31}}));
  view.rangeButton(7)->click();
  EXPECT_EQ(model.rangeChoice().custom, std::nullopt);
  EXPECT_EQ(model.shownPeriod(), Period::lastDays(7, store->clock()));
}

// Every element under `root` in the accessibility tree whose name begins with `start`.
QStringList spokenUnder(QAccessibleInterface* root, const QString& start) {
  QStringList found;
  if (!root) return found;
  const QString name = root->text(QAccessible::Name);
  if (name.startsWith(start)) found << name;
  for (int child = 0; child < root->childCount(); ++child)
    found << spokenUnder(root->child(child), start);
  return found;
}

TEST_F(ContentViewTest, LastMonthAgainstLastYearReadsFromTheTiles) {
  // Visitors over the whole kept history, 400 days back to 11 May 2024; sessions only over the
  // last 60 days.
  storeVisitors("blog", 400, 100);
  std::vector<DataPoint> sessions;
  for (const std::string& day : Period::lastDays(60, store->clock()).dayKeys())
    sessions.push_back({.day = day, .subject = "blog", .metric = Metric::sessions, .value = 10});
  storePoints(sessions);
  ContentView view(model);
  view.resize(1000, 700);
  view.show();
  view.customRangeButton()->click();
  runEvents();
  ASSERT_NE(view.rangePicker(), nullptr);
  view.rangePicker()->pickButton(PeriodPick::lastMonth)->click();
  QAction* lastYear = view.comparisonButton()->menu()->actions()[2];
  ASSERT_EQ(lastYear->text(), "Last year");
  lastYear->trigger();

  // May 2025 against the same weekdays 52 weeks before, 2 May to 1 June 2024, of which the
  // first nine days have no numbers (and the sessions none at all): said, and no percentage.
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);
  const QString against = "vs 2 May \u2013 1 Jun 2024";
  EXPECT_EQ(spokenUnder(window, "Visitors \u00b7"),
            QStringList({"Visitors \u00b7 1\u201331 May: 3.1K, " + against +
                         " \u00b7 no numbers before 11 May 2024"}));
  EXPECT_EQ(spokenUnder(window, "Sessions \u00b7"),
            QStringList({"Sessions \u00b7 1\u201331 May: 310, " + against +
                         " \u00b7 no numbers before 16 Apr"}));
  EXPECT_EQ(spokenUnder(window, "App Store downloads \u00b7"),
            QStringList({"App Store downloads \u00b7 1\u201331 May: 0, \u2013 " + against}));
}

TEST_F(ContentViewTest, TheKeyboardAloneReachesACustomPeriod) {
  using namespace std::chrono;
  ContentView view(model);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  // The arrow keys move past the days onto "Custom…", which opens the picker on the first day.
  model.setRange(90);
  view.rangeButton(90)->setFocus();
  QTest::keyClick(view.rangeButton(90), Qt::Key_Right);
  runEvents();
  RangePicker* picker = view.rangePicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->firstDay().hasFocus(); }, 5000));
  // Escape closes it without a change.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  runEvents();
  EXPECT_EQ(view.rangePicker(), nullptr);
  EXPECT_EQ(model.rangeChoice().custom, std::nullopt);
  EXPECT_TRUE(view.rangeButton(90)->isChecked());

  // Typed days, then Enter.
  view.openRangePicker();
  picker = view.rangePicker();
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->firstDay().hasFocus(); }, 5000));
  QDateEdit& first = picker->firstDay();
  first.setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(&first, "3");
  // Tab steps through the day, month and year, then on to the last day.
  for (int step = 0; step < 3 && QApplication::focusWidget() != &picker->lastDay(); ++step)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), &picker->lastDay());
  QTest::keyClick(&picker->lastDay(), Qt::Key_Return);
  EXPECT_EQ(model.rangeChoice().custom,
            (Period{sys_days{2025y / 3 / 3}, sys_days{2025y / 6 / 14}}));
  // Every control of the picker is named for screen readers.
  EXPECT_EQ(first.accessibleName(), "First day");
  EXPECT_EQ(picker->lastDay().accessibleName(), "Last day");
}

TEST_F(ContentViewTest, TheComparisonMenuSetsWhatTheRangeIsComparedWith) {
  using namespace std::chrono;
  ContentView view(model);
  QToolButton* button = view.comparisonButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->accessibleName(), "Compare with");
  EXPECT_EQ(button->text(), "vs previous period");
  EXPECT_TRUE(view.comparisonAction(Comparison::previous)->isChecked());
  EXPECT_EQ(button->menu()->actions().size(), 4);
  EXPECT_EQ(view.comparisonAction(Comparison::previousWeekdays)->text(),
            "Previous period, same weekdays");

  view.comparisonAction(Comparison::year)->trigger();
  EXPECT_EQ(model.rangeChoice().comparison, Comparison::year);
  EXPECT_EQ(button->text(), "vs last year");
  // 16 May to 14 June 2025 against the same weekdays 52 weeks before.
  EXPECT_EQ(model.comparedWith(), (Period{sys_days{2024y / 5 / 17}, sys_days{2024y / 6 / 15}}));
  view.comparisonAction(Comparison::none)->trigger();
  EXPECT_EQ(model.comparedWith(), std::nullopt);
  EXPECT_EQ(button->text(), "No comparison");
  // The range keeps the comparison.
  view.rangeButton(90)->click();
  EXPECT_EQ(model.rangeChoice().comparison, Comparison::none);
}

TEST_F(ContentViewTest, StartsAtTheOverviewAndShowsThePickedScreen) {
  ContentView view(model);
  view.resize(1000, 700);
  view.show();
  EXPECT_EQ(view.selection(), SidebarItem::overview());
  EXPECT_EQ(highlightedText(view.sidebar()), "Overview");
  EXPECT_NE(qobject_cast<OverviewView*>(view.screen()), nullptr);

  QSignalSpy changed(&view, &ContentView::selectionChanged);
  pickRow(view.sidebar(), "Agents");
  EXPECT_EQ(view.selection(), SidebarItem::agents());
  EXPECT_NE(qobject_cast<AgentsView*>(view.screen()), nullptr);
  EXPECT_EQ(changed.count(), 1);

  pickRow(view.sidebar(), "Portfolio");  // a heading: nothing changes
  EXPECT_EQ(view.selection(), SidebarItem::agents());
  EXPECT_EQ(highlightedText(view.sidebar()), "Agents");

  pickRow(view.sidebar(), "Launch");
  EXPECT_EQ(view.selection(), SidebarItem::dashboard("launch"));
  EXPECT_EQ(highlightedText(view.sidebar()), "Launch");
}

TEST_F(ContentViewTest, EachScreenIsNamedAfterItsRowForItsExports) {
  ContentView view(model);
  EXPECT_EQ(view.screen()->windowTitle(), "Overview");
  view.select(SidebarItem::site("docs"));
  EXPECT_EQ(view.screen()->windowTitle(), "Docs");
  change([](Workspace& workspace) { workspace.sites[2].name = "Northwind Docs"; });
  EXPECT_EQ(view.screen()->windowTitle(), "Northwind Docs");
  const std::vector<CsvExport*> exports = [&] {
    const QList<CsvExport*> all = view.screen()->findChildren<CsvExport*>();
    return std::vector<CsvExport*>(all.begin(), all.end());
  }();
  ASSERT_FALSE(exports.empty());
  EXPECT_EQ(exports.front()->fileTitle(), "Northwind Docs Visitors per day");
  view.select(SidebarItem::site("gone"));
  EXPECT_EQ(view.screen()->windowTitle(), "");
}

TEST_F(ContentViewTest, HeadingsCanBeNeitherPickedNorFocused) {
  ContentView view(model);
  view.resize(1000, 700);
  view.show();
  Sidebar& sidebar = view.sidebar();
  for (const char* heading : {"Portfolio", "Sites"}) {
    const QListWidgetItem* item = sidebar.findItems(heading, Qt::MatchExactly).front();
    EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable) << heading;
    EXPECT_FALSE(item->flags() & Qt::ItemIsEnabled) << heading;
  }
  // The keyboard passes over the headings.
  sidebar.setFocus();
  QTest::keyClick(&sidebar, Qt::Key_Up);
  EXPECT_EQ(view.selection(), SidebarItem::overview());
  EXPECT_EQ(highlightedText(sidebar), "Overview");
  view.select(SidebarItem::sources());
  QTest::keyClick(&sidebar, Qt::Key_Down);
  EXPECT_EQ(view.selection(), SidebarItem::site("blog"));
  QTest::keyClick(&sidebar, Qt::Key_Up);
  EXPECT_EQ(view.selection(), SidebarItem::sources());
  EXPECT_EQ(highlightedText(sidebar), "Sources & keys");
  // Neither does a click below the last row.
  QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {},
                    QPoint(20, sidebar.viewport()->height() - 5));
  EXPECT_EQ(highlightedText(sidebar), "Sources & keys");
}

TEST_F(ContentViewTest, TheRangeSwitchIsOneGroupOfRadioButtons) {
  ContentView view(model);
  view.resize(1000, 700);
  view.show();
  QWidget* control = view.rangeButton(7)->parentWidget();
  ASSERT_EQ(control, view.rangeButton(90)->parentWidget());
  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(control);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  EXPECT_EQ(group->text(QAccessible::Name), "Range");
  QStringList segments;
  for (int child = 0; child < group->childCount(); ++child) {
    EXPECT_EQ(group->child(child)->role(), QAccessible::RadioButton);
    segments << group->child(child)->text(QAccessible::Name);
  }
  EXPECT_EQ(segments, QStringList({"7 days", "30 days", "90 days", "Custom\u2026"}));
  EXPECT_EQ(control->height(), view.refreshButton()->height());

  // The arrow keys move the choice.
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  view.rangeButton(30)->setFocus();
  QTest::keyClick(view.rangeButton(30), Qt::Key_Right);
  EXPECT_EQ(model.range(), 90);
  QTest::keyClick(view.rangeButton(90), Qt::Key_Left);
  EXPECT_EQ(model.range(), 30);

  // Tab from the sidebar lands on the chosen segment, whichever it is.
  for (int days : {30, 90}) {
    model.setRange(days);
    view.sidebar().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&view.sidebar(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.rangeButton(days)) << days;
  }
}

TEST_F(ContentViewTest, ASelectedSiteThatIsArchivedStaysSelectedWithoutARow) {
  ContentView view(model);
  view.select(SidebarItem::site("docs"));
  EXPECT_EQ(highlightedText(view.sidebar()), "Docs");

  change([](Workspace& workspace) { workspace.sites[2].archived = true; });
  EXPECT_EQ(view.selection(), SidebarItem::site("docs"));
  EXPECT_EQ(view.sidebar().rowOf(SidebarItem::site("docs")), -1);
  EXPECT_EQ(highlightedText(view.sidebar()), "");

  // Back in the workspace, its row is highlighted again.
  change([](Workspace& workspace) { workspace.sites[2].archived = false; });
  EXPECT_EQ(highlightedText(view.sidebar()), "Docs");
}

TEST_F(ContentViewTest, FocusingTheSidebarKeepsAVanishedSelection) {
  ContentView view(model);
  view.resize(1000, 700);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  for (const SidebarItem& item : {SidebarItem::site("docs"), SidebarItem::dashboard("launch")}) {
    SCOPED_TRACE(item.id);
    view.refreshButton()->setFocus();
    view.select(item);
    const Workspace before = model.workspace();
    change([](Workspace& workspace) {
      workspace.sites[2].archived = true;
      workspace.dashboards.clear();
    });
    view.sidebar().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view.sidebar().hasFocus());
    EXPECT_EQ(view.selection(), item);
    EXPECT_EQ(highlightedText(view.sidebar()), "");
    // The vanished screen's own state, not the Overview: a site says what became of it.
    const QString drawn = testing::drawnText(*view.screen());
    if (item.kind == SidebarItem::Kind::site) {
      EXPECT_TRUE(drawn.startsWith("This site was archived.")) << drawn.toStdString();
    } else {
      EXPECT_EQ(drawn, "");
    }
    change([&](Workspace& workspace) { workspace = before; });
  }
}

TEST_F(ContentViewTest, AFileThatCannotBeReadIsNamedWhileTheLastNumbersStay) {
  storeVisitors("blog", 30, 10);
  ContentView view(model);
  view.resize(1000, 700);
  view.show();
  SettingsView settings(model);
  const ReadProblemBanner& banner = view.readProblemBanner();
  EXPECT_FALSE(banner.isVisible());
  const std::string damaged = "{\"sites\": [";
  for (const std::filesystem::path& file : {store->workspaceFile(), store->dataFile()}) {
    SCOPED_TRACE(file.filename().string());
    const std::string good = testing::readText(file);
    testing::writeText(file, damaged);
    reloadNow(model);
    // Named with what is wrong, for as long as it is wrong.
    EXPECT_TRUE(banner.isVisible());
    EXPECT_TRUE(
        banner.text().startsWith("Could not read " + QString::fromStdString(file.string()) + ": "))
        << banner.text().toStdString();
    reloadNow(model);
    EXPECT_TRUE(banner.isVisible());
    // The numbers of the last good read are still shown.
    EXPECT_EQ(rowTexts(view.sidebar()).mid(7), QStringList({"Blog", "Docs"}));
    const int blog = view.sidebar().rowOf(SidebarItem::site("blog"));
    EXPECT_EQ(view.sidebar().item(blog)->data(Sidebar::countRole).toString(), "300");
    // A change of a setting writes nothing over the file.
    settings.agentsCanWriteSwitch()->click();
    settle();
    EXPECT_EQ(testing::readText(file), damaged);

    testing::writeText(file, good);
    reloadNow(model);
    EXPECT_FALSE(banner.isVisible());
  }
}

TEST_F(ContentViewTest, RangeSwitchFollowsAndSetsTheModel) {
  ContentView view(model);
  EXPECT_TRUE(view.rangeButton(30)->isChecked());
  EXPECT_EQ(view.rangeButton(14), nullptr);

  view.rangeButton(90)->click();
  EXPECT_EQ(model.range(), 90);
  model.setRange(7);
  EXPECT_TRUE(view.rangeButton(7)->isChecked());
  EXPECT_FALSE(view.rangeButton(90)->isChecked());

  // The overview's tiles follow the range.
  storeVisitors("blog", 40, 10);
  view.select(SidebarItem::overview());
  const auto* overview = qobject_cast<OverviewView*>(view.screen());
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->tiles().front()->value(), 70);
  view.rangeButton(30)->click();
  EXPECT_EQ(overview->tiles().front()->value(), 300);
}

TEST_F(ContentViewTest, RefreshIsDisabledWhileARefreshRuns) {
  ContentView view(model);
  QAbstractButton* refresh = view.refreshButton();
  ASSERT_TRUE(refresh->isEnabled());
  QSignalSpy finished(&model, &AppModel::refreshFinished);

  refresh->click();
  EXPECT_TRUE(model.refreshing());
  EXPECT_FALSE(refresh->isEnabled());

  release.release();
  ASSERT_TRUE(finished.wait(10'000));
  EXPECT_FALSE(model.refreshing());
  EXPECT_TRUE(refresh->isEnabled());
}

TEST_F(ContentViewTest, TheSiteScreensTwoSwitchesStandEquallyTall) {
  ContentView view(model);
  view.resize(900, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.select(SidebarItem::site("blog"));
  QApplication::processEvents();
  const QList<SegmentedControl*> switches = view.findChildren<SegmentedControl*>();
  ASSERT_EQ(switches.size(), 2);  // the range in the toolbar, the metric on the screen
  EXPECT_EQ(switches[0]->height(), switches[1]->height());
  EXPECT_EQ(switches[0]->height(), view.refreshButton()->height());
}

}  // namespace
}  // namespace quillmar

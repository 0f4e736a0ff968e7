// The Overview on screen: what a screen reader reads (tiles as one element each, the table's
// rows by their cells in display order), the chart's series, the refresh line, and an agent's
// change showing without a new screen.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/screens/overview_view.h"
#include "app/screens/site_label.h"
#include "app/window/site_actions.h"
#include "kit/network/analytics_error.h"
#include "screen_fixture.h"
#include "support/data_points.h"
#include "support/label_showing.h"
#include "support/spoken_name.h"
#include "ui/charts/stacked_chart.h"
#include "ui/export/csv_export.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/plain_tool_tip.h"

namespace quillmar {
namespace {

using testing::spokenName;

class OverviewViewTest : public testing::ScreenTest {
 protected:
  OverviewViewTest() {
    change([](Workspace& workspace) {
      workspace.sites = {{.id = "blog", .name = "Blog"},
                         {.id = "docs", .name = "Docs", .colorIndex = 2}};
    });
  }
};

TEST_F(OverviewViewTest, ReadsTilesAndRowsAsOneElementEach) {
  storeVisitors("blog", 60, 7000);
  storeVisitors("docs", 30, 10000);
  OverviewView view(model);
  EXPECT_EQ(view.heading().subtitle(), "2 sites and 0 App Store apps");
  EXPECT_EQ(spokenName(view.tiles()[0]), "Visitors · 30 days: 510K, +143% vs 16 Apr – 15 May");
  EXPECT_EQ(spokenName(view.tiles()[3]), "App Store downloads · 30 days: 0, – vs 16 Apr – 15 May");
  ASSERT_EQ(view.rows().size(), 2u);
  // Docs's numbers begin after the 30 days before: nothing to compare with.
  EXPECT_EQ(spokenName(view.rows()[0]), "Docs, 300,000, –");
  EXPECT_EQ(spokenName(view.rows()[1]), "Blog, 210,000, +0%");
  ASSERT_EQ(view.chart().series().size(), 2u);
  EXPECT_EQ(view.chart().series()[0].name, "Blog");  // stored order, at the bottom
  EXPECT_FALSE(view.chart().bars());
  // Named as its card, the sites with their last day in its description.
  EXPECT_EQ(spokenName(&view.chart()), "Daily visitors by site");
  EXPECT_EQ(view.chart().accessibleDescription(),
            "Stacked areas, 30 days, last day: Blog 7,000, Docs 10,000");
}

// The proceeds tile comes with the first money any app earned, in the chosen currency, and
// stays while any is stored, even when the range holds none.
TEST_F(OverviewViewTest, AProceedsTileShowsOnceAnAppHasEarnedSomething) {
  OverviewView view(model);
  ASSERT_EQ(view.tiles().size(), 5u);
  EXPECT_TRUE(view.tiles()[4]->isHidden());
  change([](Workspace& workspace) {
    workspace.apps = {{.id = "1", .name = "Pocket"}};
    workspace.settings.moneyCurrency = "EUR";
  });
  store->mergeRates({.days = {{"2025-06-13", {{"USD", 1.25}}}}}, 400);
  storePoints({testing::point(daysAgo(1), "1", Metric::proceeds, 2.5, "currency:USD"),
               testing::point(daysAgo(90), "1", Metric::proceeds, 9, "currency:EUR")});
  EXPECT_FALSE(view.tiles()[4]->isHidden());
  EXPECT_EQ(view.tiles()[4]->label(), "Proceeds \u00b7 30 days");
  EXPECT_TRUE(view.tiles()[4]->valueText().startsWith("\u2248"))
      << view.tiles()[4]->valueText().toStdString();
  EXPECT_TRUE(view.tiles()[4]->toolTip().contains("Jun 13"));
  model.setRange(7);
  EXPECT_FALSE(view.tiles()[4]->isHidden());
  model.setCustomPeriod(Period{std::chrono::sys_days{std::chrono::year{2025} / 4 / 1},
                               std::chrono::sys_days{std::chrono::year{2025} / 4 / 7}});
  EXPECT_FALSE(view.tiles()[4]->isHidden());
  EXPECT_EQ(view.tiles()[4]->value(), 0);
  EXPECT_FALSE(view.tiles()[4]->valueText().startsWith("\u2248"));
}

TEST_F(OverviewViewTest, FollowsTheModelInPlace) {
  OverviewView view(model);
  EXPECT_EQ(view.rows().size(), 2u);
  change([](Workspace& workspace) { workspace.sites[0].archived = true; });
  ASSERT_EQ(view.rows().size(), 1u);
  EXPECT_EQ(spokenName(view.rows()[0]), "Docs, 0, –");
  EXPECT_EQ(view.chart().series().size(), 1u);
  model.setRange(7);
  EXPECT_EQ(view.tiles()[1]->label(), "Sessions · 7 days");
  EXPECT_EQ(view.chart().days().size(), 7u);
}

TEST_F(OverviewViewTest, WithNothingStoredTheChartSaysSoInsteadOfDrawingZeros) {
  OverviewView view(model);
  EXPECT_TRUE(view.chart().empty());
  EXPECT_EQ(view.chart().emptyText(), "No numbers yet \u2014 they arrive with the next refresh.");
  storeVisitors("blog", 3, 0);  // zeros are numbers
  EXPECT_FALSE(view.chart().empty());
}

// On a first run the site table is not a bare title: it says how to add sites, and goes quiet
// once there is a row.
TEST_F(OverviewViewTest, WithoutSitesTheSiteTableSaysHowToAddThem) {
  change([](Workspace& workspace) { workspace.sites.clear(); });
  OverviewView view(model);
  EXPECT_TRUE(view.rows().empty());
  const QString text = "No sites yet: add them with Add Sites\u2026, or ask your agent.";
  const QLabel* note = testing::labelShowing(view, text);
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isHidden());
  change([](Workspace& workspace) { workspace.sites = {{.id = "blog", .name = "Blog"}}; });
  EXPECT_EQ(view.rows().size(), 1u);
  EXPECT_TRUE(note->isHidden());
}

// The add buttons stand on the line under the heading, above the first-run steps: a screen
// reader meets them there, not after the table, and hears each name once and what it opens.
TEST_F(OverviewViewTest, ReadsTheAddButtonsWhereTheyStandEachNamedOnce) {
  OverviewView view(model);
  QWidget window;
  SiteActions actions(model, &window);
  auto* steps = new QWidget;
  QWidget* buttons = actions.makeAddButtons();
  view.addSetup(steps, buttons);
  QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(screen, nullptr);
  const auto place = [&](const QWidget* widget) {
    for (int i = 0; i < screen->childCount(); ++i) {
      if (screen->child(i)->object() == widget) return i;
    }
    return -1;
  };
  EXPECT_LT(place(&view.heading()), place(buttons));
  EXPECT_LT(place(buttons), place(steps));
  EXPECT_LT(place(steps), place(view.tiles()[0]->parentWidget()));
  const QList<QToolButton*> shown = buttons->findChildren<QToolButton*>();
  ASSERT_EQ(shown.size(), 2);
  for (QToolButton* button : shown) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(button);
    const QString name = element->text(QAccessible::Name);
    const QString description = element->text(QAccessible::Description);
    EXPECT_FALSE(description.isEmpty()) << name.toStdString();
    EXPECT_FALSE(description.contains(QString(name).remove(QChar(0x2026))))
        << description.toStdString();
  }
}

TEST_F(OverviewViewTest, TellsWhenNumbersWereStoredAndWhatFailed) {
  OverviewView view(model);
  EXPECT_EQ(view.status(), "No numbers stored yet.");
  storeVisitors("blog", 1, 5);
  EXPECT_TRUE(view.status().startsWith("Numbers stored ")) << view.status().toStdString();

  AppModel failing(store, Services::system(), [](int) {
    return RefreshReport{.failed = {{"Google Analytics", "Sign in again."}}};
  });
  OverviewView failed(failing);
  QSignalSpy finished(&failing, &AppModel::refreshFinished);
  failing.refresh();
  EXPECT_EQ(failed.status(), "Refreshing…");
  ASSERT_TRUE(finished.wait(10'000));
  EXPECT_TRUE(
      failed.status().endsWith("Last refresh failed for Google Analytics (see Sources & keys)."))
      << failed.status().toStdString();
}

TEST_F(OverviewViewTest, ARefreshWithoutGoogleSignInIsOneLineWithASignInButton) {
  const std::string google = AnalyticsError::notSignedIn("Google").what();
  AppModel failing(store, Services::system(), [google](int) {
    return RefreshReport{
        .failed = {{"Blog", google}, {"Docs", google}, {"Shop", "Request failed (403)"}}};
  });
  OverviewView view(failing);
  QSignalSpy finished(&failing, &AppModel::refreshFinished);
  failing.refresh();
  ASSERT_TRUE(finished.wait(10'000));
  EXPECT_TRUE(view.status().endsWith(
      "Google Analytics: not signed in Last refresh failed for Shop (see Sources & keys)."))
      << view.status().toStdString();
  const auto lines = view.findChildren<QWidget*>("googleSignInProblem");
  ASSERT_EQ(lines.size(), 1);
  auto* button = lines.front()->findChild<QPushButton*>("signIn");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Sign in\u2026");
}

TEST_F(OverviewViewTest, TheSiteTableHasHeadersAndItsRowsOpenTheirSitesByKeyOrClick) {
  storeVisitors("blog", 30, 10);
  storeVisitors("docs", 30, 20);
  OverviewView view(model);
  view.resize(1000, 1000);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  EXPECT_EQ(view.columnHeaders(),
            QStringList({"Site", "Daily visitors", "Visitors", "Change", "Top source"}));
  ASSERT_EQ(view.rows().size(), 2u);
  QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view.rows()[0]);
  EXPECT_EQ(row->role(), QAccessible::Button);
  EXPECT_EQ(row->text(QAccessible::Name), "Docs, 600, –");

  // One Tab stop for the table: its first row, then whichever row was focused last.
  EXPECT_TRUE(view.rows()[0]->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(view.rows()[1]->focusPolicy() & Qt::TabFocus);
  view.rows()[0]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(view.rows()[0], Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), view.rows()[1]);
  EXPECT_TRUE(view.rows()[1]->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(view.rows()[0]->focusPolicy() & Qt::TabFocus);

  // New numbers rebuild the rows; the focus stays with its site, now at the top.
  storeVisitors("blog", 30, 30);
  ASSERT_EQ(spokenName(view.rows()[0]), "Blog, 900, –");
  EXPECT_EQ(QApplication::focusWidget(), view.rows()[0]);

  QSignalSpy opened(&view, &OverviewView::opened);
  QTest::keyClick(view.rows()[0], Qt::Key_Return);
  ASSERT_TRUE(opened.wait(1000));
  EXPECT_EQ(opened.back().at(1).toString(), "blog");
  QTest::mouseClick(view.rows()[1], Qt::LeftButton);
  ASSERT_TRUE(opened.wait(1000));
  EXPECT_EQ(opened.back().at(0).value<SubjectKind>(), SubjectKind::site);
  EXPECT_EQ(opened.back().at(1).toString(), "docs");
}

TEST_F(OverviewViewTest, TheScreenExportNamesEverySiteAndDayAndHoldsTheTiles) {
  storeVisitors("blog", 60, 7);
  storeVisitors("docs", 7, 10);
  model.setRange(7);
  OverviewView view(model);
  const std::vector<NamedCsvTable> tables = screenCsvTables(view);
  std::vector<std::string> names;
  for (const NamedCsvTable& table : tables) names.push_back(table.name);
  // The rows' sparklines are part of the table's export, not exports of their own.
  EXPECT_EQ(names, (std::vector<std::string>{"Tiles", "Daily visitors by site", "Every site"}));

  const CsvTable& tiles = tables[0].table;
  // Each period heads its column, and both name the file.
  EXPECT_EQ(tiles.header, (std::vector<std::string>{"metric", "2025-06-08 to 2025-06-14",
                                                    "2025-06-01 to 2025-06-07", "change %"}));
  EXPECT_EQ(exportFileName("Overview Tiles", {tiles}),
            "Overview-Tiles-2025-06-08-to-2025-06-14-vs-2025-06-01-to-2025-06-07.csv");
  ASSERT_EQ(tiles.rows.size(), 4u);
  EXPECT_EQ(tiles.rows[0],
            (std::vector<CsvCell>{std::string("Visitors · 7 days"), 119.0, 49.0, 143.0}));
  EXPECT_EQ(tiles.rows[1][3], CsvCell(std::string("–")));

  const CsvTable& sites = tables[2].table;
  ASSERT_EQ(sites.header.size(), 4u + 7u + 1u);  // and the top source
  EXPECT_EQ(sites.header[4], daysAgo(7));
  EXPECT_EQ(sites.header[10], daysAgo(1));
  ASSERT_EQ(sites.rows.size(), 2u);
  EXPECT_EQ(sites.rows[0][0], CsvCell(std::string("Docs")));
  EXPECT_EQ(sites.rows[0][1], CsvCell(70.0));
  // Docs's numbers begin after the week before: no change.
  EXPECT_EQ(sites.rows[0][3], CsvCell(std::string()));
  EXPECT_EQ(sites.rows[1][0], CsvCell(std::string("Blog")));
  EXPECT_EQ(sites.rows[1][4], CsvCell(7.0));

  // Compared with nothing: the shown period alone.
  model.setComparison(Comparison::none);
  const CsvTable alone = screenCsvTables(view)[0].table;
  EXPECT_EQ(alone.header, (std::vector<std::string>{"metric", "2025-06-08 to 2025-06-14"}));
  EXPECT_EQ(alone.rows[0], (std::vector<CsvCell>{std::string("Visitors · 7 days"), 119.0}));
  EXPECT_EQ(exportFileName("Overview Tiles", {alone}),
            "Overview-Tiles-2025-06-08-to-2025-06-14.csv");
}

TEST_F(OverviewViewTest, EachSiteNamesItsTopSourceOfTheRange) {
  storeVisitors("blog", 30, 10);
  storeVisitors("docs", 30, 20);
  const auto source = [&](int daysAgo, const std::string& name, double sessions) {
    return DataPoint{.day = this->daysAgo(daysAgo),
                     .subject = "docs",
                     .metric = Metric::sessions,
                     .breakdown = "source:" + name,
                     .value = sessions};
  };
  store->merge({source(1, "google", 10), source(2, "news.example", 50), source(1, "(other)", 90),
                source(20, "older.example", 900)},
               400);
  reloadNow(model);
  model.setRange(7);
  OverviewView view(model);
  ASSERT_EQ(view.rows().size(), 2u);
  EXPECT_EQ(spokenName(view.rows()[0]), "Docs, 140, +0%, top source news.example");
  EXPECT_EQ(spokenName(view.rows()[1]), "Blog, 70, +0%");  // no sources collected
  model.setRange(30);
  // Docs' numbers begin inside the compared days: no change against them.
  EXPECT_EQ(spokenName(view.rows()[0]), "Docs, 600, \u2013, top source older.example");

  const CsvTable sites = screenCsvTables(view)[2].table;
  EXPECT_EQ(sites.header.back(), "top source");
  EXPECT_EQ(sites.rows[0].back(), CsvCell(std::string("older.example")));
  EXPECT_EQ(sites.rows[1].back(), CsvCell(std::string()));
}

// Long names give way on a narrow screen: the name is cut (whole in its tool tip) while the
// short columns, the top source among them, show whole.
TEST_F(OverviewViewTest, OnANarrowScreenLongNamesGiveWayToTheTopSource) {
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "blog", .name = std::string(100, 'b')},
                       {.id = "docs", .name = std::string(99, 'd') + 'x'}};
  });
  storeVisitors("blog", 30, 10);
  storeVisitors("docs", 30, 20);
  storePoints({testing::point(daysAgo(1), "docs", Metric::sessions, 10, "source:google")});
  OverviewView view(model);
  view.resize(600, 1200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QLabel* source = testing::labelShowing(*view.rows()[0], "google");
  ASSERT_NE(source, nullptr);
  EXPECT_GE(source->contentsRect().width(), source->fontMetrics().horizontalAdvance("google"));
  const auto* name = view.rows()[0]->findChild<SiteLabel*>();
  ASSERT_NE(name, nullptr);
  EXPECT_LT(name->width(), name->sizeHint().width());
  EXPECT_EQ(name->toolTip(), plainToolTip(QString(99, 'd') + 'x'));
}

}  // namespace
}  // namespace quillmar

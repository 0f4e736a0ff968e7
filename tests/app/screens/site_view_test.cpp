// A site's screen: its heading and switch, the trend that follows the metric while the tiles
// stay, nothing for an archived site, and the metric kept from site to site in the window.

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/screens/site_view.h"
#include "app/window/content_view.h"
#include "screen_fixture.h"
#include "ui/charts/bar_list.h"
#include "ui/charts/trend_chart.h"
#include "ui/export/csv_export.h"
#include "ui/widgets/card.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/kpi_tile.h"

namespace quillmar {
namespace {

class SiteViewTest : public testing::ScreenTest {
 protected:
  SiteViewTest() {
    change([](Workspace& workspace) {
      workspace.sites = {{.id = "blog", .name = "Blog", .ga4PropertyID = "42"},
                         {.id = "docs", .name = "Docs"}};
    });
    storePoints({{.day = daysAgo(1), .subject = "blog", .metric = Metric::users, .value = 3},
                 {.day = daysAgo(1), .subject = "blog", .metric = Metric::pageViews, .value = 9},
                 {.day = daysAgo(1),
                  .subject = "blog",
                  .metric = Metric::pageViews,
                  .breakdown = "page:/about",
                  .value = 4}});
  }
};

// The names in the accessibility tree under `root`, in the order a screen reader reads them.
QStringList readingOrder(QAccessibleInterface* root) {
  QStringList names;
  if (!root) return names;
  if (const QString name = root->text(QAccessible::Name); !name.isEmpty()) names << name;
  for (int child = 0; child < root->childCount(); ++child)
    names << readingOrder(root->child(child));
  return names;
}

TEST_F(SiteViewTest, AScreenReaderReadsTheHeadingAndSwitchBeforeTheNumbers) {
  SiteView view(model, "blog");
  view.resize(900, 1400);
  view.show();
  const QStringList names = readingOrder(QAccessible::queryAccessibleInterface(&view));
  const qsizetype name = names.indexOf("Blog");
  const qsizetype metric = names.indexOf("Metric");
  const qsizetype firstTile = names.indexOf(view.tiles()[0]->accessibleName());
  ASSERT_GE(name, 0) << names.join(" | ").toStdString();
  ASSERT_GE(firstTile, 0) << names.join(" | ").toStdString();
  EXPECT_LT(name, firstTile) << names.join(" | ").toStdString();
  EXPECT_LT(metric, firstTile) << names.join(" | ").toStdString();
}

TEST_F(SiteViewTest, TheTopPagesListIsNamedAsItsCard) {
  SiteView view(model, "blog");
  QAccessibleInterface* list =
      QAccessible::queryAccessibleInterface(&const_cast<BarList&>(view.topPages()));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->text(QAccessible::Name), "Top pages, Page views, last 30 days");
}

TEST_F(SiteViewTest, TheMetricSwitchRedrawsOnlyTheTrend) {
  SiteView view(model, "blog");
  EXPECT_TRUE(view.showsSite());
  EXPECT_EQ(view.heading().title(), "Blog");
  EXPECT_EQ(view.heading().subtitle(), "Google Analytics 4 · property 42");
  EXPECT_EQ(view.trendCard().title(), "Visitors per day");
  EXPECT_EQ(view.trend().values().back(), 3);
  EXPECT_EQ(view.topPages().rows(), (std::vector<BarListRow>{{"/about", 4}}));
  const QString firstTile = view.tiles()[0]->accessibleName();

  view.metricButton(Metric::pageViews)->click();
  EXPECT_EQ(view.metric(), Metric::pageViews);
  EXPECT_EQ(view.trendCard().title(), "Page views per day");
  EXPECT_EQ(view.trend().values().back(), 9);
  EXPECT_EQ(view.tiles()[0]->accessibleName(), firstTile);
  EXPECT_EQ(view.metricButton(Metric::newUsers), nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&const_cast<Card&>(view.trendCard()))
                ->text(QAccessible::Name),
            "Page views per day");
}

TEST_F(SiteViewTest, AnArchivedSiteShowsNothingUntilItReturns) {
  SiteView view(model, "blog", Metric::sessions);
  view.resize(900, 600);
  view.show();
  change([](Workspace& workspace) { workspace.sites[0].archived = true; });
  EXPECT_FALSE(view.showsSite());
  EXPECT_FALSE(view.heading().isVisible());
  change([](Workspace& workspace) { workspace.sites[0].archived = false; });
  EXPECT_TRUE(view.heading().isVisible());
  EXPECT_EQ(view.metric(), Metric::sessions);  // an agent's change keeps the metric
  EXPECT_FALSE(SiteView(model, "gone").showsSite());
}

TEST_F(SiteViewTest, ASiteThatVanishesWhileOnScreenSaysSoWithAWayBack) {
  ContentView window(model);
  window.resize(900, 600);
  window.show();
  window.select(SidebarItem::site("blog"));
  auto* view = qobject_cast<SiteView*>(window.screen());
  ASSERT_NE(view, nullptr);
  const auto* vanished = view->findChild<QWidget*>("vanished");
  ASSERT_NE(vanished, nullptr);
  EXPECT_FALSE(vanished->isVisible());

  change([](Workspace& workspace) { workspace.sites[0].archived = true; });  // by an agent
  ASSERT_EQ(window.screen(), view);
  EXPECT_TRUE(vanished->isVisible());
  EXPECT_TRUE(vanished->findChild<QLabel*>()->text() == "This site was archived.");
  auto* restore = vanished->findChild<QPushButton*>("restoreSite");
  ASSERT_TRUE(restore->isVisible());
  restore->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->showsSite(); }));
  EXPECT_FALSE(model.workspace().sites[0].archived);
  EXPECT_FALSE(vanished->isVisible());

  change([](Workspace& workspace) { workspace.sites.erase(workspace.sites.begin()); });
  EXPECT_EQ(vanished->findChild<QLabel*>()->text(), "This site was removed.");
  EXPECT_FALSE(restore->isVisible());
  vanished->findChild<QPushButton*>("showOverview")->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.selection() == SidebarItem::overview(); }));
}

TEST_F(SiteViewTest, WithCompareOnTheChartsExportCarriesTheComparedPeriod) {
  for (const bool comparing : {false, true}) {
    SiteView view(model, "blog", Metric::users, comparing);
    std::optional<CsvTable> trend;
    for (const NamedCsvTable& table : screenCsvTables(view)) {
      if (table.name == "Visitors per day") trend = table.table;
    }
    ASSERT_TRUE(trend) << comparing;
    // The site's chart shows notes, so its export ends with their column.
    const std::vector<std::string> header =
        comparing ? std::vector<std::string>{"day", "Visitors", "compared day",
                                             "Visitors, compared", "note"}
                  : std::vector<std::string>{"day", "Visitors", "note"};
    EXPECT_EQ(trend->header, header);
    ASSERT_FALSE(trend->rows.empty());
    EXPECT_EQ(trend->rows.back().size(), header.size());
  }
}

TEST_F(SiteViewTest, TheWindowKeepsTheMetricFromSiteToSiteOnly) {
  ContentView window(model);
  window.select(SidebarItem::site("blog"));
  qobject_cast<SiteView*>(window.screen())->setMetric(Metric::sessions);
  window.select(SidebarItem::site("docs"));
  auto* docs = qobject_cast<SiteView*>(window.screen());
  ASSERT_NE(docs, nullptr);
  EXPECT_EQ(docs->metric(), Metric::sessions);
  EXPECT_TRUE(docs->metricButton(Metric::sessions)->isChecked());

  window.select(SidebarItem::overview());
  window.select(SidebarItem::site("blog"));
  EXPECT_EQ(qobject_cast<SiteView*>(window.screen())->metric(), Metric::users);
}

TEST_F(SiteViewTest, TheSwitchAddsThePeriodBeforeDayByDayAndTheWindowKeepsIt) {
  // The 30 days before the current 30 run from 60 to 31 days ago.
  storePoints({{.day = daysAgo(60), .subject = "blog", .metric = Metric::users, .value = 7},
               {.day = daysAgo(59), .subject = "blog", .metric = Metric::users, .value = 5},
               {.day = daysAgo(30), .subject = "blog", .metric = Metric::users, .value = 9}});
  ContentView window(model);
  QSignalSpy remembered(&window, &ContentView::comparePreviousChanged);
  window.select(SidebarItem::site("blog"));
  auto* blog = qobject_cast<SiteView*>(window.screen());
  ASSERT_NE(blog, nullptr);
  EXPECT_FALSE(blog->comparing());
  EXPECT_TRUE(blog->trend().previous().empty());
  EXPECT_EQ(blog->compareSwitch()->text(), "Show the compared period");

  blog->compareSwitch()->click();
  ASSERT_EQ(blog->trend().previous().size(), 30u);
  EXPECT_EQ(blog->trend().previous()[0], 7);
  EXPECT_EQ(blog->trend().previous()[1], 5);
  EXPECT_EQ(blog->trend().previous()[29], 0);
  blog->setMetric(Metric::pageViews);
  EXPECT_EQ(blog->trend().previous()[0], 0);  // the chosen metric's period before
  ASSERT_EQ(remembered.size(), 1);
  EXPECT_TRUE(window.comparePrevious());

  window.select(SidebarItem::overview());
  window.select(SidebarItem::site("docs"));
  EXPECT_TRUE(qobject_cast<SiteView*>(window.screen())->comparing());
}

TEST_F(SiteViewTest, TheDashedLineIsTheComparedPeriodWithItsDatesInTheReadOut) {
  QLocale::setDefault(QLocale("en_US"));
  // 364 days before the week's first day, and the last day of the week itself.
  storePoints({{.day = daysAgo(371), .subject = "blog", .metric = Metric::users, .value = 4},
               {.day = daysAgo(1), .subject = "blog", .metric = Metric::users, .value = 9}});
  model.setRange(7);
  model.setComparison(Comparison::year);
  SiteView blog(model, "blog", Metric::users, true);
  ASSERT_EQ(blog.trend().previous().size(), 7u);
  EXPECT_EQ(blog.trend().previous()[0], 4);
  EXPECT_EQ(blog.trend().previousDays().front(), daysAgo(371));
  TrendChart* chart = blog.findChild<TrendChart*>();
  ASSERT_NE(chart, nullptr);
  chart->setSelected(chart->days().back());
  // 14 June 2025 against 15 June 2024, both dated.
  EXPECT_EQ(blog.trend().readoutText(), "Jun 14: 9, Jun 15 2024: 0");

  // Compared with nothing: no line, and the switch cannot be turned.
  model.setComparison(Comparison::none);
  EXPECT_TRUE(blog.trend().previous().empty());
  EXPECT_FALSE(blog.compareSwitch()->isEnabled());
  QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace quillmar

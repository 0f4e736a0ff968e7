// The Overview on screen: what a screen reader reads (tiles as one element each, the table's
// rows by their cells in display order), the chart's series, the refresh line, and an agent's
// change showing without a new screen.

#include <QAccessible>
#include <QSignalSpy>

#include "app/screens/overview_view.h"
#include "ui/charts/stacked_chart.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/kpi_tile.h"
#include "screen_fixture.h"

namespace quillmar {
namespace {

QString spokenName(QWidget* widget) {
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
  return element ? element->text(QAccessible::Name) : QString();
}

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
  EXPECT_EQ(spokenName(view.tiles()[0]), "Visitors · 30 days: 510K, +143% vs prior period");
  EXPECT_EQ(spokenName(view.tiles()[3]), "App Store downloads · 30 days: 0, – vs prior period");
  ASSERT_EQ(view.rows().size(), 2u);
  EXPECT_EQ(spokenName(view.rows()[0]), "Docs, 300,000, new");
  EXPECT_EQ(spokenName(view.rows()[1]), "Blog, 210,000, +0%");
  ASSERT_EQ(view.chart().series().size(), 2u);
  EXPECT_EQ(view.chart().series()[0].name, "Blog");  // stored order, at the bottom
  EXPECT_FALSE(view.chart().bars());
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

TEST_F(OverviewViewTest, TellsWhenNumbersWereStoredAndWhatFailed) {
  OverviewView view(model);
  EXPECT_EQ(view.status(), "No numbers stored yet.");
  storeVisitors("blog", 1, 5);
  EXPECT_TRUE(view.status().startsWith("Numbers stored ")) << view.status().toStdString();

  AppModel failing(store, [](int) {
    return RefreshReport{.failed = {{"Google Analytics", "Sign in again."}}};
  });
  OverviewView failed(failing);
  QSignalSpy finished(&failing, &AppModel::refreshFinished);
  failing.refresh();
  EXPECT_EQ(failed.status(), "Refreshing…");
  ASSERT_TRUE(finished.wait(10'000));
  EXPECT_TRUE(failed.status().endsWith("Last refresh failed for Google Analytics (see Sources & keys)."))
      << failed.status().toStdString();
}

}  // namespace
}  // namespace quillmar

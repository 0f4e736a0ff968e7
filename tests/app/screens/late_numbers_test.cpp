// Numbers that have not arrived are not zeros: on a generated workspace whose latest day is not
// stored yet (before the morning refresh, after a failed one), every screen reads out the same
// values and changes as it did the day before, when that day was the latest; the tiles say which
// days they compared, and the charts leave the missing day empty.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "app/model/app_model.h"
#include "app/screens/app_store_view.h"
#include "app/screens/overview_view.h"
#include "app/screens/site_view.h"
#include "bench/sample_workspace.h"
#include "support/spoken_name.h"
#include "support/temp_folder.h"
#include "ui/charts/stacked_chart.h"
#include "ui/charts/trend_chart.h"
#include "ui/widgets/kpi_tile.h"

namespace quillmar {
namespace {

using namespace std::chrono;

const sys_days today = sys_days{2025y / 6 / 15};

using testing::spokenName;

// What the tiles of a late screen say, without the days they name.
QStringList withoutCompared(QStringList texts) {
  return texts.replaceInStrings(QStringLiteral(" to Jun 13 vs"), QStringLiteral(" vs"));
}

// A window model over a folder holding the sample without its points of `missing`, with a
// clock at 10:00 UTC on `day`.
class Window {
 public:
  Window(const bench::SampleWorkspace& sample, sys_days day, const std::string& missing)
      : store_(std::make_shared<WorkspaceStore>(
            folder_.path(), Clock::fixed(day + 10h, Calendar::withZone("UTC")))),
        model(store_, Services::system(), [](int) { return RefreshReport{}; }) {
    store_->update([&](Workspace& workspace) { workspace = sample.workspace; });
    std::vector<DataPoint> points;
    std::copy_if(sample.points.begin(), sample.points.end(), std::back_inserter(points),
                 [&](const DataPoint& point) { return point.day != missing; });
    store_->merge(points, 400);
    reloadNow(model);
  }

 private:
  testing::TempFolder folder_;
  std::shared_ptr<WorkspaceStore> store_;

 public:
  AppModel model;
};

template <typename View>
QStringList spokenTiles(const View& view) {
  QStringList texts;
  for (const KPITile* tile : view.tiles()) texts << spokenName(tile);
  return texts;
}

template <typename View>
QStringList spokenRows(const View& view) {
  QStringList texts;
  for (const QWidget* row : view.rows()) texts << spokenName(row);
  return texts;
}

class LateNumbersTest : public ::testing::Test {
 protected:
  const bench::SampleWorkspace sample =
      bench::makeSampleWorkspace({.sites = 3, .apps = 2, .days = 200, .today = today});
  const std::string yesterday = "2025-06-14";
  // Today is the 15th, and the 14th has not come in.
  Window late{sample, today, yesterday};
  // The day before, when the 13th was the latest day.
  Window dayBefore{sample, today - days{1}, yesterday};
};

TEST_F(LateNumbersTest, EveryScreenReadsWhatItReadTheDayBefore) {
  for (int range : {7, 30, 90}) {
    late.model.setRange(range);
    dayBefore.model.setRange(range);
    const OverviewView lateOverview(late.model), earlierOverview(dayBefore.model);
    EXPECT_EQ(withoutCompared(spokenTiles(lateOverview)), spokenTiles(earlierOverview)) << range;
    EXPECT_EQ(spokenRows(lateOverview), spokenRows(earlierOverview)) << range;

    const std::string site = sample.workspace.sites.front().id;
    const SiteView lateSite(late.model, site), earlierSite(dayBefore.model, site);
    EXPECT_EQ(withoutCompared(spokenTiles(lateSite)), spokenTiles(earlierSite)) << range;

    const AppStoreView lateApps(late.model), earlierApps(dayBefore.model);
    EXPECT_EQ(withoutCompared(spokenTiles(lateApps)), spokenTiles(earlierApps))
        << range << ": " << spokenTiles(lateApps).join(" | ").toStdString() << " against "
        << spokenTiles(earlierApps).join(" | ").toStdString();
    EXPECT_EQ(spokenRows(lateApps), spokenRows(earlierApps)) << range;
  }
}

TEST_F(LateNumbersTest, TilesNameTheDaysTheyComparedAndChartsLeaveTheDayEmpty) {
  const OverviewView overview(late.model);
  EXPECT_TRUE(spokenName(overview.tiles()[0]).endsWith(" to Jun 13 vs 15 Apr \u2013 14 May"))
      << spokenName(overview.tiles()[0]).toStdString();
  EXPECT_EQ(overview.tiles()[0]->label(), "Visitors · 30 days");
  // On time, the tile says no more than it always did.
  const OverviewView onTime(dayBefore.model);
  EXPECT_TRUE(spokenName(onTime.tiles()[0]).endsWith("% vs 15 Apr \u2013 14 May"));

  StackedChart& chart = const_cast<StackedChart&>(overview.chart());
  ASSERT_EQ(chart.days().back(), yesterday);
  for (const Series& series : chart.series()) EXPECT_EQ(series.values.size(), 29u);
  chart.setSelected(yesterday);
  EXPECT_EQ(chart.readoutText(), "Jun 14: not in yet");

  const SiteView site(late.model, sample.workspace.sites.front().id);
  TrendChart& trend = const_cast<TrendChart&>(site.trend());
  trend.setSelected(yesterday);
  EXPECT_EQ(trend.readoutText(), "Jun 14: not in yet");
}

}  // namespace
}  // namespace quillmar

// The App Store screen's figures: the tiles over every app, every stored download platform in
// text order with its palette position and each day's downloads of all apps together, and one
// row per app with its downloads, redownloads and newest rating, sortable by each column.

#include "app/screens/app_store_figures.h"

#include <cmath>
#include <limits>

#include "figure_fixture.h"
#include "support/data_points.h"

namespace quillmar {
namespace {

class AppStoreFiguresTest : public testing::FigureTest {
 protected:
  AppStoreFigures figures(int days = 30) const {
    return AppStoreFigures::of(workspace, totals(), period(days), clock);
  }

  DataPoint downloads(const std::string& app, int daysAgo, std::optional<std::string> platform,
                      double value, Metric metric = Metric::appDownloads) {
    return testing::point(this->daysAgo(daysAgo), app, metric, value, std::move(platform));
  }
};

TEST_F(AppStoreFiguresTest, NoDownloadsNoSeries) {
  storePoints({downloads("1", 1, "platform:iPhone", 4, Metric::appRedownloads),
               downloads("1", 1, "average", 4, Metric::rating)});
  const AppStoreFigures figures = this->figures();
  EXPECT_TRUE(figures.platforms.empty());
  EXPECT_EQ(figures.dayKeys.size(), 30u);
}

TEST_F(AppStoreFiguresTest, PlatformsInTextOrderWithAllAppsPerDay) {
  storePoints({downloads("1", 1, "platform:iPhone", 5), downloads("2", 1, "platform:iPhone", 6),
               downloads("2", 1, "platform:iPad", 2), downloads("1", 2, "platform:iPad", 1),
               downloads("1", 200, "platform:Desktop", 9),  // outside the days: still listed
               downloads("1", 0, "platform:iPhone", 100),   // today: never drawn
               downloads("1", 1, std::nullopt, 1000)});     // a total: no platform
  const AppStoreFigures figures = this->figures(7);
  ASSERT_EQ(figures.platforms.size(), 3u);
  const std::vector<PlatformSeries> expected{
      {"platform:Desktop", "Desktop", 0, {0, 0, 0, 0, 0, 0, 0}},
      {"platform:iPad", "iPad", 1, {0, 0, 0, 0, 0, 1, 2}},
      {"platform:iPhone", "iPhone", 2, {0, 0, 0, 0, 0, 0, 11}}};
  EXPECT_EQ(figures.platforms, expected);
}

TEST_F(AppStoreFiguresTest, EveryPlatformHasItsPosition) {
  std::vector<DataPoint> points;
  for (char letter = 'a'; letter <= 'i'; ++letter)
    points.push_back(downloads("1", 1, std::string("platform:") + letter, 1));
  storePoints(points);
  const AppStoreFigures figures = this->figures();
  ASSERT_EQ(figures.platforms.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(figures.platforms[std::size_t(i)].colorIndex, i);
  EXPECT_EQ(figures.platforms[8].name, "i");
}

class AppRowsTest : public AppStoreFiguresTest {
 protected:
  AppRowsTest() {
    workspace.apps = {
        {.id = "1", .name = "Pocket"}, {.id = "2", .name = "Atlas"}, {.id = "3", .name = "Zephyr"}};
    storePoints({
        // Pocket: 5 + 3 downloads this week on two platforms, 4 the week before; redownloads.
        downloads("1", 1, "platform:iPhone", 5),
        downloads("1", 3, "platform:iPad", 3),
        downloads("1", 9, "platform:iPhone", 4),
        downloads("1", 2, "platform:iPhone", 2, Metric::appRedownloads),
        // Atlas: 20 this week; rated 4 by 100 on day 2 and 5 by 300 today.
        downloads("2", 1, "platform:iPhone", 20),
        downloads("2", 2, "average", 4, Metric::rating),
        downloads("2", 2, "count", 100, Metric::rating),
        downloads("2", 0, "average", 5, Metric::rating),
        downloads("2", 0, "count", 300, Metric::rating),
        // Pocket's rating from long ago, with no count; Zephyr has nothing.
        downloads("1", 60, "average", 3, Metric::rating),
    });
  }

  static std::vector<std::string> names(const std::vector<AppStoreRow>& rows) {
    std::vector<std::string> list;
    for (const AppStoreRow& row : rows) list.push_back(row.name);
    return list;
  }
};

TEST_F(AppRowsTest, TilesAndRowsOverTheRange) {
  const AppStoreFigures figures = this->figures(7);
  ASSERT_EQ(figures.tiles.size(), 4u);
  // Downloads began inside the week before: said, and no change against its empty days.
  EXPECT_EQ(figures.tiles[0],
            (PeriodTile{"Downloads \u00b7 7 days", 28, 4,
                        "vs 1\u20137 Jun \u00b7 no numbers before 6 Jun", false}));
  // Redownloads began after the week before: no change to show.
  EXPECT_EQ(figures.tiles[1],
            (PeriodTile{"Redownloads \u00b7 7 days", 2, 0,
                        "vs 1\u20137 Jun \u00b7 no numbers before 13 Jun", false}));
  // The latest rating stored, read today, against the latest within the week compared.
  EXPECT_EQ(figures.tiles[2],
            (PeriodTile{"Average rating \u00b7 7 days", 5, 0, "vs 1\u20137 Jun"}));
  // No proceeds, but the reports' days begin with the downloads': none earned, none missing.
  EXPECT_EQ(figures.tiles[3],
            (PeriodTile{"Proceeds \u00b7 7 days", 0, 0,
                        "vs 1\u20137 Jun \u00b7 no numbers before 6 Jun", false}));

  // The chart's compared days: every platform's downloads of the week before, day by day.
  EXPECT_EQ(figures.comparedDayKeys.front(), "2025-06-01");
  EXPECT_EQ(figures.comparedDownloads, (std::vector<double>{0, 0, 0, 0, 0, 4, 0}));

  ASSERT_EQ(names(figures.apps), (std::vector<std::string>{"Pocket", "Atlas", "Zephyr"}));
  const AppStoreRow& pocket = figures.apps[0];
  EXPECT_EQ(pocket.downloads, (std::vector<double>{0, 0, 0, 0, 3, 0, 5}));
  EXPECT_EQ(pocket.total, 8);
  EXPECT_EQ(pocket.previous, 4);
  EXPECT_EQ(pocket.redownloads, 2);
  EXPECT_EQ(pocket.rating, 3);  // the newest it has, however old
  EXPECT_EQ(pocket.ratingCount, std::nullopt);
  EXPECT_EQ(figures.apps[1].rating, 5);  // today's
  EXPECT_EQ(figures.apps[1].ratingCount, 300);
  EXPECT_EQ(figures.apps[2].rating, std::nullopt);
  // No change for Pocket, whose downloads begin inside the week before, nor for Atlas, whose
  // downloads begin after it; Zephyr has none at all.
  EXPECT_FALSE(pocket.changeShown);
  EXPECT_FALSE(figures.apps[1].changeShown);
  EXPECT_TRUE(figures.apps[2].changeShown);
}

TEST_F(AppRowsTest, TheRatingTileShowsTheLatestStoredRating) {
  struct Case {
    const char* name;
    std::vector<DataPoint> points;
    int days;
    double value, previous;  // NaN: no rating at all
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"read today, the period ending yesterday",
       {downloads("2", 0, "average", 4.6, Metric::rating)},
       1,
       4.6,
       0},
      {"read long ago", {downloads("2", 60, "average", 4.2, Metric::rating)}, 7, 4.2, 0},
      {"against the latest a range before it",
       {downloads("2", 0, "average", 4.6, Metric::rating),
        downloads("2", 9, "average", 4.4, Metric::rating)},
       7,
       4.6,
       4.4},
      {"no rating stored", {downloads("2", 1, "platform:iPhone", 20)}, 7, none, 0},
  };
  for (const Case& c : cases) {
    storePoints(c.points);
    const PeriodTile tile = figures(c.days).tiles[2];
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(tile.value)) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(tile.value, c.value) << c.name;
    }
    EXPECT_EQ(tile.previous, c.previous) << c.name;
  }
}

TEST_F(AppRowsTest, RowsSortByEachColumn) {
  const std::vector<AppStoreRow> apps = figures(7).apps;
  struct Case {
    AppStoreColumn column;
    bool reversed;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases{
      {AppStoreColumn::name, false, {"Atlas", "Pocket", "Zephyr"}},
      {AppStoreColumn::name, true, {"Zephyr", "Pocket", "Atlas"}},
      {AppStoreColumn::downloads, false, {"Atlas", "Pocket", "Zephyr"}},
      {AppStoreColumn::downloads, true, {"Zephyr", "Pocket", "Atlas"}},
      {AppStoreColumn::redownloads, false, {"Pocket", "Atlas", "Zephyr"}},  // ties keep order
      {AppStoreColumn::rating, false, {"Atlas", "Pocket", "Zephyr"}},
      {AppStoreColumn::rating, true, {"Pocket", "Atlas", "Zephyr"}},  // unrated stays last
  };
  for (const Case& test : cases) {
    std::vector<AppStoreRow> rows = apps;
    sortAppRows(rows, test.column, test.reversed);
    EXPECT_EQ(names(rows), test.order) << int(test.column) << test.reversed;
  }
}

}  // namespace
}  // namespace quillmar

// The App Store screen's platforms: every stored download platform in text order with its
// palette colour, each day's downloads of all apps together, over the selected days.

#include "app/screens/app_store_figures.h"
#include "screen_fixture.h"
#include "ui/theme/tide.h"

namespace quillmar {
namespace {

class AppStoreFiguresTest : public testing::ScreenTest {
 protected:
  DataPoint downloads(const std::string& app, int daysAgo, std::optional<std::string> platform,
                      double value, Metric metric = Metric::appDownloads) {
    return {.day = this->daysAgo(daysAgo),
            .subject = app,
            .metric = metric,
            .breakdown = std::move(platform),
            .value = value};
  }
};

TEST_F(AppStoreFiguresTest, NoDownloadsNoSeries) {
  storePoints({downloads("1", 1, "platform:iPhone", 4, Metric::appRedownloads),
               downloads("1", 1, "average", 4, Metric::rating)});
  const AppStoreFigures figures = AppStoreFigures::of(model);
  EXPECT_TRUE(figures.platforms.empty());
  EXPECT_EQ(figures.dayKeys.size(), 30u);
}

TEST_F(AppStoreFiguresTest, PlatformsInTextOrderWithAllAppsPerDay) {
  storePoints({downloads("1", 1, "platform:iPhone", 5), downloads("2", 1, "platform:iPhone", 6),
               downloads("2", 1, "platform:iPad", 2), downloads("1", 2, "platform:iPad", 1),
               downloads("1", 200, "platform:Desktop", 9),  // outside the days: still listed
               downloads("1", 0, "platform:iPhone", 100),   // today: never drawn
               downloads("1", 1, std::nullopt, 1000)});     // a total: no platform
  model.setRange(7);
  const AppStoreFigures figures = AppStoreFigures::of(model);
  ASSERT_EQ(figures.platforms.size(), 3u);
  const std::vector<PlatformSeries> expected{
      {"platform:Desktop", "Desktop", Tide::palette[0], {0, 0, 0, 0, 0, 0, 0}},
      {"platform:iPad", "iPad", Tide::palette[1], {0, 0, 0, 0, 0, 1, 2}},
      {"platform:iPhone", "iPhone", Tide::palette[2], {0, 0, 0, 0, 0, 0, 11}}};
  EXPECT_EQ(figures.platforms, expected);
}

TEST_F(AppStoreFiguresTest, TheEighthPlatformTakesTheFirstColourAgain) {
  std::vector<DataPoint> points;
  for (char letter = 'a'; letter <= 'i'; ++letter)
    points.push_back(downloads("1", 1, std::string("platform:") + letter, 1));
  storePoints(points);
  const AppStoreFigures figures = AppStoreFigures::of(model);
  ASSERT_EQ(figures.platforms.size(), 9u);
  EXPECT_EQ(figures.platforms[6].color, Tide::palette[6]);
  EXPECT_EQ(figures.platforms[7].color, Tide::palette[0]);
  EXPECT_EQ(figures.platforms[8].color, Tide::palette[1]);
  EXPECT_EQ(figures.platforms[8].name, "i");
}

}  // namespace
}  // namespace quillmar

// The Overview's numbers: the heading's counts, the tiles over every subject (archived sites
// included, App Store downloads from the per-platform points), the chart's sites in workspace
// order and the table's ranking, for the selected range and never counting today.

#include "app/screens/overview_figures.h"
#include "figure_fixture.h"

namespace quillmar {
namespace {

class OverviewFiguresTest : public testing::FigureTest {
 protected:
  OverviewFigures figures(int days = 30) const {
    return OverviewFigures::of(workspace, totals(), period(days));
  }

  DataPoint visitors(const std::string& site, int daysAgo, double value) {
    return {
        .day = this->daysAgo(daysAgo), .subject = site, .metric = Metric::users, .value = value};
  }
};

std::vector<std::string> rankedIDs(const OverviewFigures& figures) {
  std::vector<std::string> ids;
  for (std::size_t index : figures.ranking) ids.push_back(figures.sites[index].site.id);
  return ids;
}

TEST_F(OverviewFiguresTest, AnEmptyWorkspaceShowsZeros) {
  const OverviewFigures figures = this->figures();
  EXPECT_EQ(figures.subtitle, "0 sites and 0 App Store apps");
  // Against the 30 days before; with nothing stored at all there are no days to name.
  const QString against = "vs 16 Apr \u2013 15 May";
  const std::vector<PeriodTile> tiles{{"Visitors · 30 days", 0, 0, against},
                                      {"Sessions · 30 days", 0, 0, against},
                                      {"Page views · 30 days", 0, 0, against},
                                      {"App Store downloads · 30 days", 0, 0, against}};
  EXPECT_EQ(figures.tiles, tiles);
  EXPECT_EQ(figures.dayKeys.size(), 30u);
  EXPECT_EQ(figures.dayKeys.back(), "2025-06-14");
  EXPECT_TRUE(figures.sites.empty());
  EXPECT_TRUE(figures.ranking.empty());
  EXPECT_EQ(figures.tableSubtitle, "Last 30 days vs the 30 before");
}

TEST_F(OverviewFiguresTest, TheSubtitleCountsInTheSingularForOne) {
  workspace.sites = {{.id = "blog", .name = "Blog"}};
  workspace.apps = {{.id = "1", .name = "App"}, {.id = "2", .name = "Other"}};
  EXPECT_EQ(figures().subtitle, "1 site and 2 App Store apps");
}

TEST_F(OverviewFiguresTest, ArchivedSitesCountInTheTilesButAreNotListed) {
  workspace.sites = {{.id = "blog", .name = "Blog"},
                     {.id = "old", .name = "Old", .archived = true},
                     {.id = "docs", .name = "Docs"}};
  workspace.apps = {{.id = "1", .name = "App"}};
  storePoints({visitors("blog", 1, 10), visitors("old", 2, 100), visitors("docs", 40, 7),
               visitors("blog", 0, 1000)});  // today's never counts
  const OverviewFigures figures = this->figures();
  EXPECT_EQ(figures.subtitle, "2 sites and 1 App Store app");
  // The first visitors came on 6 May, inside the compared days: no change against them.
  EXPECT_EQ(figures.tiles[0],
            (PeriodTile{"Visitors · 30 days", 110, 7,
                        "vs 16 Apr \u2013 15 May \u00b7 no numbers before 6 May", false}));
  ASSERT_EQ(figures.sites.size(), 2u);
  EXPECT_EQ(figures.sites[0].site.id, "blog");
  EXPECT_EQ(figures.sites[0].visitors.back(), 10);
  EXPECT_EQ(figures.sites[0].total, 10);
  EXPECT_EQ(figures.sites[1].site.id, "docs");
  EXPECT_EQ(figures.sites[1].previous, 7);
  // Docs's numbers begin inside the 30 days before, Blog's after them: no change for either.
  EXPECT_FALSE(figures.sites[1].changeShown);
  EXPECT_FALSE(figures.sites[0].changeShown);
}

TEST_F(OverviewFiguresTest, TheChartsComparedDaysAddUpTheActiveSites) {
  workspace.sites = {{.id = "blog", .name = "Blog"},
                     {.id = "old", .name = "Old", .archived = true},
                     {.id = "docs", .name = "Docs"}};
  storePoints({visitors("blog", 8, 10), visitors("docs", 8, 5), visitors("old", 8, 100),
               visitors("blog", 14, 3)});
  const OverviewFigures figures = this->figures(7);
  EXPECT_EQ(figures.comparedDayKeys,
            (std::vector<std::string>{"2025-06-01", "2025-06-02", "2025-06-03", "2025-06-04",
                                      "2025-06-05", "2025-06-06", "2025-06-07"}));
  EXPECT_EQ(figures.comparedVisitors, (std::vector<double>{3, 0, 0, 0, 0, 0, 15}));
  // Compared with nothing: nothing to draw.
  const ScreenRange alone{period(7), std::nullopt, "7 days", DayKey::today(clock)};
  EXPECT_TRUE(OverviewFigures::of(workspace, totals(), alone).comparedVisitors.empty());
}

TEST_F(OverviewFiguresTest, TheTableRanksSitesByThisPeriodsVisitors) {
  workspace.sites = {{.id = "a", .name = "A"}, {.id = "b", .name = "B"}, {.id = "c", .name = "C"}};
  struct Case {
    const char* what;
    std::vector<DataPoint> points;
    int range;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases{
      {"no points: stored order", {}, 30, {"a", "b", "c"}},
      {"most first",
       {visitors("a", 1, 1), visitors("b", 1, 3), visitors("c", 1, 2)},
       30,
       {"b", "c", "a"}},
      {"equal totals keep stored order",
       {visitors("c", 1, 5), visitors("a", 2, 5), visitors("b", 3, 1)},
       30,
       {"a", "c", "b"}},
      {"the range decides: 7 days",
       {visitors("a", 20, 100), visitors("b", 3, 10), visitors("c", 1, 1)},
       7,
       {"b", "c", "a"}},
      {"the range decides: 30 days",
       {visitors("a", 20, 100), visitors("b", 3, 10), visitors("c", 1, 1)},
       30,
       {"a", "b", "c"}},
      {"today never counts", {visitors("c", 0, 100), visitors("b", 1, 1)}, 7, {"b", "a", "c"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    storePoints(test.points);
    EXPECT_EQ(rankedIDs(figures(test.range)), test.order);
  }
}

TEST_F(OverviewFiguresTest, TheRangeRelabelsEverything) {
  const OverviewFigures figures = this->figures(7);
  EXPECT_EQ(figures.days, 7);
  EXPECT_EQ(figures.tiles[3].label, "App Store downloads · 7 days");
  EXPECT_EQ(figures.tableSubtitle, "Last 7 days vs the 7 before");
  EXPECT_EQ(figures.dayKeys,
            (std::vector<std::string>{"2025-06-08", "2025-06-09", "2025-06-10", "2025-06-11",
                                      "2025-06-12", "2025-06-13", "2025-06-14"}));
}

TEST_F(OverviewFiguresTest, AppStoreDownloadsAddUpThePlatformsOfEveryApp) {
  auto downloads = [&](const std::string& app, int daysAgo, std::optional<std::string> breakdown,
                       double value) {
    return DataPoint{.day = this->daysAgo(daysAgo),
                     .subject = app,
                     .metric = Metric::appDownloads,
                     .breakdown = std::move(breakdown),
                     .value = value};
  };
  storePoints({downloads("1", 1, "platform:iPhone", 5), downloads("1", 1, "platform:iPad", 2),
               downloads("2", 7, "platform:iPhone", 10), downloads("2", 8, "platform:iPhone", 100),
               downloads("2", 8, "other", 1000), downloads("2", 0, "platform:iPhone", 1000)});
  EXPECT_EQ(figures(7).tiles[3],
            (PeriodTile{"App Store downloads · 7 days", 17, 100,
                        "vs 1\u20137 Jun \u00b7 no numbers before 7 Jun", false}));
}

}  // namespace
}  // namespace quillmar

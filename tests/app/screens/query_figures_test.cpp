// The "Search queries" card's numbers: each query's clicks, impressions and impressions-weighted
// position over the days Search Console has delivered, folded to ten with "(other)" last, its
// clicks in the compared period, and why a card without rows is empty.

#include "app/screens/query_figures.h"
#include "figure_fixture.h"
#include "kit/workspace/breakdown.h"

namespace quillmar {
namespace {

class QueryFiguresTest : public testing::FigureTest {
 protected:
  Site site{.id = "blog", .name = "Blog", .url = Url::parse("https://blog.example/")};

  // One query's three points of a day.
  void add(std::vector<DataPoint>& points, const std::string& query, int daysAgo, double clicks,
           double impressions, double position) {
    for (const auto& [metric, value] : {std::pair{Metric::searchClicks, clicks},
                                        std::pair{Metric::searchImpressions, impressions},
                                        std::pair{Metric::searchPosition, position}}) {
      points.push_back({.day = this->daysAgo(daysAgo),
                        .subject = site.id,
                        .metric = metric,
                        .breakdown = Breakdown::label(Breakdown::query, query),
                        .value = value});
    }
  }
};

TEST_F(QueryFiguresTest, QueriesCoverTheDeliveredDaysFoldedToTen) {
  std::vector<DataPoint> points;
  // Search Console's latest day is three days ago, two after the others' yesterday.
  for (int i = 1; i <= 11; ++i) add(points, "q" + std::to_string(i), 3, 100 - i, 1000, i);
  add(points, "(other)", 3, 5, 500, 30);
  add(points, "q1", 4, 10, 3000, 2);
  add(points, "q1", 40, 50, 100, 3);  // in the compared days
  add(points, "q2", 70, 1, 10, 9);    // collected since before them
  add(points, "gone", 40, 7, 70, 5);  // a query of the compared days alone
  storePoints(points);

  const SearchQueries card = SearchQueries::of(totals(), site, ScreenRange(period(30)), {});
  EXPECT_EQ(card.title, "Search queries");
  EXPECT_EQ(card.dataTo, "Search Console data to 12 Jun");
  // The 30 days to Search Console's latest, against the 30 before them.
  EXPECT_EQ(card.period.lastKey(), daysAgo(3));
  EXPECT_EQ(card.period.length(), 30);
  ASSERT_TRUE(card.compared);
  EXPECT_EQ(card.compared->lastKey(), daysAgo(33));
  EXPECT_EQ(card.subtitle, "Search clicks · 30 days vs 14 Apr – 13 May");
  EXPECT_TRUE(card.changeShown);
  EXPECT_TRUE(card.empty.isEmpty());

  ASSERT_EQ(card.rows.size(), queryRows);
  // Two days of q1, its position weighted by each day's impressions.
  EXPECT_EQ(card.rows[0], (QueryRow{"q1", 109, 4000, (1 * 1000 + 2 * 3000) / 4000.0, 50}));
  EXPECT_EQ(card.rows[8].query, "q9");
  // q10, q11 and the stored rest; before, every query not named now.
  EXPECT_EQ(card.rows[9], (QueryRow{"(other)", 90 + 89 + 5, 2500,
                                    (10 * 1000 + 11 * 1000 + 30 * 500) / 2500.0, 7}));

  // Rows stay with what the last refresh could not collect beside them.
  const SearchQueries noted = SearchQueries::of(totals(), site, ScreenRange(period(30)),
                                                "No Search Console property for this address");
  EXPECT_EQ(noted.rows, card.rows);
  EXPECT_EQ(noted.note, "No Search Console property for this address.");

  // Compared with days before the first collected one, the change is not shown.
  const ScreenRange longer(period(60));
  EXPECT_FALSE(SearchQueries::of(totals(), site, longer, {}).changeShown);
}

TEST_F(QueryFiguresTest, AnEmptyCardSaysWhy) {
  Site bare = site;
  bare.url.reset();
  const struct {
    const Site& site;
    bool stored;
    std::optional<std::string> note;
    QString empty;
  } cases[] = {
      {site, false, "Allow Search Console access: sign in with Google again",
       "Allow Search Console access: sign in with Google again."},
      {site, false, "No Search Console property for this address",
       "No Search Console property for this address."},
      {bare, false, {}, "Add the site's web address to see what people searched for."},
      {site, false, {}, "Not collected yet — queries arrive with the next refresh."},
      {site, true, {}, "No searches in these days."},
  };
  for (const auto& c : cases) {
    std::vector<DataPoint> points;
    if (c.stored) add(points, "old", 200, 1, 10, 4);
    storePoints(points);
    const SearchQueries card = SearchQueries::of(totals(), c.site, ScreenRange(period(30)), c.note);
    EXPECT_TRUE(card.rows.empty());
    EXPECT_EQ(card.empty, c.empty);
  }
}

}  // namespace
}  // namespace quillmar

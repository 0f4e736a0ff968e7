// The site screen's "Search queries" table: its rows read by a screen reader as one line each,
// its CSV export, and no change column without a comparison.

#include <QAccessible>

#include "app/screens/queries_card.h"
#include "app/screens/site_view.h"
#include "screen_fixture.h"
#include "ui/export/csv_export.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

class QueriesCardTest : public testing::ScreenTest {
 protected:
  QueriesCardTest() {
    change([](Workspace& workspace) {
      workspace.sites = {
          {.id = "blog", .name = "Blog", .url = Url::parse("https://blog.example/")}};
    });
  }

  std::vector<DataPoint> query(const std::string& text, int daysAgo, double clicks,
                               double impressions, double position) {
    std::vector<DataPoint> points;
    for (const auto& [metric, value] : {std::pair{Metric::searchClicks, clicks},
                                        std::pair{Metric::searchImpressions, impressions},
                                        std::pair{Metric::searchPosition, position}}) {
      points.push_back({.day = this->daysAgo(daysAgo),
                        .subject = "blog",
                        .metric = metric,
                        .breakdown = "query:" + text,
                        .value = value});
    }
    return points;
  }
};

TEST_F(QueriesCardTest, RowsAreReadAndExportedAsShown) {
  std::vector<DataPoint> points = {
      {.day = daysAgo(1), .subject = "blog", .metric = Metric::users, .value = 90}};
  const std::string longQuery(100, 'q');
  for (auto more : {query("blog pricing", 3, 1200, 4000, 2.5), query(longQuery, 3, 3, 80, 41),
                    query("blog pricing", 33, 1000, 3000, 3), query("old", 80, 1, 1, 1)}) {
    points.insert(points.end(), more.begin(), more.end());
  }
  storePoints(points);
  SiteView site(model, "blog");
  site.resize(900, 2000);
  site.show();
  const QueriesCard& card = site.queries();

  EXPECT_EQ(card.dataTo().text(), "Search Console data to 12 Jun");
  ASSERT_EQ(card.rows().size(), 2u);
  EXPECT_EQ(card.rows()[0]->accessibleName(),
            "blog pricing, 1,200 clicks, 4,000 impressions, position 2.5, change +20%");
  // A long query is cut short on screen, not for a screen reader.
  EXPECT_EQ(
      card.rows()[1]->accessibleName(),
      QString::fromStdString(longQuery) + ", 3 clicks, 80 impressions, position 41.0, change new");
  EXPECT_LE(card.rows()[1]->width(), card.table().width());
  QAccessibleInterface* table =
      QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&card.table()));
  EXPECT_EQ(table->text(QAccessible::Name),
            "Search queries, Search clicks · 30 days vs 14 Apr – 13 May, Search Console data to "
            "12 Jun");

  const CsvExport* csv = card.table().findChild<CsvExport*>();
  ASSERT_NE(csv, nullptr);
  EXPECT_EQ(csvText(csv->table()),
            "query,clicks 2025-05-14 to 2025-06-12,impressions,position,"
            "clicks 2025-04-14 to 2025-05-13,change %\r\n"
            "blog pricing,1200,4000,2.5,1000,20\r\n" +
                longQuery + ",3,80,41,0,new\r\n");

  // Without a comparison there is no change to show.
  model.setComparison(Comparison::none);
  EXPECT_EQ(csvText(csv->table()),
            "query,clicks 2025-05-14 to 2025-06-12,impressions,position\r\n"
            "blog pricing,1200,4000,2.5\r\n" +
                longQuery + ",3,80,41\r\n");
  EXPECT_EQ(card.rows()[0]->accessibleName(),
            "blog pricing, 1,200 clicks, 4,000 impressions, position 2.5");
}

}  // namespace
}  // namespace quillmar

// The row of number tiles: as many side by side as stay wide enough for their title and
// comparison line whole, the rest on rows as full as the first.

#include <QLocale>

#include <gtest/gtest.h>

#include "support/drawn_text.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/tile_row.h"

namespace quillmar {
namespace {

TEST(TileRowTest, TilesGoOnAsFewRowsAsKeepTheirWordsWhole) {
  QLocale::setDefault(QLocale("en_US"));
  const struct {
    int tiles;
    int width;  // the row's: 620 is a 900-wide window's, 1020 a 1300-wide one's
    int columns;
  } cases[] = {{4, 620, 2}, {5, 620, 3}, {4, 1020, 4}, {5, 1020, 5}, {4, 150, 1}, {1, 620, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles in " + std::to_string(c.width));
    TileRow row;
    std::vector<KPITile*> tiles;
    for (int i = 0; i < c.tiles; ++i) {
      tiles.push_back(new KPITile(QStringLiteral("Average rating · 30 days"), 4.1, 4.15));
      tiles.back()->setComparison(QStringLiteral("vs 5 Nov \u2013 4 Dec"));
      row.addTile(tiles.back());
    }
    row.resize(c.width, 400);
    row.show();
    EXPECT_EQ(row.columns(), c.columns);
    if (c.width < TileRow::minTileWidth) continue;
    for (KPITile* tile : tiles) {
      const QString drawn = testing::drawnText(*tile);
      EXPECT_TRUE(drawn.contains("Average rating · 30 days")) << drawn.toStdString();
      EXPECT_TRUE(drawn.contains("vs 5 Nov \u2013 4 Dec")) << drawn.toStdString();
    }
  }
  QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace quillmar

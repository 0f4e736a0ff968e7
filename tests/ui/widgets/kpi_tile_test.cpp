// The number tile and the change label as widgets: what they print, and tiles in a row sharing
// the width.

#include <QHBoxLayout>
#include <QLocale>

#include <gtest/gtest.h>

#include "support/drawn_text.h"
#include "ui/theme/tide.h"
#include "ui/widgets/delta_label.h"
#include "ui/widgets/kpi_tile.h"

namespace quillmar {
namespace {

class KPITileTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale("en_US")); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(KPITileTest, ShowsTheCompactValueAndItsChange) {
  const KPITile tile("Visitors", 1234567, 1000000);
  EXPECT_EQ(tile.valueText(), "1.2M");
  EXPECT_EQ(tile.change().text, "+23%");
  EXPECT_EQ(KPITile("Visitors", 1234567, 0).valueText(), "1.2M");
  EXPECT_GT(tile.sizeHint().height(), 2 * KPITile::inset);
}

TEST_F(KPITileTest, ATileAtItsPreferredSizeShowsItsWholeChangeLabel) {
  const struct {
    double value, previous;
    const char* label;
  } cases[] = {
      {4, 3, "+33%"},        {150, 200, "\u221225%"}, {201, 200, "+1%"}, {200, 200, "+0%"},
      {2234, 100, "+2134%"}, {1, 100, "\u221299%"},   {5, 0, "new"},     {0, 0, "\u2013"},
  };
  for (const qreal ratio : {1.0, 2.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(ratio) + "x");
      KPITile tile("Visitors", c.value, c.previous);
      tile.resize(tile.sizeHint());
      const QString drawn = testing::drawnText(tile, ratio);
      EXPECT_TRUE(drawn.contains(QString::fromUtf8(c.label))) << drawn.toStdString();
      EXPECT_TRUE(drawn.contains("vs prior period")) << drawn.toStdString();
      EXPECT_FALSE(drawn.contains(QChar(0x2026))) << drawn.toStdString();
    }
  }
}

TEST_F(KPITileTest, ALateTileNamesTheLastDayItComparedEvenWhenNarrow) {
  using namespace std::chrono;
  KPITile tile("Visitors · 30 days", 441000, 420000);
  tile.setComparedThrough(sys_days{2025y / 6 / 13});
  EXPECT_EQ(tile.comparison(), "to Jun 13 vs prior period");
  EXPECT_EQ(tile.accessibleName(), "Visitors · 30 days: 441K, +5% to Jun 13 vs prior period");
  tile.resize(tile.sizeHint());
  EXPECT_TRUE(testing::drawnText(tile).contains("to Jun 13 vs prior period"));
  // Too narrow for the whole comparison: the day stays, whole.
  tile.resize(tile.sizeHint().width() * 2 / 3, tile.sizeHint().height());
  const QString narrow = testing::drawnText(tile);
  EXPECT_TRUE(narrow.contains("to Jun 13")) << narrow.toStdString();
  EXPECT_FALSE(narrow.contains("prior")) << narrow.toStdString();
  // On time again: the usual words.
  tile.setComparedThrough(std::nullopt);
  EXPECT_EQ(tile.comparison(), "vs prior period");
}

TEST_F(KPITileTest, TheComparedDaysFollowTheChangeOrStandAlone) {
  KPITile tile("Visitors \u00b7 1\u201331 May", 3100, 2200);
  tile.setComparison("vs 2 May \u2013 1 Jun 2024");
  const int height = tile.sizeHint().height();
  tile.resize(tile.sizeHint());
  QString drawn = testing::drawnText(tile);
  EXPECT_TRUE(drawn.contains("+41%")) << drawn.toStdString();
  EXPECT_TRUE(drawn.contains("vs 2 May \u2013 1 Jun 2024")) << drawn.toStdString();
  EXPECT_EQ(tile.accessibleName(),
            "Visitors \u00b7 1\u201331 May: 3.1K, +41% vs 2 May \u2013 1 Jun 2024");

  // Against days without numbers: the note alone, no percentage, the tile as tall.
  tile.setComparison("vs 2 May \u2013 1 Jun 2024 \u00b7 no numbers before 10 May", false);
  tile.resize(tile.sizeHint());
  drawn = testing::drawnText(tile);
  EXPECT_FALSE(drawn.contains("%")) << drawn.toStdString();
  EXPECT_TRUE(drawn.contains("no numbers before 10 May")) << drawn.toStdString();
  EXPECT_EQ(tile.accessibleName(),
            "Visitors \u00b7 1\u201331 May: 3.1K, vs 2 May \u2013 1 "
            "Jun 2024 \u00b7 no numbers before 10 May");
  EXPECT_EQ(tile.sizeHint().height(), height);
  // In a narrow tile the text runs on to the line under the change, whole.
  tile.resize(190, height);
  drawn = testing::drawnText(tile);
  EXPECT_TRUE(drawn.contains("numbers before 10 May")) << drawn.toStdString();
  EXPECT_FALSE(drawn.contains(QChar(0x2026))) << drawn.toStdString();

  // Narrower still, the tile grows a line for it rather than cut it short.
  EXPECT_TRUE(tile.hasHeightForWidth());
  EXPECT_GT(tile.heightForWidth(130), tile.heightForWidth(400));
  EXPECT_EQ(tile.heightForWidth(400), height);
  tile.resize(130, tile.heightForWidth(130));
  drawn = testing::drawnText(tile);
  EXPECT_TRUE(drawn.contains("before 10 May")) << drawn.toStdString();
  EXPECT_FALSE(drawn.contains(QChar(0x2026))) << drawn.toStdString();

  // Compared with nothing.
  tile.setComparison({}, false);
  EXPECT_EQ(tile.accessibleName(), "Visitors \u00b7 1\u201331 May: 3.1K");
  EXPECT_EQ(tile.sizeHint().height(), height);
}

TEST_F(KPITileTest, ALateTileWithComparedDatesKeepsTheDayAndEachDateWhole) {
  using namespace std::chrono;
  KPITile tile("Visitors \u00b7 30 days", 729000, 729000);
  tile.setComparison("vs 4 Nov \u2013 3 Dec");
  tile.setComparedThrough(sys_days{2027y / 1 / 2});
  EXPECT_EQ(tile.comparison(), "to Jan 2 vs 4 Nov \u2013 3 Dec");
  EXPECT_EQ(tile.accessibleName(),
            "Visitors \u00b7 30 days: 729K, +0% to Jan 2 vs 4 Nov \u2013 3 Dec");
  // From a width that holds it all down to one with room for little more than the day.
  const int full = tile.sizeHint().width();
  for (int width = full; width >= full / 2; width -= 6) {
    tile.resize(width, tile.heightForWidth(width));
    const QString drawn = testing::drawnText(tile);
    for (const char* whole : {"to Jan 2", "4 Nov", "3 Dec"})
      EXPECT_TRUE(drawn.contains(whole)) << width << ": " << drawn.toStdString();
  }
}

TEST_F(KPITileTest, TilesAreEvenWhateverTheirChangeSays) {
  const int height = KPITile("Visitors", 4, 3).sizeHint().height();
  EXPECT_EQ(KPITile("Visitors", 5, 0).sizeHint().height(), height);      // "new"
  EXPECT_EQ(KPITile("Visitors", 0, 0).sizeHint().height(), height);      // "–"
  EXPECT_EQ(KPITile("Visitors", 150, 200).sizeHint().height(), height);  // "−25%"
}

TEST_F(KPITileTest, DeltaLabelShowsItsWholeText) {
  for (const auto& [current, previous] : {std::pair{4.0, 3.0}, {150.0, 200.0}, {5.0, 0.0}}) {
    DeltaLabel label(current, previous);
    label.resize(label.sizeHint());
    const QString text = QString::fromStdString(label.label().text);
    EXPECT_GE(
        label.width(),
        QFontMetricsF(DeltaLabel::fontFor(label.label(), label.font())).horizontalAdvance(text));
    EXPECT_EQ(testing::drawnText(label), text);
  }
}

TEST_F(KPITileTest, TilesInARowShareTheWidth) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  std::vector<KPITile*> tiles;
  for (double value : {5.0, 1234567.0, 42.0}) {
    tiles.push_back(new KPITile("Label", value, value / 2));
    layout->addWidget(tiles.back());
  }
  row.resize(900, 200);
  row.show();
  layout->activate();
  for (KPITile* tile : tiles) EXPECT_NEAR(tile->width(), tiles.front()->width(), 1);
  EXPECT_GT(tiles.front()->width(), 250);
}

TEST_F(KPITileTest, DeltaLabelColours) {
  QPalette light;
  light.setColor(QPalette::Window, Qt::white);
  const DeltaLabel up(201, 200), down(150, 200), fresh(5, 0);
  EXPECT_EQ(DeltaLabel::colorFor(up.label(), light), Tide::positive.resolve(light));
  EXPECT_EQ(DeltaLabel::colorFor(down.label(), light), Tide::negative.resolve(light));
  EXPECT_EQ(DeltaLabel::colorFor(fresh.label(), light), Tide::muted.resolve(light));
  // "new" keeps the surrounding font; percentages use the semibold figures.
  const QFont surroundings("Sans", 9);
  EXPECT_EQ(DeltaLabel::fontFor(fresh.label(), surroundings), surroundings);
  EXPECT_EQ(DeltaLabel::fontFor(up.label(), surroundings).weight(), QFont::DemiBold);
}

TEST_F(KPITileTest, NoChangeIsMutedButSetInTheFiguresOfEveryOtherPercentage) {
  const QFont surroundings("Sans", 9);
  const DeltaLabel same(200, 200), up(201, 200), nothing(0, 0);
  EXPECT_EQ(same.label().text, "+0%");
  EXPECT_EQ(same.label().tone, ChangeLabel::Tone::muted);
  // In a column of changes, +0% lines up with the others: same face, size and weight.
  EXPECT_EQ(DeltaLabel::fontFor(same.label(), surroundings),
            DeltaLabel::fontFor(up.label(), surroundings));
  EXPECT_EQ(DeltaLabel::fontFor(nothing.label(), surroundings), surroundings);
}

}  // namespace
}  // namespace quillmar

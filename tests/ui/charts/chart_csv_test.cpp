// Every chart kind carries its CSV export, and the CSV holds exactly the numbers the chart
// draws: the same days and values, none added, none formatted, after the chart has been drawn
// and after its data changed.

#include "ui/charts/chart_csv.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/theme/tide.h"
#include "ui/widgets/card.h"

namespace quillmar {
namespace {

std::string exported(QWidget& chart) {
  chart.resize(400, 240);
  EXPECT_FALSE(chart.grab().isNull());  // drawn first, as the user sees it
  const QList<CsvExport*> exports = chart.findChildren<CsvExport*>(Qt::FindDirectChildrenOnly);
  EXPECT_EQ(exports.size(), 1);
  return exports.isEmpty() ? std::string() : csvText(exports.front()->table());
}

TEST(ChartCsvTest, TrendChart) {
  TrendChart chart({"2026-11-30", "2026-12-01", "2026-12-02"}, {1234567, 0.25, 3}, Tide::accent,
                   QStringLiteral("Visitors"));
  EXPECT_EQ(exported(chart),
            "day,Visitors\r\n2026-11-30,1234567\r\n2026-12-01,0.25\r\n2026-12-02,3\r\n");
  // Only the days that have a value are drawn, and only those are exported.
  chart.setData({"2026-12-01", "2026-12-02"}, {9});
  EXPECT_EQ(exported(chart), "day,Visitors\r\n2026-12-01,9\r\n");
}

TEST(ChartCsvTest, StackedChart) {
  StackedChart chart({"2026-12-01", "2026-12-02"},
                     {{.id = "ios", .name = "iPhone", .color = Tide::palette[0], .values = {4, 5}},
                      {.id = "mac", .name = "Mac", .color = Tide::palette[1], .values = {1, 0}}},
                     true);
  EXPECT_EQ(exported(chart), "day,iPhone,Mac\r\n2026-12-01,4,1\r\n2026-12-02,5,0\r\n");
  // The compared period as drawn: its day beside each day, and its day total.
  chart.setCompared({7, 2.5}, {"2025-12-02", "2025-12-03"});
  EXPECT_EQ(exported(chart),
            "day,iPhone,Mac,compared day,\"total, compared\"\r\n2026-12-01,4,1,2025-12-02,7\r\n"
            "2026-12-02,5,0,2025-12-03,2.5\r\n");
  const QList<CsvExport*> exports = chart.findChildren<CsvExport*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(exports.size(), 1);
  EXPECT_EQ(exportFileName(QStringLiteral("Downloads"), {exports.front()->table()}),
            "Downloads-2026-12-01-to-2026-12-02-vs-2025-12-02-to-2025-12-03.csv");
}

TEST(ChartCsvTest, AChartWithNotesExportsThemInANoteColumn) {
  TrendChart chart({"2026-11-30", "2026-12-01", "2026-12-02"}, {1, 2, 3}, Tide::accent,
                   QStringLiteral("Visitors"));
  chart.setNotes({});  // shown with notes, none yet: the column is there, empty
  EXPECT_EQ(exported(chart),
            "day,Visitors,note\r\n2026-11-30,1,\r\n2026-12-01,2,\r\n2026-12-02,3,\r\n");
  chart.setNotes({{.id = "a", .day = "2026-11-01", .lastDay = "2026-12-01", .text = "Sale, 20%"},
                  {.id = "b", .day = "2026-12-01", .lastDay = "2026-12-01", .text = "Post"}});
  EXPECT_EQ(exported(chart),
            "day,Visitors,note\r\n2026-11-30,1,\"Sale, 20%\"\r\n"
            "2026-12-01,2,\"Sale, 20%; Post\"\r\n2026-12-02,3,\r\n");
  StackedChart stacked({"2026-12-01"},
                       {{.id = "ios", .name = "iPhone", .color = Tide::palette[0], .values = {4}}},
                       true);
  stacked.setNotes({{.id = "b", .day = "2026-12-01", .lastDay = "2026-12-01", .text = "Post"}});
  EXPECT_EQ(exported(stacked), "day,iPhone,note\r\n2026-12-01,4,Post\r\n");
}

TEST(ChartCsvTest, Sparkline) {
  Sparkline chart({3, 1.5, 12000}, Tide::accent);
  EXPECT_EQ(exported(chart), "point,value\r\n1,3\r\n2,1.5\r\n3,12000\r\n");
}

TEST(ChartCsvTest, BarList) {
  BarList chart({{"google / organic", 15300}, {"news, weekly", 2.5}});
  EXPECT_EQ(exported(chart), "label,value\r\ngoogle / organic,15300\r\n\"news, weekly\",2.5\r\n");
}

TEST(ChartCsvTest, BarListWithShares) {
  BarList chart({{"Organic Search", 620, 0.62}, {"Direct", 380, 0.38}});
  EXPECT_EQ(exported(chart), "label,value,share\r\nOrganic Search,620,0.62\r\nDirect,380,0.38\r\n");
}

TEST(ChartCsvTest, TheExportIsNamedAfterItsCard) {
  auto* chart = new Sparkline({1}, Tide::accent);
  Card card(QStringLiteral("Downloads"), std::nullopt, chart);
  const std::vector<NamedCsvTable> tables = screenCsvTables(card);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].name, "Downloads");
  EXPECT_EQ(Sparkline({1}, Tide::accent).findChild<CsvExport*>()->name(), "Chart");
}

}  // namespace
}  // namespace quillmar

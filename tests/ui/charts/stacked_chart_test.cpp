// The stacked chart as a person sees it: bars and areas stacked bottom-up in the order of the
// series, heights in proportion, the legend below in the same order, and what a screen reader
// hears.

#include <QAccessible>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include "support/drawn_text.h"
#include "tests/ui/charts/chart_days.h"
#include "tests/ui/charts/chart_pictures.h"
#include "ui/charts/folded_series.h"
#include "ui/charts/stacked_chart.h"
#include "ui/theme/tide.h"

namespace quillmar {
namespace {

using testing::distance;
using testing::juneDays;
using testing::picture;

class StackedChartTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale("en_US")); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  static std::vector<Series> threeSeries(std::vector<double> a, std::vector<double> b,
                                         std::vector<double> c) {
    return {{"a", "Web", Tide::palette[0], std::move(a)},
            {"b", "iPhone", Tide::palette[2], std::move(b)},
            {"c", "iPad", Tide::palette[4], std::move(c)}};
  }

  // The colours met going up the column at `x` from the bottom of the plot, each with its
  // height in pixels; pixels of no series colour are skipped.
  static std::vector<std::pair<std::size_t, int>> runsUp(const QImage& image, const QRectF& plot,
                                                         double x,
                                                         const std::vector<Series>& series,
                                                         Appearance appearance) {
    std::vector<std::pair<std::size_t, int>> runs;
    for (int y = int(plot.bottom()); y >= int(plot.top()); --y) {
      for (std::size_t i = 0; i < series.size(); ++i) {
        if (distance(image.pixelColor(int(x), y), series[i].color.resolve(appearance)) > 6)
          continue;
        if (runs.empty() || runs.back().first != i) runs.emplace_back(i, 0);
        ++runs.back().second;
      }
    }
    return runs;
  }
};

TEST_F(StackedChartTest, StacksBottomUpInTheOrderOfTheSeriesWithHeightsInProportion) {
  for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
    for (const bool bars : {true, false}) {
      const auto series = threeSeries({10, 10, 10, 10}, {30, 30, 30, 30}, {20, 20, 20, 20});
      StackedChart chart(juneDays(4), series, bars);
      const QImage image = picture(chart, {600, 240}, appearance);
      const QRectF plot = chart.plotRect();
      // Bars: the middle of the second day's bar; areas: between the second and third days.
      const double x = plot.left() + plot.width() * 1.5 / 4;
      const auto runs = runsUp(image, plot, x, series, appearance);
      const std::string what = std::string(bars ? "bars" : "areas") +
                               (appearance == Appearance::dark ? ", dark" : ", light");
      ASSERT_EQ(runs.size(), 3u) << what;
      EXPECT_EQ(runs[0].first, 0u) << what;
      EXPECT_EQ(runs[1].first, 1u) << what;
      EXPECT_EQ(runs[2].first, 2u) << what;
      EXPECT_NEAR(double(runs[1].second) / runs[0].second, 3.0, 0.35) << what;
      EXPECT_NEAR(double(runs[2].second) / runs[0].second, 2.0, 0.25) << what;
    }
  }
}

TEST_F(StackedChartTest, BarsInProportionAcrossDays) {
  const std::vector<Series> series{{"a", "Downloads", Tide::accent, {10, 40, 0, 20}}};
  StackedChart chart(juneDays(4), series, true);
  const QImage image = picture(chart, {400, 240});
  const QRectF plot = chart.plotRect();
  std::vector<int> heights;
  for (int day = 0; day < 4; ++day) {
    const auto runs = runsUp(image, plot, plot.left() + plot.width() * (day + 0.5) / 4, series,
                             Appearance::light);
    heights.push_back(runs.empty() ? 0 : runs.front().second);
  }
  EXPECT_NEAR(heights[1], 4 * heights[0], 2);
  EXPECT_EQ(heights[2], 0);
  EXPECT_NEAR(heights[3], 2 * heights[0], 2);
  // Each bar spans its day, with a little room between neighbours.
  const double y = plot.bottom() - 2;
  EXPECT_GT(distance(image.pixelColor(int(plot.left() + plot.width() / 4), int(y)),
                     Tide::accent.resolve(Appearance::light)),
            6);
}

TEST_F(StackedChartTest, ShorterSeriesStopWhereTheirValuesEnd) {
  const auto series = threeSeries({10, 10}, {10, 10, 10, 10}, {});
  StackedChart chart(juneDays(4), series, true);
  const QImage image = picture(chart, {400, 240});
  const QRectF plot = chart.plotRect();
  const auto early =
      runsUp(image, plot, plot.left() + plot.width() * 0.5 / 4, series, Appearance::light);
  const auto late =
      runsUp(image, plot, plot.left() + plot.width() * 3.5 / 4, series, Appearance::light);
  ASSERT_EQ(early.size(), 2u);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late.front().first, 1u);  // iPhone alone, on the ground
}

TEST_F(StackedChartTest, LegendBelowThePlotInSeriesOrder) {
  const struct {
    int seriesCount;
    int width;
  } cases[] = {{3, 600}, {8, 600}, {8, 220}, {20, 1200}};
  for (const auto& c : cases) {
    std::vector<Series> series;
    for (int i = 0; i < c.seriesCount; ++i) {
      series.push_back({"s" + std::to_string(i),
                        i == 5
                            ? QString("A very long series name that does not fit anywhere at all")
                            : QString("Series %1").arg(i),
                        Tide::paletteColor(i),
                        {1, 2, 3}});
    }
    StackedChart chart(juneDays(3), series, c.seriesCount % 2 == 0);
    const QImage image = picture(chart, {c.width, 240});
    const std::vector<QRectF> legend = chart.legendRects();
    // Past seven series, the largest six and "Other" (see the folding test).
    const std::vector<Series>& drawn = chart.series();
    ASSERT_EQ(drawn.size(), std::min<std::size_t>(series.size(), 7));
    ASSERT_EQ(legend.size(), drawn.size());
    for (std::size_t i = 0; i < legend.size(); ++i) {
      const std::string what = std::to_string(c.seriesCount) + " series at " +
                               std::to_string(c.width) + ", entry " + std::to_string(i);
      EXPECT_GE(legend[i].top(), chart.plotRect().bottom()) << what;
      EXPECT_LE(legend[i].bottom(), 240) << what;
      EXPECT_GE(legend[i].left(), 0) << what;
      EXPECT_LE(legend[i].right(), c.width) << what;
      // The dot at the start of the entry has the series' colour.
      EXPECT_LE(distance(image.pixelColor(int(legend[i].left() + 4), int(legend[i].center().y())),
                         drawn[i].color.resolve(Appearance::light)),
                20)
          << what;
      if (i == 0) continue;
      // Reading order: along the line, then on the next line from the leading edge.
      const QRectF& before = legend[i - 1];
      const bool sameLine = legend[i].top() == before.top();
      EXPECT_TRUE(sameLine ? legend[i].left() > before.right() : legend[i].top() > before.top())
          << what;
    }
    EXPECT_EQ(legend.front().left(), 0);
  }
}

TEST_F(StackedChartTest, ScreenReadersHearTheSeries) {
  StackedChart chart(juneDays(30),
                     threeSeries(std::vector<double>(30, 1234), {1, 2}, std::vector<double>(30, 5)),
                     true);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&chart);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Chart);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Web, iPhone, iPad");
  EXPECT_EQ(accessible->text(QAccessible::Description),
            "Stacked bars, 30 days, last day: Web 1,234, iPad 5");
  chart.setData({}, {});
  EXPECT_EQ(accessible->text(QAccessible::Description),
            "Stacked bars. No numbers for these days yet");
  StackedChart areas({}, {}, false);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&areas)->text(QAccessible::Description),
            "Stacked areas. No numbers for these days yet");
}

// A chart named by its screen keeps that name through new data; its series move to the
// description.
TEST_F(StackedChartTest, ScreenReadersHearTheNameItsScreenGivesIt) {
  StackedChart chart(juneDays(30),
                     threeSeries(std::vector<double>(30, 1234), {1, 2}, std::vector<double>(30, 5)),
                     true);
  chart.setLabel("Downloads per day by platform");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&chart);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Downloads per day by platform");
  EXPECT_EQ(accessible->text(QAccessible::Description),
            "Stacked bars of Web, iPhone, iPad, 30 days, last day: Web 1,234, iPad 5");
  // Said once where the last day names every series.
  chart.setData(juneDays(2), threeSeries({1, 2}, {3, 4}, {5, 6}));
  EXPECT_EQ(accessible->text(QAccessible::Description),
            "Stacked bars, 2 days, last day: Web 2, iPhone 4, iPad 6");
  chart.setData(juneDays(2), threeSeries({}, {}, {}));
  EXPECT_EQ(accessible->text(QAccessible::Description),
            "Stacked bars of Web, iPhone, iPad. No numbers for these days yet");
  chart.setData({}, {});
  EXPECT_EQ(accessible->text(QAccessible::Name), "Downloads per day by platform");
  EXPECT_EQ(accessible->text(QAccessible::Description),
            "Stacked bars. No numbers for these days yet");
}

TEST_F(StackedChartTest, PastWhatThePaletteTellsApartTheSmallerSeriesFoldIntoOther) {
  // Series i has colour i mod 7 and (i + 1) visitors a day: the largest come last.
  auto numbered = [](int count) {
    std::vector<Series> series;
    for (int i = 0; i < count; ++i) {
      series.push_back({"s" + std::to_string(i), QString("Site %1").arg(i), Tide::paletteColor(i),
                        std::vector<double>(3, i + 1)});
    }
    return series;
  };
  const struct {
    std::vector<Series> given;
    QStringList drawn;
    std::vector<double> other;  // per day; empty without an "Other" band
  } cases[] = {
      {numbered(7), {"Site 0", "Site 1", "Site 2", "Site 3", "Site 4", "Site 5", "Site 6"}, {}},
      // The six largest stay in the given order; the fourteen others add up to 1 + … + 14.
      {numbered(20),
       {"Site 14", "Site 15", "Site 16", "Site 17", "Site 18", "Site 19", "Other"},
       std::vector<double>(3, 105)},
      // Site 7 is the second largest but has the colour of site 0, the largest: site 2 stays
      // instead.
      {[&] {
         std::vector<Series> series = numbered(8);
         series[0].values = {100, 100, 100};
         return series;
       }(),
       {"Site 0", "Site 2", "Site 3", "Site 4", "Site 5", "Site 6", "Other"},
       std::vector<double>(3, 2 + 8)},
      // Two of three share a colour: the smaller one is "Other", never a second use of it.
      {{{"a", "Web", Tide::palette[0], {5, 5}},
        {"b", "Docs", Tide::palette[0], {1, 2}},
        {"c", "Shop", Tide::palette[1], {3, 3}}},
       {"Web", "Shop", "Other"},
       {1, 2}},
  };
  for (const auto& c : cases) {
    StackedChart chart(juneDays(3), c.given, false);
    QStringList names;
    for (const Series& one : chart.series()) names << one.name;
    EXPECT_EQ(names, c.drawn);
    for (std::size_t i = 0; i < chart.series().size(); ++i) {
      for (std::size_t j = i + 1; j < chart.series().size(); ++j) {
        EXPECT_NE(chart.series()[i].color, chart.series()[j].color) << i << " and " << j;
      }
    }
    if (!c.other.empty()) {
      EXPECT_EQ(chart.series().back().values, c.other);
      EXPECT_EQ(chart.series().back().color, otherSeriesColor);
      for (const DynamicColor& color : Tide::palette) EXPECT_NE(color, otherSeriesColor);
    }
  }
}

TEST_F(StackedChartTest, ReadOutShowsEachSeriesAndTheTotalAndIsAnnounced) {
  // The description changes with each move, and Qt tells screen readers of each change.
  for (const bool bars : {true, false}) {
    StackedChart chart(juneDays(4), threeSeries({10, 10, 10, 10}, {30, 30, 30, 1200}, {20, 20}),
                       bars);
    chart.resize(500, 240);
    QTest::keyClick(&chart, Qt::Key_End);
    ASSERT_EQ(chart.selected(), "2025-06-04");
    const QRectF box = chart.annotationRect();
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(QRectF(chart.rect()).contains(box)) << bars;
    // Top of the stack first, a day without a value as a dash, then the total.
    const QString text = quillmar::testing::drawnText(chart);
    for (const char* part :
         {"Jun 4", "iPad", "–", "iPhone", "1,200", "Web", "10", "Total", "1,210"}) {
      EXPECT_TRUE(text.contains(part)) << part << " in " << text.toStdString();
    }
    EXPECT_EQ(chart.accessibleDescription(), "Jun 4: iPad –, iPhone 1,200, Web 10, total 1,210");
    QTest::keyClick(&chart, Qt::Key_Left);
    EXPECT_EQ(chart.accessibleDescription(), "Jun 3: iPad –, iPhone 30, Web 10, total 40");
    // Pointing at the first day's middle moves it there; Escape gives back the summary.
    const QRectF plot = chart.plotRect();
    QTest::mouseClick(&chart, Qt::LeftButton, {},
                      QPoint(int(plot.left() + plot.width() / 8), int(plot.center().y())));
    EXPECT_EQ(chart.selected(), "2025-06-01");
    QTest::keyClick(&chart, Qt::Key_Escape);
    EXPECT_FALSE(chart.selected());
    EXPECT_TRUE(chart.accessibleDescription().startsWith("Stacked"));
  }
}

TEST_F(StackedChartTest, DrawsTheComparedPeriodDashedAndReadsItsDay) {
  for (const bool bars : {true, false}) {
    StackedChart chart(juneDays(4), threeSeries({10, 10, 10, 10}, {30, 30, 30, 30}, {}), bars);
    const QSize size(500, 240);
    chart.resize(size);
    // The compared period reaches far higher: the scale grows to hold it, and its dashes are
    // drawn near the top, where no bar or area reaches.
    chart.setCompared({20, 900, 40, 30}, {"2024-06-02", "2024-06-03", "2024-06-04", "2024-06-05"});
    const QImage image = picture(chart, size);
    const QRectF plot = chart.plotRect();
    const QColor muted = Tide::muted.resolve(Appearance::light);
    int dashed = 0;
    for (int y = int(plot.top()); y < int(plot.top()) + 40; ++y) {
      for (int x = int(plot.left()); x < int(plot.right()); ++x)
        dashed += distance(image.pixelColor(x, y), muted) < 60;
    }
    EXPECT_GT(dashed, 0) << bars;
    EXPECT_NE(chart.accessibleDescription().indexOf("with the compared period"), -1);

    // The read-out names the compared day, with its year when that is another.
    chart.setSelected("2025-06-02");
    EXPECT_EQ(chart.accessibleDescription(),
              "Jun 2: iPad \u2013, iPhone 30, Web 10, total 40, Jun 3 2024: 900");
    EXPECT_TRUE(quillmar::testing::drawnText(chart).contains("Jun 3 2024: 900"));
    const QRectF withCompared = chart.annotationRect();
    EXPECT_TRUE(QRectF(chart.rect()).contains(withCompared)) << bars;
    chart.setCompared({}, {});
    EXPECT_LT(chart.annotationRect().height(), withCompared.height());
    EXPECT_FALSE(quillmar::testing::drawnText(chart).contains("2024"));
  }
}

}  // namespace
}  // namespace quillmar

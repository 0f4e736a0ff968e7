#include "kit/workspace/converted_proceeds.h"

#include <gtest/gtest.h>

#include "bench/sample_workspace.h"
#include "support/data_points.h"

namespace quillmar {
namespace {

const auto proceeds = testing::proceedsPoint;

const EuroRates kRates{.days = {{"2024-03-01", {{"USD", 1.0830}, {"JPY", 162.50}}},
                                {"2024-03-04", {{"USD", 1.0850}, {"JPY", 130.00}}}}};

TEST(ConvertedProceeds, SumsEachAppsDayInOneCurrencyAtThatDaysRates) {
  const std::vector<DataPoint> points{
      proceeds("2024-03-04", "1", "USD", 3.50),
      proceeds("2024-03-04", "1", "JPY", 1300),   // 10 EUR
      proceeds("2024-03-03", "1", "EUR", 2.80),   // Sunday: Friday's rates
      proceeds("2024-03-03", "2", "USD", 10.83),  // 10 EUR
      proceeds("2024-03-03", "2", "XYZ", 5),      // no rate: left out and counted
      proceeds("2024-03-20", "2", "USD", 1),      // too far past the rates for euros
      {.day = "2024-03-04", .subject = "1", .metric = Metric::appDownloads, .value = 9},
  };
  const ConvertedProceeds inEuros = convertProceeds(points, "EUR", kRates);
  EXPECT_EQ(inEuros.unconverted, 2u);
  ASSERT_EQ(inEuros.days.size(), 3u);
  EXPECT_EQ(inEuros.days[0], (ProceedsDay{"2024-03-03", "1", 2.80, "2024-03-03", false}));
  EXPECT_EQ(inEuros.days[1].subject, "2");
  EXPECT_DOUBLE_EQ(inEuros.days[1].value, 10.0);
  EXPECT_EQ(inEuros.days[1].rateDay, "2024-03-01");
  EXPECT_TRUE(inEuros.days[1].converted);
  EXPECT_DOUBLE_EQ(inEuros.days[2].value, 3.50 / 1.0850 + 10.0);

  // The same history in dollars: 2.80 x 1.0830 on Sunday, 3.50 + 10 x 1.0850 on Monday.
  // Dollars need no rate: 20 March is there.
  const ConvertedProceeds inDollars = convertProceeds(points, "USD", kRates);
  EXPECT_EQ(inDollars.unconverted, 1u);
  ASSERT_EQ(inDollars.days.size(), 4u);
  EXPECT_EQ(inDollars.days[3], (ProceedsDay{"2024-03-20", "2", 1, "2024-03-20", false}));
  EXPECT_DOUBLE_EQ(inDollars.days[0].value, 3.0324);
  EXPECT_DOUBLE_EQ(inDollars.days[1].value, 10.83);
  EXPECT_DOUBLE_EQ(inDollars.days[2].value, 14.35);
  EXPECT_EQ(inDollars.days[2].rateDay, "2024-03-04");
}

// The generated sample's money: every amount converts at the rates it comes with, and the rest
// of the sample is the same with or without it.
TEST(ConvertedProceeds, TheSamplesProceedsAllHaveARate) {
  using namespace std::chrono;
  bench::SampleOptions options{
      .sites = 1, .apps = 2, .days = 40, .today = sys_days{2025y / 3 / 14}};
  const bench::SampleWorkspace plain = bench::makeSampleWorkspace(options);
  options.money = true;
  const bench::SampleWorkspace sample = bench::makeSampleWorkspace(options);
  std::vector<DataPoint> others;
  std::set<std::string> currencies;
  for (const DataPoint& point : sample.points) {
    if (point.metric == Metric::proceeds) {
      currencies.insert(*point.breakdown);
    } else if (point.metric != Metric::inAppPurchases && point.metric != Metric::subscriptions) {
      others.push_back(point);
    }
  }
  EXPECT_EQ(others, plain.points);
  EXPECT_GE(currencies.size(), 3u);
  const ConvertedProceeds inDollars = convertProceeds(sample.points, "USD", sample.rates);
  EXPECT_EQ(inDollars.unconverted, 0u);
  EXPECT_GT(inDollars.days.size(), 40u);
}

// The screens read the day sums: each day's total over the apps is the sum of what the points
// convert to, and what has no rate is named.
TEST(ConvertedProceeds, TheDaySumsConvertAsThePointsDo) {
  const std::vector<DataPoint> points{
      proceeds("2024-03-03", "1", "EUR", 2.80), proceeds("2024-03-03", "2", "USD", 10.83),
      proceeds("2024-03-03", "2", "XYZ", 5),    proceeds("2024-03-04", "1", "USD", 3.50),
      proceeds("2024-03-04", "1", "JPY", 1300),
  };
  const DailyTotals totals(points);
  const ConvertedDays days =
      convertDailyProceeds(totals, {}, {"2024-03-02", "2024-03-03", "2024-03-04"}, "EUR", kRates);
  ASSERT_EQ(days.values.size(), 3u);
  EXPECT_EQ(days.values[0], 0);
  EXPECT_DOUBLE_EQ(days.values[1], 12.80);
  EXPECT_DOUBLE_EQ(days.values[2], 3.50 / 1.0850 + 10.0);
  EXPECT_TRUE(days.converted);
  EXPECT_EQ(days.firstRateDay, "2024-03-01");
  EXPECT_EQ(days.lastRateDay, "2024-03-04");
  EXPECT_EQ(days.unconvertedCurrencies, std::set<std::string>{"XYZ"});
  EXPECT_EQ(days.unconverted, 1u);

  const ConvertedDays euros = convertDailyProceeds(totals, {"1"}, {"2024-03-03"}, "EUR", kRates);
  EXPECT_EQ(euros, (ConvertedDays{.values = {2.80}}));
}

}  // namespace
}  // namespace quillmar

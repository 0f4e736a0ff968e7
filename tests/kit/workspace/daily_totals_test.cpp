// Period totals from the day sums: the same figures as a plain loop over the points gives, for
// one subject or all, with breakdowns left out and both ends of the period included.

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "kit/workspace/daily_totals.h"

namespace quillmar {
namespace {

// The oracle: for each of `days`, the sum of `metric`'s points without a breakdown whose
// subject is in `subjects` (any subject when it is empty), added in stored order.
std::vector<double> summedByHand(const std::vector<DataPoint>& points, Metric metric,
                                 const std::set<std::string>& subjects,
                                 const std::vector<std::string>& days) {
  std::vector<double> sums;
  for (const std::string& day : days) {
    double sum = 0;
    for (const DataPoint& point : points) {
      if (point.day == day && point.metric == metric && !point.breakdown &&
          (subjects.empty() || subjects.contains(point.subject)))
        sum += point.value;
    }
    sums.push_back(sum);
  }
  return sums;
}

// The days from one date of `year` to another, both included.
Period span(int year, unsigned firstMonth, unsigned firstDay, unsigned lastMonth,
            unsigned lastDay) {
  using namespace std::chrono;
  return {sys_days{std::chrono::year{year} / month{firstMonth} / day{firstDay}},
          sys_days{std::chrono::year{year} / month{lastMonth} / day{lastDay}}};
}

TEST(DailyTotalsTest, SumsTheDaysOfAPeriod) {
  const std::vector<DataPoint> points{
      {.day = "2025-03-01", .subject = "blog", .value = 5},
      {.day = "2025-03-02", .subject = "blog", .value = 7},
      {.day = "2025-03-02", .subject = "shop", .value = 100},
      {.day = "2025-03-03", .subject = "blog", .value = 11},
      {.day = "2025-03-02", .subject = "blog", .breakdown = "page:/a", .value = 1000},
      {.day = "2025-03-02",
       .subject = "blog",
       .metric = Metric::keyEvent,
       .event = "signup",
       .value = 2},
      {.day = "2025-03-02",
       .subject = "blog",
       .metric = Metric::keyEvent,
       .event = "buy",
       .value = 3},
  };
  const DailyTotals totals(points);
  const std::optional<std::string> blog = "blog", none;
  EXPECT_EQ(totals.sum(Metric::users, blog, span(2025, 3, 1, 3, 3)), 23);
  EXPECT_EQ(totals.sum(Metric::users, blog, span(2025, 3, 2, 3, 2)), 7);
  EXPECT_EQ(totals.sum(Metric::users, none, span(2025, 3, 2, 3, 3)), 118);
  EXPECT_EQ(totals.sum(Metric::keyEvent, blog, span(2025, 3, 1, 3, 31)), 5);  // every event
  EXPECT_EQ(totals.sum(Metric::users, std::string("gone"), span(2025, 3, 1, 3, 3)), 0);
  EXPECT_EQ(totals.sum(Metric::sessions, none, span(2025, 3, 1, 3, 3)), 0);
  EXPECT_EQ(totals.sum(Metric::users, blog, span(2025, 4, 1, 4, 30)), 0);
  EXPECT_EQ(DailyTotals().sum(Metric::users, none, span(2025, 3, 1, 3, 3)), 0);
}

TEST(DailyTotalsTest, SumsTotalsPerDayAndIgnoresSlices) {
  const std::vector<DataPoint> points{
      {.day = "2025-03-01", .subject = "a", .metric = Metric::users, .value = 10},
      {.day = "2025-03-01", .subject = "b", .metric = Metric::users, .value = 5},
      {.day = "2025-03-02", .subject = "a", .metric = Metric::pageViews, .value = 40},
      {.day = "2025-03-02",
       .subject = "a",
       .metric = Metric::pageViews,
       .breakdown = "page:/",
       .value = 30},
      {.day = "2025-03-02",
       .subject = "a",
       .metric = Metric::keyEvent,
       .event = "signup",
       .value = 2},
      {.day = "2025-03-02", .subject = "a", .metric = Metric::keyEvent, .event = "buy", .value = 1},
  };
  const DailyTotals totals(points);
  const std::vector<std::string> days{"2025-03-01", "2025-03-02", "2025-03-03"};
  EXPECT_EQ(totals.daily(Metric::users, {}, days), (std::vector<double>{15, 0, 0}));
  EXPECT_EQ(totals.daily(Metric::users, {"b"}, days), (std::vector<double>{5, 0, 0}));
  EXPECT_EQ(totals.daily(Metric::pageViews, {}, days), (std::vector<double>{0, 40, 0}));
  EXPECT_EQ(totals.daily(Metric::keyEvent, {"a"}, days), (std::vector<double>{0, 3, 0}));
  EXPECT_TRUE(totals.daily(Metric::users, {}, {}).empty());
}

TEST(DailyTotalsTest, AgreesWithAPlainLoopOverThePoints) {
  std::mt19937 random(7);
  std::vector<std::string> days;
  for (int day = 1; day <= 28; ++day)
    days.push_back("2025-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day));
  const std::vector<std::string> subjects{"a", "b", "c"};
  std::vector<DataPoint> points;
  for (int i = 0; i < 2000; ++i) {
    DataPoint point{.day = days[random() % days.size()],
                    .subject = subjects[random() % subjects.size()],
                    .metric = random() % 2 ? Metric::users : Metric::sessions,
                    .value = double(random() % 1000) / 10};
    if (random() % 4 == 0) point.breakdown = "page:/x";
    points.push_back(point);
  }
  const DailyTotals totals(points);
  for (const std::optional<std::string>& subject :
       {std::optional<std::string>(), std::optional<std::string>("b")}) {
    for (std::size_t first = 0; first < days.size(); first += 5) {
      for (std::size_t last = first; last < days.size(); last += 3) {
        const std::vector<std::string> period(days.begin() + std::ptrdiff_t(first),
                                              days.begin() + std::ptrdiff_t(last) + 1);
        double expected = 0;
        for (double value :
             summedByHand(points, Metric::users,
                          subject ? std::set{*subject} : std::set<std::string>{}, period)) {
          expected += value;
        }
        EXPECT_EQ(totals.sum(Metric::users, subject,
                             span(2025, 2, unsigned(first) + 1, 2, unsigned(last) + 1)),
                  expected);
      }
    }
  }
  // Whole counts: the daily values agree exactly, for no subject, one, or several.
  for (DataPoint& point : points) point.value = std::round(point.value);
  const DailyTotals counts(points);
  for (const std::set<std::string>& set : {std::set<std::string>{}, std::set<std::string>{"b"},
                                           std::set<std::string>{"a", "c", "z"}}) {
    for (const std::vector<std::string>& period :
         {days, std::vector<std::string>{},
          std::vector<std::string>{"2025-01-31", days[3], days[4]},
          std::vector<std::string>{days[27], "2025-03-01"}}) {
      EXPECT_EQ(counts.daily(Metric::users, set, period),
                summedByHand(points, Metric::users, set, period));
    }
  }
}

// A day's sum adds its points in the order they are stored, as a running total from zero does
// (which floating point can tell from any other order), whatever the order of the days.
TEST(DailyTotalsTest, AddsEachDayInStoredOrder) {
  const std::vector<DataPoint> points{
      {.day = "2025-03-02", .subject = "a", .value = 1e16},
      {.day = "2025-03-01", .subject = "a", .value = -0.0},
      {.day = "2025-3-1", .subject = "a", .value = 1},  // no day key: sorts after "2025-03-02"
      {.day = "2025-03-02", .subject = "b", .value = 1},
      {.day = "2025-03-02", .subject = "a", .value = 1},
      {.day = "2025-03-02", .subject = "a", .value = -1e16},
      {.day = "2025-02-28", .subject = "b", .value = 2},
  };
  const DailyTotals totals(points);
  const std::vector<std::string> days{"2025-02-28", "2025-03-01", "2025-03-02", "2025-3-1"};
  // 1e16 + 1 rounds back to 1e16 each time: in stored order the ones are lost.
  EXPECT_EQ(totals.daily(Metric::users, {}, days), (std::vector<double>{2, 0, 0, 1}));
  EXPECT_EQ(totals.daily(Metric::users, {"a"}, days), (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(totals.daily(Metric::users, {"b"}, days), (std::vector<double>{2, 0, 1, 0}));
  // A running total from zero turns a negative zero into zero.
  EXPECT_FALSE(std::signbit(totals.daily(Metric::users, {"a"}, {"2025-03-01"})[0]));
  EXPECT_EQ(totals.subjects(Metric::users), (std::vector<std::string>{"a", "b"}));
}

// Days stored in another form than YYYY-MM-DD sort as their texts do among the others, for every
// question; totals are equal when their sums are, however the days were numbered.
TEST(DailyTotalsTest, DaysOfAnotherFormSortAsTheirTexts) {
  const std::vector<DataPoint> points{
      {.day = "2025-3-1", .subject = "a", .value = 5},  // after every day of March
      {.day = "2025-03-02", .subject = "a", .value = 1},
      {.day = "2025-02-28", .subject = "a", .value = 2},
      {.day = "2025-3-1", .subject = "a", .breakdown = "page:/x", .value = 4},
      {.day = "x-day", .subject = "b", .value = 7},
  };
  const DailyTotals totals(points);
  EXPECT_EQ(totals.sum(Metric::users, "a", span(2025, 2, 28, 3, 31)), 3);
  EXPECT_EQ(totals.latestDay(Metric::users, "2025-3-0"), "2025-03-02");
  EXPECT_EQ(totals.latestDay(Metric::users, "2025-3-1"), "2025-3-1");
  EXPECT_EQ(totals.latestDay(Metric::users, "z"), "x-day");
  EXPECT_EQ(totals.latestDay(Metric::users, "2025-3-1", "page:"), "2025-3-1");
  EXPECT_EQ(totals.firstDay(Metric::users, {"b"}), "x-day");
  EXPECT_EQ(totals.firstDay(Metric::users, {}), "2025-02-28");
  EXPECT_EQ(totals.labelledOn(Metric::users, "a", "page:/x", "2025-3-1"), 4);
  EXPECT_EQ(totals.labelledOn(Metric::users, "a", "page:/x", "2025-03-01"), std::nullopt);
  EXPECT_EQ(totals.daily(Metric::users, {}, {"2025-03-02", "2025-3-1", "x-day"}),
            (std::vector<double>{1, 5, 7}));

  const std::vector<DataPoint> reversed(points.rbegin(), points.rend());
  EXPECT_TRUE(DailyTotals(reversed) == totals);
  std::vector<DataPoint> changed = points;
  changed[0].value = 6;
  EXPECT_FALSE(DailyTotals(changed) == totals);
}

TEST(DailyTotalsTest, KeepsTheLabelledPointsApart) {
  const std::vector<DataPoint> points{
      {.day = "2025-03-01",
       .subject = "app1",
       .metric = Metric::appDownloads,
       .breakdown = "platform:iPhone",
       .value = 5},
      {.day = "2025-03-01",
       .subject = "app2",
       .metric = Metric::appDownloads,
       .breakdown = "platform:iPhone",
       .value = 7},
      {.day = "2025-03-01",
       .subject = "app2",
       .metric = Metric::appDownloads,
       .breakdown = "platform:iPad",
       .value = 2},
      {.day = "2025-03-02",
       .subject = "app1",
       .metric = Metric::appDownloads,
       .breakdown = "platform:iPhoneX",
       .value = 1},
      {.day = "2025-03-02",
       .subject = "app1",
       .metric = Metric::appDownloads,
       .breakdown = "other",
       .value = 100},
      {.day = "2025-03-02", .subject = "app1", .metric = Metric::appDownloads, .value = 1000},
      {.day = "2025-03-02",
       .subject = "app1",
       .metric = Metric::rating,
       .breakdown = "average",
       .value = 4.5},
  };
  const DailyTotals totals(points);
  const std::vector<std::string> days{"2025-03-01", "2025-03-02", "2025-03-03"};
  EXPECT_EQ(
      totals.labels(Metric::appDownloads),
      (std::vector<std::string>{"other", "platform:iPad", "platform:iPhone", "platform:iPhoneX"}));
  EXPECT_EQ(totals.labels(Metric::sessions), std::vector<std::string>{});
  EXPECT_EQ(totals.subjects(Metric::appDownloads, "platform:iPhone"),
            (std::vector<std::string>{"app1", "app2"}));
  EXPECT_EQ(totals.labelled(Metric::appDownloads, {}, "platform:", days),
            (std::vector<double>{14, 1, 0}));
  EXPECT_EQ(totals.labelled(Metric::appDownloads, {"app1"}, "platform:", days),
            (std::vector<double>{5, 1, 0}));
  EXPECT_EQ(totals.labelled(Metric::appDownloads, {}, "platform:iPhone", days, true),
            (std::vector<double>{12, 0, 0}));
  EXPECT_EQ(totals.labelled(Metric::appDownloads, {}, "platform:iPhone", days),
            (std::vector<double>{12, 1, 0}));
  EXPECT_EQ(totals.labelled(Metric::appRedownloads, {}, "platform:", days),
            (std::vector<double>{0, 0, 0}));
  // The total without a breakdown stays apart.
  EXPECT_EQ(totals.daily(Metric::appDownloads, {}, days), (std::vector<double>{0, 1000, 0}));
  EXPECT_EQ(totals.labelledOn(Metric::rating, "app1", "average", "2025-03-02"), 4.5);
  EXPECT_EQ(totals.labelledOn(Metric::rating, "app1", "average", "2025-03-01"), std::nullopt);
  EXPECT_EQ(totals.labelledOn(Metric::rating, "app1", "count", "2025-03-02"), std::nullopt);
}

TEST(DailyTotalsTest, TellsWhereTheStoredNumbersOfSomeSubjectsBegin) {
  const std::vector<DataPoint> points{
      {.day = "2025-03-05", .subject = "a", .metric = Metric::users, .value = 1},
      {.day = "2025-03-02", .subject = "b", .metric = Metric::users, .value = 0},
      {.day = "2025-03-01", .subject = "b", .metric = Metric::users, .breakdown = "x", .value = 1},
      {.day = "2025-02-20", .subject = "a", .metric = Metric::sessions, .value = 1},
      {.day = "2025-03-04",
       .subject = "app",
       .metric = Metric::appDownloads,
       .breakdown = "platform:iPad",
       .value = 3},
      {.day = "2025-03-03",
       .subject = "app",
       .metric = Metric::appDownloads,
       .breakdown = "other",
       .value = 3},
  };
  const DailyTotals totals(points);
  // A stored zero is a number; a slice is not the day's total.
  EXPECT_EQ(totals.firstDay(Metric::users, {}), "2025-03-02");
  EXPECT_EQ(totals.firstDay(Metric::users, {"a"}), "2025-03-05");
  EXPECT_EQ(totals.firstDay(Metric::users, {"a", "b", "none"}), "2025-03-02");
  EXPECT_EQ(totals.firstDay(Metric::users, {"none"}), std::nullopt);
  EXPECT_EQ(totals.firstDay(Metric::pageViews, {}), std::nullopt);
  EXPECT_EQ(totals.firstDay(Metric::appDownloads, {}), std::nullopt);
  EXPECT_EQ(totals.firstDay(Metric::appDownloads, {}, "platform:"), "2025-03-04");
  EXPECT_EQ(totals.firstDay(Metric::appDownloads, {"app"}, "platform:"), "2025-03-04");
  EXPECT_EQ(totals.firstDay(Metric::appDownloads, {"other-app"}, "platform:"), std::nullopt);
}

}  // namespace
}  // namespace quillmar

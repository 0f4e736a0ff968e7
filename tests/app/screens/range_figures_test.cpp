// How the screens write a range for a person and what a tile says about its comparison: the
// days of each period in short, where the stored numbers begin, and no change against a period
// that has no numbers at all.

#include "app/screens/period_text.h"
#include "app/screens/screen_period.h"
#include "figure_fixture.h"

namespace quillmar {
namespace {

using namespace std::chrono;

Period days(std::string_view first, std::string_view last) {
  return {DayKey::parse(first)->day(), DayKey::parse(last)->day()};
}

const DayKey today = *DayKey::parse("2025-06-15");

TEST(RangeFiguresTest, PeriodsAreWrittenShortWithTheYearOnlyAYearBackOrMore) {
  const std::pair<Period, QString> cases[] = {
      {days("2025-03-14", "2025-03-14"), "14 Mar"},
      {days("2025-11-03", "2025-11-30"), "3\u201330 Nov"},
      {days("2025-10-28", "2025-11-03"), "28 Oct \u2013 3 Nov"},
      // The last December there was, and the last turn of a year.
      {days("2024-12-01", "2024-12-31"), "1\u201331 Dec"},
      {days("2024-12-28", "2025-01-03"), "28 Dec \u2013 3 Jan"},
      // A year back to the day needs its year; the day after does not.
      {days("2024-06-15", "2024-06-15"), "15 Jun 2024"},
      {days("2024-06-16", "2024-06-16"), "16 Jun"},
      {days("2023-12-28", "2024-01-03"), "28 Dec 2023 \u2013 3 Jan 2024"},
      {days("2024-06-10", "2024-06-20"), "10\u201320 Jun 2024"},
      {days("2024-02-01", "2024-02-29"), "1\u201329 Feb 2024"},
      {days("2024-03-02", "2024-04-01"), "2 Mar \u2013 1 Apr 2024"},
  };
  for (const auto& [period, text] : cases) {
    EXPECT_EQ(periodText(period, today), text) << period.firstKey();
  }
}

TEST(RangeFiguresTest, TableTitlesNameTheComparedDaysUnlessTheyAreThePlainDaysBefore) {
  const Period week = days("2025-06-08", "2025-06-14");
  EXPECT_EQ(rangeTitle(ScreenRange(week)), "Last 7 days vs the 7 before");
  EXPECT_EQ(rangeTitle({week, days("2024-06-09", "2024-06-15"), "7 days", today}),
            "Last 7 days vs 9\u201315 Jun 2024");
  EXPECT_EQ(rangeTitle({week, std::nullopt, "7 days", today}), "Last 7 days");
  const Period may = days("2025-05-01", "2025-05-31");
  EXPECT_EQ(rangeTitle({may, may.before(), "1\u201331 May", today, true}),
            "1\u201331 May vs 31 Mar \u2013 30 Apr");
  // One day is yesterday, against the day before; no count of one reads "1 days".
  const Period yesterday = days("2025-06-14", "2025-06-14");
  EXPECT_EQ(rangeTitle(ScreenRange(yesterday)), "Yesterday vs the day before");
  EXPECT_EQ(ScreenRange(yesterday).name, "1 day");
  EXPECT_EQ(periodLabel("Visitors", 1), "Visitors \u00b7 1 day");
  // A widget of no days still says so, as it always has.
  EXPECT_EQ(lastDaysText(0), "Last 0 days");
}

TEST(RangeFiguresTest, ATileSaysWhereNumbersBeginAndHidesAChangeAgainstNone) {
  const Period may = days("2025-05-01", "2025-05-31");
  const ScreenRange lastYear{may, days("2024-05-02", "2024-06-01"), "1\u201331 May", today, true};
  const ScreenRange alone{may, std::nullopt, "1\u201331 May", today, true};
  struct Case {
    const ScreenRange& range;
    std::optional<std::string> firstDay;
    QString against;
    bool changeShown;
  };
  const Case cases[] = {
      // Numbers from long before: the compared days alone.
      {lastYear, "2023-01-01", "vs 2 May \u2013 1 Jun 2024", true},
      // Numbers from inside the compared days: said, and no change against its empty days.
      {lastYear, "2024-05-20", "vs 2 May \u2013 1 Jun 2024 \u00b7 no numbers before 20 May 2024",
       false},
      // Numbers from the first compared day on: every day covered.
      {lastYear, "2024-05-02", "vs 2 May \u2013 1 Jun 2024", true},
      // Numbers only since after the compared days: no change to show.
      {lastYear, "2025-05-10", "vs 2 May \u2013 1 Jun 2024 \u00b7 no numbers before 10 May", false},
      // Nothing stored: nothing to say of missing days.
      {lastYear, std::nullopt, "vs 2 May \u2013 1 Jun 2024", true},
      // Compared with nothing: no change, and only a period that reaches before the numbers
      // says so.
      {alone, "2023-01-01", "", false},
      {alone, "2025-05-10", "no numbers before 10 May", false},
  };
  for (const Case& c : cases) {
    const PeriodTile tile = rangeTile("Visitors", 120, 100, c.range, c.firstDay);
    EXPECT_EQ(tile.label, "Visitors \u00b7 1\u201331 May");
    EXPECT_EQ(tile.against, c.against) << c.firstDay.value_or("none");
    EXPECT_EQ(tile.changeShown, c.changeShown) << c.firstDay.value_or("none");
  }
}

TEST(RangeFiguresTest, TheToolbarsChoiceNamesItsRange) {
  const RangeChoice last30;
  const ScreenRange plain = ScreenRange::of(last30, today);
  EXPECT_EQ(plain.period, days("2025-05-16", "2025-06-14"));
  EXPECT_EQ(plain.compared, days("2025-04-16", "2025-05-15"));
  EXPECT_EQ(plain.name, "30 days");
  EXPECT_FALSE(plain.custom);
  const RangeChoice may{.custom = days("2025-05-01", "2025-05-31"), .comparison = Comparison::year};
  const ScreenRange custom = ScreenRange::of(may, today);
  EXPECT_EQ(custom.name, "1\u201331 May");
  EXPECT_EQ(custom.compared, days("2024-05-02", "2024-06-01"));
  EXPECT_TRUE(custom.custom);
}

}  // namespace
}  // namespace quillmar

#include "kit/workspace/day_key.h"

#include <gtest/gtest.h>

#include "kit/workspace/series.h"

namespace quillmar {
namespace {

using namespace std::chrono;

sys_seconds at(int y, unsigned m, unsigned d, int hour = 12) {
  return sys_days{year{y} / m / d} + hours{hour};
}

TEST(DayKey, KeyIsZeroPaddedLocalDay) {
  const Calendar utc = Calendar::withZone("UTC");
  EXPECT_EQ(DayKey::key(at(2025, 3, 4), utc), "2025-03-04");
  EXPECT_EQ(DayKey::key(at(987, 12, 31), utc), "0987-12-31");
  // 23:30 UTC on 4 March is already 5 March in Tokyo and still 4 March in New York.
  const sys_seconds lateEvening = at(2025, 3, 4, 23) + minutes{30};
  EXPECT_EQ(DayKey::key(lateEvening, Calendar::withZone("Asia/Tokyo")), "2025-03-05");
  EXPECT_EQ(DayKey::key(lateEvening, Calendar::withZone("America/New_York")), "2025-03-04");
}

TEST(DayKey, LastDaysEndWithYesterdayOldestFirst) {
  const Calendar utc = Calendar::withZone("UTC");
  using Keys = std::vector<std::string>;
  EXPECT_EQ(DayKey::lastDays(3, at(2025, 3, 1), utc),
            (Keys{"2025-02-26", "2025-02-27", "2025-02-28"}));
  EXPECT_EQ(DayKey::lastDays(0, at(2025, 3, 1), utc), Keys{"2025-02-28"});
  EXPECT_EQ(DayKey::lastDays(-5, at(2025, 3, 1), utc), Keys{"2025-02-28"});
  EXPECT_EQ(DayKey::lastDays(1, at(2025, 1, 1), utc), Keys{"2024-12-31"});
  EXPECT_EQ(DayKey::lastDays(400, at(2025, 3, 14), utc).front(), "2024-02-08");
  EXPECT_EQ(DayKey::cutoff(400, at(2025, 3, 14), utc), "2024-02-08");
}

TEST(DayKey, DaylightSavingChangesNeitherSkipNorRepeatDays) {
  // Berlin springs forward on 30 March 2025 and falls back on 26 October 2025. Just after
  // local midnight on the day after each change, the last three days must be whole days.
  const Calendar berlin = Calendar::withZone("Europe/Berlin");
  using Keys = std::vector<std::string>;
  const sys_seconds afterSpring =
      sys_days{year{2025} / 3 / 30} + hours{22} + minutes{5};  // 00:05 on 31 March
  EXPECT_EQ(DayKey::lastDays(3, afterSpring, berlin),
            (Keys{"2025-03-28", "2025-03-29", "2025-03-30"}));
  const sys_seconds afterAutumn =
      sys_days{year{2025} / 10 / 26} + hours{23} + minutes{5};  // 00:05 on 27 Oct
  EXPECT_EQ(DayKey::lastDays(3, afterAutumn, berlin),
            (Keys{"2025-10-24", "2025-10-25", "2025-10-26"}));
}

TEST(Series, SumsTotalsPerDayAndIgnoresSlices) {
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
  const std::vector<std::string> days{"2025-03-01", "2025-03-02", "2025-03-03"};
  EXPECT_EQ(series(points, Metric::users, {}, days), (std::vector<double>{15, 0, 0}));
  EXPECT_EQ(series(points, Metric::users, {"b"}, days), (std::vector<double>{5, 0, 0}));
  EXPECT_EQ(series(points, Metric::pageViews, {}, days), (std::vector<double>{0, 40, 0}));
  EXPECT_EQ(series(points, Metric::keyEvent, {"a"}, days), (std::vector<double>{0, 3, 0}));
  EXPECT_TRUE(series(points, Metric::users, {}, {}).empty());
}

}  // namespace
}  // namespace quillmar

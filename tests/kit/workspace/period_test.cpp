// The last days before a clock's today and the period before them, across month ends, a
// daylight-saving change and the shortest periods.

#include <gtest/gtest.h>

#include "kit/workspace/day_key.h"
#include "kit/workspace/period.h"

namespace quillmar {
namespace {

using namespace std::chrono;

Clock at(sys_seconds time, std::string_view zone) {
  return Clock::fixed(time, Calendar::withZone(zone));
}

TEST(PeriodTest, TheLastDaysEndWithYesterdayAndThePeriodBeforeAdjoinsThem) {
  struct Case {
    sys_seconds now;
    std::string_view zone;
    int count;
    std::string_view first, last, firstBefore, lastBefore;
  };
  const sys_seconds march2 = sys_days{2025y / 3 / 2} + 10h;
  const Case cases[] = {
      {march2, "UTC", 3, "2025-02-27", "2025-03-01", "2025-02-24", "2025-02-26"},
      {march2, "UTC", 1, "2025-03-01", "2025-03-01", "2025-02-28", "2025-02-28"},
      {march2, "UTC", 0, "2025-03-01", "2025-03-01", "2025-02-28", "2025-02-28"},  // at least a day
      // 23:30 UTC on 1 March is already 2 March in Tokyo, still 1 March in Los Angeles.
      {sys_days{2025y / 3 / 1} + 23h + 30min, "Asia/Tokyo", 2, "2025-02-28", "2025-03-01",
       "2025-02-26", "2025-02-27"},
      {sys_days{2025y / 3 / 1} + 23h + 30min, "America/Los_Angeles", 2, "2025-02-27",
       "2025-02-28", "2025-02-25", "2025-02-26"},
      // Berlin's clocks skip an hour on 30 March: every day is still counted once.
      {sys_days{2025y / 4 / 1} + 12h, "Europe/Berlin", 3, "2025-03-29", "2025-03-31",
       "2025-03-26", "2025-03-28"},
  };
  for (const Case& c : cases) {
    const Period period = Period::lastDays(c.count, at(c.now, c.zone));
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.count));
    EXPECT_EQ(period.firstKey(), c.first);
    EXPECT_EQ(period.lastKey(), c.last);
    EXPECT_EQ(period.before().firstKey(), c.firstBefore);
    EXPECT_EQ(period.before().lastKey(), c.lastBefore);
    EXPECT_EQ(period.before().length(), period.length());
    const std::vector<std::string> keys = period.dayKeys();
    ASSERT_EQ(int(keys.size()), period.length());
    EXPECT_EQ(keys, DayKey::lastDays(c.count, c.now, Calendar::withZone(c.zone)));
  }
}

}  // namespace
}  // namespace quillmar

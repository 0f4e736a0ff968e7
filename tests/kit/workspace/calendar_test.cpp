// The wall-clock hour of a moment in the user's zone, across a daylight-saving change.

#include <gtest/gtest.h>

#include "kit/workspace/calendar.h"

namespace quillmar {
namespace {

using namespace std::chrono;

TEST(CalendarTest, LocalHour) {
  const struct {
    const char* zone;
    sys_seconds time;
    int hour;
  } cases[] = {
      {"UTC", sys_days{2025y / March / 5} + 9h, 9},
      {"UTC", sys_days{2025y / March / 5} + 8h + 59min + 59s, 8},
      {"Asia/Tokyo", sys_days{2025y / March / 5} + 15h, 0},        // the next day there
      {"America/New_York", sys_days{2025y / March / 5} + 3h, 22},  // the day before
      // Berlin moves from UTC+1 to UTC+2 at 01:00 UTC on 30 March 2025.
      {"Europe/Berlin", sys_days{2025y / March / 30} + 0h + 59min, 1},
      {"Europe/Berlin", sys_days{2025y / March / 30} + 1h, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Calendar::withZone(c.zone).localHour(c.time), c.hour)
        << c.zone << " " << c.time.time_since_epoch().count();
  }
}

}  // namespace
}  // namespace quillmar

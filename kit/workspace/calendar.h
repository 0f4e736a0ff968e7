#pragma once

// The user's calendar: the Gregorian calendar in one time zone. It answers which calendar day
// a moment falls on. A cheap value to copy; safe to use from any thread.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace quillmar {

class Calendar {
 public:
  // The user's current time zone (TZ, else the system's setting).
  static Calendar current();
  // A named IANA zone such as "Europe/Berlin". Throws std::invalid_argument for an unknown name.
  static Calendar withZone(std::string_view zoneID);

  // The calendar day in this zone on which the moment `time` falls.
  std::chrono::year_month_day localDay(std::chrono::sys_seconds time) const;
  // The hour of the day (0 to 23) on the wall clock of this zone at the moment `time`.
  int localHour(std::chrono::sys_seconds time) const;
  // The first moment of the calendar day `day` in this zone: local midnight, or the first
  // moment after it where a daylight-saving change skips midnight.
  std::chrono::sys_seconds startOfDay(std::chrono::year_month_day day) const;
  std::string zoneID() const;

 private:
  struct Zone;
  explicit Calendar(std::shared_ptr<const Zone> zone) : zone_(std::move(zone)) {}
  // `time` moved by the zone's offset at that moment: the local date and time read as UTC.
  std::chrono::sys_time<std::chrono::milliseconds> wallClock(std::chrono::sys_seconds time) const;
  std::shared_ptr<const Zone> zone_;
};

}  // namespace quillmar

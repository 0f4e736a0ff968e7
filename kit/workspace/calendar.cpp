#include "kit/workspace/calendar.h"

#include <stdexcept>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace quillmar {

struct Calendar::Zone {
  std::unique_ptr<icu::TimeZone> timeZone;
};

Calendar Calendar::current() {
  auto zone = std::make_shared<Zone>();
  zone->timeZone.reset(icu::TimeZone::detectHostTimeZone());
  return Calendar(std::move(zone));
}

Calendar Calendar::withZone(std::string_view zoneID) {
  auto zone = std::make_shared<Zone>();
  zone->timeZone.reset(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8({zoneID.data(), int32_t(zoneID.size())})));
  if (!zone->timeZone || *zone->timeZone == icu::TimeZone::getUnknown()) {
    throw std::invalid_argument("Unknown time zone " + std::string(zoneID) + ".");
  }
  return Calendar(std::move(zone));
}

std::chrono::sys_time<std::chrono::milliseconds> Calendar::wallClock(
    std::chrono::sys_seconds time) const {
  int32_t rawOffset = 0, dstOffset = 0;
  UErrorCode status = U_ZERO_ERROR;
  const UDate milliseconds = double(time.time_since_epoch().count()) * 1000.0;
  zone_->timeZone->getOffset(milliseconds, false, rawOffset, dstOffset, status);
  if (U_FAILURE(status)) rawOffset = dstOffset = 0;
  return time + std::chrono::milliseconds{int64_t(rawOffset) + dstOffset};
}

std::chrono::year_month_day Calendar::localDay(std::chrono::sys_seconds time) const {
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(wallClock(time))};
}

int Calendar::localHour(std::chrono::sys_seconds time) const {
  const auto local = wallClock(time);
  return int(
      std::chrono::floor<std::chrono::hours>(local - std::chrono::floor<std::chrono::days>(local))
          .count());
}

std::chrono::sys_seconds Calendar::startOfDay(std::chrono::year_month_day day) const {
  // Midnight on the wall clock, read as UTC, less the zone's offset at that wall-clock time.
  const std::chrono::sys_seconds wallMidnight{std::chrono::sys_days{day}};
  int32_t rawOffset = 0, dstOffset = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_->timeZone->getOffset(double(wallMidnight.time_since_epoch().count()) * 1000.0, true,
                             rawOffset, dstOffset, status);
  if (U_FAILURE(status)) rawOffset = dstOffset = 0;
  auto start = wallMidnight - std::chrono::seconds{(int64_t(rawOffset) + dstOffset) / 1000};
  // Where a daylight-saving change skips midnight, the offset before the change may land in the
  // day before: the day then begins at the change, at most a few hours on.
  for (int step = 0; step < 12 && localDay(start) < day; ++step) start += std::chrono::minutes{15};
  for (int step = 0; step < 12 && localDay(start) > day; ++step) start -= std::chrono::minutes{15};
  return start;
}

std::string Calendar::zoneID() const {
  icu::UnicodeString id;
  zone_->timeZone->getID(id);
  std::string text;
  id.toUTF8String(text);
  return text;
}

}  // namespace quillmar

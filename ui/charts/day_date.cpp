#include "ui/charts/day_date.h"

namespace quillmar {
namespace {

std::optional<unsigned> digits(std::string_view text) {
  unsigned number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + unsigned(c - '0');
  }
  return number;
}

}  // namespace

std::optional<std::chrono::year_month_day> parseDayKey(std::string_view key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
  const auto year = digits(key.substr(0, 4)), month = digits(key.substr(5, 2)),
             day = digits(key.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(int(*year)), std::chrono::month(*month),
                                         std::chrono::day(*day)};
  if (!date.ok()) return std::nullopt;
  return date;
}

Timestamp dayDate(std::string_view key, const Calendar& calendar, Timestamp now) {
  const auto date = parseDayKey(key);
  return date ? calendar.startOfDay(*date) : now;
}

}  // namespace quillmar

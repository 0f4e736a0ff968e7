#include "app/screens/period_text.h"

#include <array>

namespace quillmar {
namespace {

using std::chrono::year_month_day;

const std::array<const char*, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString monthName(const year_month_day& date) {
  return QString::fromLatin1(monthNames[unsigned(date.month()) - 1]);
}

QString yearText(const year_month_day& date) {
  return QString::number(int(date.year()));
}

QString dayText(std::chrono::sys_days day, bool withYear) {
  const year_month_day date{day};
  QString text = QStringLiteral("%1 %2").arg(unsigned(date.day())).arg(monthName(date));
  if (withYear) text += QLatin1Char(' ') + yearText(date);
  return text;
}

// Whether `day` is a year or more before `today`, so that its day and month alone could name a
// later day.
bool needsYear(std::chrono::sys_days day, DayKey today) {
  const year_month_day back = today.date() - std::chrono::years{1};
  // From 29 February, a year back is 28 February.
  const std::chrono::sys_days yearBefore =
      back.ok() ? std::chrono::sys_days{back}
                : std::chrono::sys_days{back.year() / back.month() / std::chrono::last};
  return day <= yearBefore;
}

}  // namespace

QString dayText(std::chrono::sys_days day, DayKey today) {
  return dayText(day, needsYear(day, today));
}

QString periodText(const Period& period, DayKey today) {
  const year_month_day first{period.first}, last{period.last};
  if (period.first == period.last) return dayText(period.first, today);
  const bool withYear = needsYear(period.first, today);
  // A period that begins a year or more ago names the year of its ends.
  const QString end = dayText(period.last, withYear);
  if (first.year() == last.year() && first.month() == last.month())
    return QStringLiteral("%1\u2013%2").arg(unsigned(first.day())).arg(end);
  QString start = QStringLiteral("%1 %2").arg(unsigned(first.day())).arg(monthName(first));
  if (withYear && first.year() != last.year()) start += QLatin1Char(' ') + yearText(first);
  return start + QStringLiteral(" \u2013 ") + end;
}

QString dayCountText(int days) {
  return days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
}

QString lastDaysText(int days) {
  return days == 1 ? QStringLiteral("Yesterday") : QStringLiteral("Last %1 days").arg(days);
}

QString rangeName(const RangeChoice& choice, DayKey today) {
  if (choice.custom) return periodText(*choice.custom, today);
  return dayCountText(choice.days);
}

QString comparedText(const std::optional<Period>& compared, DayKey today) {
  if (!compared) return {};
  return QStringLiteral("vs ") + periodText(*compared, today);
}

QString noNumbersText(const Period& period, const std::optional<DayKey>& numbersFrom,
                      DayKey today) {
  if (!numbersFrom) return QStringLiteral("no numbers");
  if (period.daysBefore(numbersFrom->day()) == 0) return {};
  return QStringLiteral("no numbers before ") + dayText(numbersFrom->day(), today);
}

}  // namespace quillmar

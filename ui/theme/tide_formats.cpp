#include "ui/theme/tide_formats.h"

#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace quillmar::Tide {
namespace {

icu::Locale icuLocale(const QLocale& locale) {
  // The C locale has no ICU data of its own; its numbers and dates are English.
  if (locale.language() == QLocale::C) return icu::Locale("en_US");
  return icu::Locale(locale.name().toStdString().c_str());
}

QString toQString(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString formatNumber(const icu::number::LocalizedNumberFormatter& formatter, double value) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
  return U_SUCCESS(status) ? toQString(text) : QString::number(value);
}

// `time` printed with the locale's best pattern for `skeleton`, in the calendar's time zone.
QString formatDate(Timestamp time, const QLocale& locale, const Calendar& calendar,
                   const char* skeleton) {
  const icu::Locale where = icuLocale(locale);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> patterns(
      icu::DateTimePatternGenerator::createInstance(where, status));
  if (U_FAILURE(status)) return QString::fromStdString(formatTimestamp(time));
  const icu::UnicodeString pattern = patterns->getBestPattern(skeleton, status);
  icu::SimpleDateFormat format(pattern, where, status);
  if (U_FAILURE(status)) return QString::fromStdString(formatTimestamp(time));
  const std::string zone = calendar.zoneID();
  format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  icu::UnicodeString text;
  format.format(double(time.time_since_epoch().count()) * 1000.0, text);
  return toQString(text);
}

}  // namespace

QString plainNumber(double value, const QLocale& locale) {
  using namespace icu::number;
  return formatNumber(
      NumberFormatter::withLocale(icuLocale(locale)).precision(Precision::maxFraction(6)), value);
}

QString compactNumber(double value, const QLocale& locale) {
  using namespace icu::number;
  // Compact notation rounds to whole units but keeps two significant digits: 1.2K, 7.4.
  return formatNumber(
      NumberFormatter::withLocale(icuLocale(locale)).notation(Notation::compactShort()), value);
}

QString shortDay(Timestamp time, const QLocale& locale, const Calendar& calendar) {
  return formatDate(time, locale, calendar, "MMMd");
}

QString activityTime(Timestamp time, const QLocale& locale, const Calendar& calendar) {
  // "j" is the locale's own hour cycle: 3:07 PM in English, 15:07 in German.
  return formatDate(time, locale, calendar, "MMMdjmm");
}

}  // namespace quillmar::Tide

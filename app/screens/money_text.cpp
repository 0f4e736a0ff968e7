#include "app/screens/money_text.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "kit/workspace/day_key.h"
#include "kit/workspace/shown_currencies.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/kpi_tile.h"

namespace quillmar {
namespace {

QString codeText(const std::string& code) {
  return QString::fromLatin1(code.data(), qsizetype(code.size()));
}

// "Mar 4" for the day key "2024-03-04".
QString dayText(const std::string& day) {
  const std::optional<DayKey> key = DayKey::parse(day);
  if (!key) return codeText(day);
  // The day's noon in UTC names that day whatever the zone.
  const Timestamp noon{key->day() + std::chrono::hours{12}};
  return Tide::shortDay(noon, QLocale(), Calendar::withZone("UTC"));
}

}  // namespace

std::string desktopCurrency(const QLocale& locale) {
  return shownCurrency(Settings{}, locale.currencySymbol(QLocale::CurrencyIsoCode).toStdString());
}

std::string shownCurrency(const Settings& settings, const QLocale& locale) {
  return shownCurrency(settings, locale.currencySymbol(QLocale::CurrencyIsoCode).toStdString());
}

QString moneyText(double value, const std::string& currency, const QLocale& locale) {
  const QString code = codeText(currency);
  const bool own = locale.currencySymbol(QLocale::CurrencyIsoCode) == code;
  // The yen, the won and the króna have no smaller unit (ISO 4217).
  const bool whole = currency == "JPY" || currency == "KRW" || currency == "ISK";
  const int decimals = whole || std::abs(value) >= 100 ? 0 : 2;
  QString text = locale.toCurrencyString(
      value, own ? locale.currencySymbol(QLocale::CurrencySymbol) : code, decimals);
  // A code stands apart from the figures beside it ("USD 1,234", not "USD1,234").
  const qsizetype at = text.indexOf(code);
  if (own || at < 0) return text;
  const qsizetype after = at + code.size();
  if (after < text.size() && text[after].isDigit()) text.insert(after, QChar(0x00A0));
  if (at > 0 && text[at - 1].isDigit()) text.insert(at, QChar(0x00A0));
  return text;
}

QString moneyText(double value, const std::string& currency, bool approximate,
                  const QLocale& locale) {
  const QString text = moneyText(value, currency, locale);
  return approximate ? QStringLiteral("\u2248\u00a0") + text : text;
}

void showProceeds(KPITile& tile, const ProceedsTile& proceeds) {
  tile.setValueFormat([currency = proceeds.currency, approximate = proceeds.approximate()](
                          double value) { return moneyText(value, currency, approximate); });
  tile.setNote(conversionNote(proceeds.shown, proceeds.currency));
}

QString currencyName(const std::string& code) {
  const QString iso = codeText(code);
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory)) {
    if (locale.currencySymbol(QLocale::CurrencyIsoCode) == iso)
      return locale.currencySymbol(QLocale::CurrencyDisplayName);
  }
  return {};
}

QString conversionNote(const ConvertedDays& days, const std::string& currency) {
  QStringList lines;
  if (days.converted) {
    const QString span =
        days.firstRateDay == days.lastRateDay
            ? dayText(days.firstRateDay)
            : dayText(days.firstRateDay) + QStringLiteral(" \u2013 ") + dayText(days.lastRateDay);
    lines << QStringLiteral(
                 "\u2248 Converted to %1 at the European Central Bank's reference rates of %2, "
                 "each day's amounts at that day's rates.")
                 .arg(codeText(currency), span);
  }
  if (!days.unconvertedCurrencies.empty()) {
    QStringList codes;
    for (const std::string& code : days.unconvertedCurrencies) codes << codeText(code);
    lines << QStringLiteral("Leaves out amounts in %1: there is no rate for them on those days.")
                 .arg(codes.join(QStringLiteral(", ")));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace quillmar

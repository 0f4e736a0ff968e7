#pragma once

// How the window shows money: the currency it is shown in, and amounts in the desktop locale's
// currency format. Safe from any thread; each call reads the locale afresh.

#include <QLocale>
#include <QString>

#include <string>

#include "app/screens/proceeds_figures.h"
#include "kit/workspace/converted_proceeds.h"
#include "kit/workspace/settings.h"

namespace quillmar {

class KPITile;

// The desktop locale's own currency when money can be shown in it (shownCurrencies), else the
// euro, which every rate is quoted against.
std::string desktopCurrency(const QLocale& locale = QLocale());
// The currency chosen in the settings, else the desktop's.
std::string shownCurrency(const Settings& settings, const QLocale& locale = QLocale());

// `value` of `currency` (an ISO 4217 code) in the locale's currency format: with the locale's
// own symbol for its own currency ("$1,234" in American English, "1.234 €" in German), with the
// code for any other ("USD 1,234"). Whole units from 100 on, cents below (none for a currency
// without them, such as the yen). A loss reads as the locale writes one: "($12.00)" in American
// English.
QString moneyText(double value, const std::string& currency, const QLocale& locale = QLocale());
// The same for a sum that other currencies were converted into: "≈ $1,234" when `approximate`.
QString moneyText(double value, const std::string& currency, bool approximate,
                  const QLocale& locale = QLocale());

// Prints `tile`'s value as `proceeds`' money ("≈" when converted) and notes how it was
// converted in its tool tip and accessible name.
void showProceeds(KPITile& tile, const ProceedsTile& proceeds);

// The currency's name where Qt knows one in English ("US Dollar"), else an empty text.
QString currencyName(const std::string& code);

// What a converted sum's tool tip says about the rates: "Converted at the European Central
// Bank's reference rates of Mar 1 – Mar 4, 2024, each day at its own." and, for amounts without
// a rate, "Leaves out amounts in ARS: the bank has no rate for them on those days." Empty when
// nothing was converted or left out.
QString conversionNote(const ConvertedDays& days, const std::string& currency);

}  // namespace quillmar

// Money as the window prints it: the locale's currency format, the locale's symbol for its own
// currency and the code for others, whole units from 100 on; and the currency a desktop shows
// money in when none is chosen.

#include "app/screens/money_text.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(MoneyTextTest, TheLocalesFormatWithItsOwnSymbolOrTheCode) {
  const QLocale american(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  struct Case {
    double value;
    std::string currency;
    QLocale locale;
    QString text;
  };
  const std::vector<Case> cases{
      {1234.5, "USD", american, "$1,235"},
      {12.5, "USD", american, "$12.50"},
      {1234.5, "GBP", american, "GBP\u00a01,235"},
      {1234, "EUR", german, "1.234\u00a0€"},
      {1234, "USD", german, "1.234\u00a0USD"},
      // A day of more refunds than sales, as American accounting writes it.
      {-12, "USD", american, "($12.00)"},
      {12, "JPY", american, "JPY\u00a012"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(moneyText(test.value, test.currency, test.locale), test.text)
        << test.value << ' ' << test.currency << ' ' << test.locale.name().toStdString();
  }
  EXPECT_EQ(moneyText(5, "USD", true, american), "\u2248\u00a0$5.00");
}

TEST(MoneyTextTest, TheDesktopsCurrencyIsItsLocalesWhenTheRatesHaveIt) {
  EXPECT_EQ(desktopCurrency(QLocale(QLocale::English, QLocale::UnitedStates)), "USD");
  EXPECT_EQ(desktopCurrency(QLocale(QLocale::German, QLocale::Switzerland)), "CHF");
  // The bank quotes no peso: the euro, which every rate is quoted against.
  EXPECT_EQ(desktopCurrency(QLocale(QLocale::Spanish, QLocale::Argentina)), "EUR");
  EXPECT_EQ(desktopCurrency(QLocale::c()), "EUR");
  Settings chosen;
  chosen.moneyCurrency = "JPY";
  EXPECT_EQ(shownCurrency(chosen, QLocale(QLocale::English, QLocale::UnitedStates)), "JPY");
}

}  // namespace
}  // namespace quillmar

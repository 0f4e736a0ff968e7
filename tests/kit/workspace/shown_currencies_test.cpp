// Which currency money is shown in: the chosen one, else the desktop's own where rates exist
// for it, else the euro; and the desktop's own as the C library's locale names it.

#include "kit/workspace/shown_currencies.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "kit/system/desktop_currency.h"

namespace quillmar {
namespace {

TEST(ShownCurrencies, TheChosenThenTheDesktopsOwnThenTheEuro) {
  const struct {
    std::optional<std::string> chosen, desktop;
    const char* shown;
  } cases[] = {
      {"GBP", "USD", "GBP"},        {std::nullopt, "USD", "USD"},
      {std::nullopt, "EUR", "EUR"}, {std::nullopt, "BGN", "EUR"},  // no longer on the bank's list
      {std::nullopt, "XXX", "EUR"}, {std::nullopt, std::nullopt, "EUR"},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.moneyCurrency = c.chosen;
    EXPECT_EQ(shownCurrency(settings, c.desktop), c.shown)
        << c.chosen.value_or("-") << " " << c.desktop.value_or("-");
  }
  const std::vector<std::string> shown = shownCurrencies();
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), "EUR"));
}

TEST(ShownCurrencies, TheCLocaleHasNoCurrency) {
  const char* before = std::getenv("LC_ALL");
  const std::string saved = before ? before : "";
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(desktopCurrencyCode(), std::nullopt);
  if (before) {
    ::setenv("LC_ALL", saved.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace quillmar

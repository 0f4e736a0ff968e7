#include "kit/workspace/shown_currencies.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace quillmar {
namespace {

// The currencies on the bank's daily reference rates through 2026 (Bulgaria's lev left them when
// the country took up the euro).
constexpr std::array<std::string_view, 29> kBankCurrencies{
    "AUD", "BRL", "CAD", "CHF", "CNY", "CZK", "DKK", "GBP", "HKD", "HUF",
    "IDR", "ILS", "INR", "ISK", "JPY", "KRW", "MXN", "MYR", "NOK", "NZD",
    "PHP", "PLN", "RON", "SEK", "SGD", "THB", "TRY", "USD", "ZAR"};

}  // namespace

std::vector<std::string> shownCurrencies(const EuroRates& stored) {
  std::set<std::string, std::less<>> codes(kBankCurrencies.begin(), kBankCurrencies.end());
  codes.emplace(kEuro);
  for (const auto& [day, rates] : stored.days) {
    for (const auto& [currency, rate] : rates) {
      if (isCurrencyCode(currency)) codes.insert(currency);
    }
  }
  return {codes.begin(), codes.end()};
}

std::string shownCurrency(const Settings& settings, const std::optional<std::string>& desktop) {
  if (settings.moneyCurrency) return *settings.moneyCurrency;
  const std::vector<std::string> shown = shownCurrencies();
  if (desktop && std::binary_search(shown.begin(), shown.end(), *desktop)) return *desktop;
  return std::string(kEuro);
}

}  // namespace quillmar

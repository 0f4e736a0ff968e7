#pragma once

// The currencies the screens can show money in: the euro and each currency the European Central
// Bank publishes a reference rate for, as their ISO 4217 codes. The bank's list changes now and
// then (a currency joins the euro, a quote is suspended), so the stored rates add whatever they
// quote besides the list it had when this was written. Pure functions; safe from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/euro_rates.h"
#include "kit/workspace/settings.h"

namespace quillmar {

// The bank's currencies, in ascending order: those it quoted in 2026, with every currency on any
// day of `stored`, and the euro.
std::vector<std::string> shownCurrencies(const EuroRates& stored = {});

// The currency money is shown in: the one chosen in `settings`, else the desktop's own
// (`desktop`, its ISO code) when it is one of shownCurrencies(), else the euro.
std::string shownCurrency(const Settings& settings, const std::optional<std::string>& desktop);

}  // namespace quillmar

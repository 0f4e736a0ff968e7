#include "kit/changes/settings_changes.h"

#include <string>

#include "kit/network/analytics_error.h"
#include "kit/workspace/euro_rates.h"

namespace quillmar {

std::string_view switchLabel(bool Settings::*field) {
  for (const SettingSwitch& each : settingSwitches) {
    if (each.field == field) return each.label;
  }
  return {};
}

void setSwitch(const ChangeRecorder& recorder, bool Settings::*field, bool on) {
  const std::string_view label = switchLabel(field);
  if (label.empty()) throw AnalyticsError::missing("That is not a setting that turns on and off.");
  recorder.record(
      "change_settings",
      std::string(on ? "Turned on \u201c" : "Turned off \u201c") + std::string(label) + "\u201d",
      [&](Workspace& workspace) { workspace.settings.*field = on; });
}

void setRefreshHour(const ChangeRecorder& recorder, int hour) {
  if (!Settings::refreshHours.contains(hour)) {
    throw AnalyticsError::missing("The refresh hour must be " + Settings::refreshHours.described() +
                                  ".");
  }
  recorder.record("change_settings", "Set the daily refresh to " + std::to_string(hour) + ":00",
                  [&](Workspace& workspace) { workspace.settings.refreshHour = hour; });
}

void setMoneyCurrency(const ChangeRecorder& recorder, const std::optional<std::string>& currency) {
  if (currency && !isCurrencyCode(*currency)) {
    throw AnalyticsError::missing(
        "The currency must be a code of three capital letters, such as USD.");
  }
  recorder.record("change_settings",
                  "Set \u201cShow money in\u201d to " +
                      (currency ? *currency : std::string("the desktop's own currency")),
                  [&](Workspace& workspace) { workspace.settings.moneyCurrency = currency; });
}

}  // namespace quillmar

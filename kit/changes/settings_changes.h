#pragma once

// The changes a person makes to the workspace's settings, recorded as site_changes.h says: one
// field at a time, set on the workspace as the file holds it, so that a field another process
// changed meanwhile is kept. The agent tools change no settings (they are what the settings
// govern); a tool that did would go through these too. Errors are AnalyticsError texts.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "kit/changes/change_recorder.h"
#include "kit/workspace/settings.h"

namespace quillmar {

// An on/off setting and the label it is shown and logged under.
struct SettingSwitch {
  bool Settings::*field;
  std::string_view label;
};

inline constexpr std::array<SettingSwitch, 5> settingSwitches{{
    {&Settings::agentsCanWrite, "Let agents make changes"},
    {&Settings::agentsCanSetKeys, "Let agents set keys"},
    {&Settings::shareWithIPhone, "Share with iPhone through iCloud"},
    {&Settings::notifyChanges, "Notify me about notable changes"},
    {&Settings::notifyLowRatings, "Notify me about new low ratings"},
}};

// The label of `field`, one of `settingSwitches`; empty for any other.
std::string_view switchLabel(bool Settings::*field);

// Turns the setting `field` on or off. Throws AnalyticsError::missing for a field that is not one
// of `settingSwitches`, writing nothing.
void setSwitch(const ChangeRecorder& recorder, bool Settings::*field, bool on);

// Makes `hour` (local time) the hour from which the daily refresh may run. Throws
// AnalyticsError::missing("The refresh hour must be a whole number from 0 to 23.") for an hour
// outside Settings::refreshHours, writing nothing.
void setRefreshHour(const ChangeRecorder& recorder, int hour);

// Makes `currency` (an ISO 4217 code, "USD") the one the screens show money in; none goes back to
// the desktop locale's own. Throws AnalyticsError::missing("The currency must be a code of three
// capital letters, such as USD.") for anything else, writing nothing.
void setMoneyCurrency(const ChangeRecorder& recorder, const std::optional<std::string>& currency);

}  // namespace quillmar

#pragma once

// The user's settings, stored inside the workspace.

#include <optional>
#include <string>

#include "kit/workspace/value_range.h"

namespace quillmar {

struct Settings {
  static constexpr ValueRange refreshHours{0, 23};

  int refreshHour = 9;            // local hour (0-23) from which the daily refresh may run
  bool agentsCanWrite = true;     // the agent server may run its change tools
  bool agentsCanSetKeys = false;  // the agent server may store credentials
  bool shareWithIPhone = true;    // a refresh publishes the snapshot for the phone
  // The window sends a desktop notification about a notable change after the daily refresh.
  // Stored only when on, so files without it (and new workspaces) read and write as before.
  bool notifyChanges = false;
  // The window sends a desktop notification for each new review of 1 or 2 stars. Stored only
  // when on, as notifyChanges is.
  bool notifyLowRatings = false;
  // The currency the screens show money in, as its ISO 4217 code ("USD"); none: the desktop
  // locale's own. Stored only when chosen, so older files read and write as before.
  std::optional<std::string> moneyCurrency;

  bool operator==(const Settings&) const = default;
};

}  // namespace quillmar

#pragma once

// Moments in time as stored in the workspace: whole seconds in UTC, written as
// "YYYY-MM-DDTHH:MM:SSZ".

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

using Timestamp = std::chrono::sys_seconds;

// The current time, cut to whole seconds (what survives a write and a read).
Timestamp currentTime();

std::string formatTimestamp(Timestamp time);

// Reads an internet date-time without fractional seconds: "2025-03-14T09:05:00Z", or with a
// numeric offset such as "+01:00" in place of the Z. Anything else gives nothing.
std::optional<Timestamp> parseTimestamp(std::string_view text);

}  // namespace quillmar

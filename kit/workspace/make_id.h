#pragma once

// The id rule for new sites, dashboards and widgets: a readable slug of the name, made unique
// against the ids already in the same list.

#include <set>
#include <string>
#include <string_view>

namespace quillmar {

// Lower-cases `text`, turns every run of characters that are neither Unicode letters nor
// numbers into one hyphen (none at either end), falls back to "item" when nothing is left, and
// appends "-2", "-3", ... until the id is not in `taken`. "  Café  Stats  " gives "café-stats".
std::string makeID(std::string_view text, const std::set<std::string>& taken);

}  // namespace quillmar

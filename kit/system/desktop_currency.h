#pragma once

// The currency of the desktop's locale (LC_MONETARY, then LANG, as the C library resolves them),
// as its ISO 4217 code: "USD" under en_US.UTF-8. None under the C locale, which has no currency,
// or when the locale is not installed. Reads the environment; safe from any thread.

#include <optional>
#include <string>

namespace quillmar {

std::optional<std::string> desktopCurrencyCode();

}  // namespace quillmar

#pragma once

// The English name of a country from its ISO 3166-1 alpha-2 code ("DE" -> "Germany"), in the
// short form people say in a sentence ("South Korea", not "Korea, Republic of"): what the texts
// agents read name countries by. The window names countries in the desktop's language instead.
// Codes are matched exactly (upper case). Pure; safe from any thread.

#include <optional>
#include <string_view>

namespace quillmar {

// The name of the country `code`; none for a code that names no country.
std::optional<std::string_view> englishCountryName(std::string_view code);

}  // namespace quillmar

#include "kit/agent/input_limits.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillmar {
namespace {

constexpr std::array<std::pair<std::string_view, std::size_t>, 14> kArgumentLengths{{
    {"name", kMaxNameLength},
    {"title", kMaxNameLength},
    {"breakdown", kMaxNameLength},
    {"event", kMaxNameLength},
    {"url", kMaxURLLength},
    {"site_id", kMaxIdentifierLength},
    {"dashboard_id", kMaxIdentifierLength},
    {"widget_id", kMaxIdentifierLength},
    {"apple_id", kMaxIdentifierLength},
    {"ga4_property_id", kMaxIdentifierLength},
    {"key_id", kMaxIdentifierLength},
    {"issuer_id", kMaxIdentifierLength},
    {"vendor_number", kMaxIdentifierLength},
    {"site_ids", kMaxIdentifierLength},  // each id of the list
}};

// A UTF-8 continuation byte (10xxxxxx) never starts a character.
bool startsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

std::optional<std::size_t> maxArgumentLength(std::string_view argument) {
  const auto found = std::find_if(kArgumentLengths.begin(), kArgumentLengths.end(),
                                  [&](const auto& entry) { return entry.first == argument; });
  if (found == kArgumentLengths.end()) return std::nullopt;
  return found->second;
}

std::size_t characterCount(std::string_view text) {
  return std::size_t(std::count_if(text.begin(), text.end(), startsCharacter));
}

std::string_view cutToCharacters(std::string_view text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (startsCharacter(text[i]) && characters++ == limit) return text.substr(0, i);
  }
  return text;
}

}  // namespace quillmar

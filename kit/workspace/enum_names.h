#pragma once

// Maps each case of a stored enumeration to its JSON text. Every enumeration the workspace
// stores specialises `EnumCases` with one table, in the enumeration's case order; reading,
// writing and listing cases all go through that table.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace quillmar {

template <typename E>
struct EnumCases;  // specialised with `static constexpr std::array<std::pair<E, std::string_view>,
                   // N> table`

template <typename E>
constexpr std::string_view enumName(E value) {
  for (const auto& [candidate, name] : EnumCases<E>::table) {
    if (candidate == value) return name;
  }
  return {};
}

// The case whose name is exactly `name` (case-sensitive), or nothing.
template <typename E>
constexpr std::optional<E> enumFromName(std::string_view name) {
  for (const auto& [candidate, candidateName] : EnumCases<E>::table) {
    // The length and first letter tell most names apart without comparing the rest.
    if (candidateName.size() == name.size() && (name.empty() || candidateName[0] == name[0]) &&
        candidateName == name)
      return candidate;
  }
  return std::nullopt;
}

// Every case, in declaration order.
template <typename E>
constexpr auto allCases() {
  std::array<E, EnumCases<E>::table.size()> cases{};
  for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = EnumCases<E>::table[i].first;
  return cases;
}

}  // namespace quillmar

#pragma once

// A stored number as agents read it: a whole value as a JSON integer (412, not 412.0), anything
// else as a double. Every tool and resource writes its numbers through here (or through
// AnswerJSONWriter::number, which follows the same rule).

#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace quillmar {

// `value` as an integer when it is a whole number a double holds exactly, or nothing.
inline std::optional<std::int64_t> wholeNumber(double value) {
  constexpr double exactIntegers = 9007199254740992.0;  // 2^53
  if (value == std::trunc(value) && std::abs(value) < exactIntegers) return std::int64_t(value);
  return std::nullopt;
}

inline nlohmann::json jsonNumber(double value) {
  if (const std::optional<std::int64_t> whole = wholeNumber(value)) return *whole;
  return value;
}

}  // namespace quillmar

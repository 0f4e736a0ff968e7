#pragma once

// Reading one protocol message from a line of bytes.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillmar {

// The JSON value of `bytes`, or nothing when they are not one JSON text in valid UTF-8, hold a
// number beyond the range of a double, or nest arrays and objects deeper than `maxDepth` (a
// limit that keeps hostile input from exhausting memory or the stack).
std::optional<nlohmann::json> parseJSONLine(std::string_view bytes, int maxDepth = 512);

}  // namespace quillmar

#pragma once

// Lenient reading of the JSON answers of outside services: a part that is missing or of another
// type reads as nothing, so an unexpected answer yields fewer results instead of an error. Pure
// functions; `object` may be any JSON value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillmar {

// `object[key]`, or null when `object` is not an object or has no `key`. Points into `object`.
const nlohmann::json* memberAt(const nlohmann::json& object, std::string_view key);

// The elements of `object[key]` that are objects, in order. None when `object` is not an
// object, has no `key` or holds something other than an array there; elements of other types
// are passed over. The pointers point into `object`.
std::vector<const nlohmann::json*> objectsAt(const nlohmann::json& object, std::string_view key);

// `object[key]` when it is a string.
std::optional<std::string> stringAt(const nlohmann::json& object, std::string_view key);

}  // namespace quillmar

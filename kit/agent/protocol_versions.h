#pragma once

// The Model Context Protocol revisions the agent server speaks. Up to 2025-11-25 a client opens
// a session with "initialize" and the server remembers who it is (the legacy era); from
// 2026-07-28 on every request carries its revision, client and capabilities in its own `_meta`
// envelope and the server keeps nothing between requests (the modern era). One process serves
// both, each request in the era it was sent in.

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillmar {

enum class ProtocolEra { legacy, modern };

// What "initialize" may negotiate, newest first; the first is the answer to any other request.
inline constexpr std::array<std::string_view, 4> legacyVersions{"2025-11-25", "2025-06-18",
                                                                "2025-03-26", "2024-11-05"};
// What a request's envelope may name.
inline constexpr std::array<std::string_view, 1> modernVersions{"2026-07-28"};

// Every revision, newest first, as discovery and the unsupported-version error list them.
nlohmann::json supportedVersions();

}  // namespace quillmar

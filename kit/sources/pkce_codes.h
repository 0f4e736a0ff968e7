#pragma once

// The per-attempt secrets of an OAuth sign-in with PKCE (RFC 7636): the code verifier, its S256
// code challenge, and the state that ties the browser's redirect to this attempt. All three are
// Base64url text without padding, from OpenSSL's secure random generator. Pure values; `make`
// may run on any thread and throws std::runtime_error only when the generator fails.

#include <string>
#include <string_view>

namespace quillmar {

struct PkceCodes {
  static constexpr std::size_t verifierBytes = 64;  // 86 characters
  static constexpr std::size_t stateBytes = 24;     // 32 characters

  std::string verifier;
  std::string challenge;  // 43 characters
  std::string state;

  static PkceCodes make();
  // Base64url of the SHA-256 digest of the verifier's bytes.
  static std::string challengeFor(std::string_view verifier);

  bool operator==(const PkceCodes&) const = default;
};

}  // namespace quillmar

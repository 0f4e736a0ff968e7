#pragma once

// A JSON Web Token signed with ES256 (ECDSA P-256 over SHA-256), the bearer token App Store
// Connect and similar APIs expect: base64url(header) "." base64url(claims) "." base64url(r ‖ s),
// no padding anywhere. The header is {"alg":"ES256","kid":keyID,"typ":"JWT"}; the claims are
// {"aud","exp","iat","iss"} with `exp` = `iat` + lifetime, both whole seconds since 1970.
// Pure apart from the signature's random nonce; may run on any thread.
//
// Throws what P256SigningKey::sign throws.

#include <chrono>
#include <string>

#include "kit/sources/p256_signing_key.h"
#include "kit/workspace/timestamp.h"

namespace quillmar {

struct TokenClaims {
  std::string keyID;
  std::string issuer;
  std::string audience;
  Timestamp issuedAt;
  std::chrono::seconds lifetime{0};
};

std::string es256Token(const TokenClaims& claims, const P256SigningKey& key);

}  // namespace quillmar

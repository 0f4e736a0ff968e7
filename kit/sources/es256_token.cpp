#include "kit/sources/es256_token.h"

#include <nlohmann/json.hpp>

#include "kit/sources/base64url.h"

namespace quillmar {
namespace {

// Compact JSON; a text that is not UTF-8 is written with replacement characters rather than
// failing, though the keychain only ever hands out UTF-8.
std::string compact(const nlohmann::json& object) {
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string es256Token(const TokenClaims& claims, const P256SigningKey& key) {
  const std::int64_t issuedAt = claims.issuedAt.time_since_epoch().count();
  const nlohmann::json header = {{"alg", "ES256"}, {"kid", claims.keyID}, {"typ", "JWT"}};
  const nlohmann::json body = {{"iss", claims.issuer},
                               {"iat", issuedAt},
                               {"exp", issuedAt + claims.lifetime.count()},
                               {"aud", claims.audience}};
  std::string token = base64url(compact(header)) + '.' + base64url(compact(body));
  const P256SigningKey::Signature signature = key.sign(token);
  token += '.';
  token += base64url({reinterpret_cast<const char*>(signature.data()), signature.size()});
  return token;
}

}  // namespace quillmar

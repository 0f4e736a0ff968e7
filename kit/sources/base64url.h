#pragma once

// The URL-safe Base64 alphabet of RFC 4648 without padding, as JSON Web Tokens and PKCE
// challenges spell binary data: "-" and "_" in place of "+" and "/", and no "=". Pure function.

#include <string>
#include <string_view>

namespace quillmar {

std::string base64url(std::string_view bytes);

}  // namespace quillmar

#pragma once

// Percent-encoding for request bodies and query texts. Everything except the unreserved
// characters A-Z a-z 0-9 - . _ ~ is encoded, so a "+" travels as "%2B" and a space as "%20": a
// server never reads either as the other, and no value can add a pair or end the query. Pure
// functions.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar {

// One name or value, encoded as a URL query component.
std::string percentEncoded(std::string_view text);

// The body of an application/x-www-form-urlencoded post, which is also the query text of a URL:
// "name=value" pairs in the given order, joined by "&", each name and value percent-encoded.
std::string formEncoded(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace quillmar

#pragma once

// The body of an application/x-www-form-urlencoded post: "name=value" pairs joined by "&",
// each name and value percent-encoded except the unreserved characters A-Z a-z 0-9 - . _ ~.
// A "+" therefore travels as "%2B" and a space as "%20": a server never reads either as the
// other. Pure function.

#include <string>
#include <utility>
#include <vector>

namespace quillmar {

std::string formEncoded(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace quillmar

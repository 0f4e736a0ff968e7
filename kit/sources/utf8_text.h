#pragma once

// Bytes from the network as text: valid UTF-8 passes through unchanged, and every invalid
// sequence becomes U+FFFD (one per maximal ill-formed subsequence, as Unicode recommends).
// Pure function.

#include <string>
#include <string_view>

namespace quillmar {

std::string utf8Text(std::string_view bytes);

}  // namespace quillmar

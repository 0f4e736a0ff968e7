#pragma once

// Bytes from the network as text: valid UTF-8 passes through unchanged, and every invalid
// sequence becomes U+FFFD (one per maximal ill-formed subsequence, as Unicode recommends).
// Pure function.

#include <string>

namespace quillmar {

// Takes the bytes over: valid UTF-8, by far the common case, is checked in place and handed back
// as it is, so a large report is never held twice.
std::string utf8Text(std::string bytes);

}  // namespace quillmar

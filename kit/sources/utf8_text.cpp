#include "kit/sources/utf8_text.h"

#include <algorithm>

#include <simdjson.h>
#include <unicode/unistr.h>

namespace quillmar {

std::string utf8Text(std::string body) {
  // Almost every body is valid; checking is far cheaper than converting twice.
  if (simdjson::validate_utf8(body.data(), body.size())) return body;
  std::string_view bytes = body;
  std::string text;
  text.reserve(bytes.size() + 16);
  // ICU takes 32-bit lengths; convert in pieces that end on a boundary between sequences, so no
  // valid character is cut in two.
  constexpr std::size_t kPiece = std::size_t{1} << 28;
  while (!bytes.empty()) {
    std::size_t length = std::min(bytes.size(), kPiece);
    while (length < bytes.size() && length > kPiece - 4 &&
           (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80) {
      --length;
    }
    icu::UnicodeString::fromUTF8({bytes.data(), int32_t(length)}).toUTF8String(text);
    bytes.remove_prefix(length);
  }
  return text;
}

}  // namespace quillmar

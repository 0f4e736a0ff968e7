#include "kit/sources/base64url.h"

namespace quillmar {

std::string base64url(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  auto byte = [&](std::size_t at) { return unsigned(static_cast<unsigned char>(bytes[at])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  // One or two bytes left: two or three characters, where padding would have followed.
  if (const std::size_t left = bytes.size() - i; left > 0) {
    const unsigned group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0u);
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    if (left == 2) text += kAlphabet[(group >> 6) & 63];
  }
  return text;
}

}  // namespace quillmar

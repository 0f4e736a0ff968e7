#include "kit/sources/review_text.h"

#include "kit/sources/utf8_text.h"

namespace quillmar {
namespace {

// The code point starting at `text[at]` of valid UTF-8, and its length in bytes.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(text[i])); };
  const char32_t lead = byte(at);
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if (lead < 0xE0) {
    length = 2;
    return ((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F);
  }
  if (lead < 0xF0) {
    length = 3;
    return ((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
  }
  length = 4;
  return ((lead & 0x07) << 18) | ((byte(at + 1) & 0x3F) << 12) | ((byte(at + 2) & 0x3F) << 6) |
         (byte(at + 3) & 0x3F);
}

bool leftOut(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isSpace(char c) {
  return c == ' ' || c == '\n';
}

}  // namespace

std::string reviewText(std::string_view raw, std::size_t limit, bool lines) {
  const std::string text = utf8Text(std::string(raw));
  std::string kept;
  kept.reserve(std::min(text.size(), limit * 4));
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size() && characters < limit;) {
    std::size_t length = 1;
    const char32_t c = codePointAt(text, at, length);
    if (lines && (c == '\n' || c == '\r')) {
      // CR LF is one break.
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++length;
      kept += '\n';
      ++characters;
    } else if (lines && c == '\t') {
      kept += ' ';
      ++characters;
    } else if (!leftOut(c)) {
      kept.append(text, at, length);
      ++characters;
    }
    at += length;
  }
  std::size_t first = 0;
  while (first < kept.size() && isSpace(kept[first])) ++first;
  std::size_t end = kept.size();
  while (end > first && isSpace(kept[end - 1])) --end;
  return kept.substr(first, end - first);
}

}  // namespace quillmar

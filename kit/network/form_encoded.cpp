#include "kit/network/form_encoded.h"

namespace quillmar {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const unsigned char c : text) {
    if (isUnreserved(c)) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

}  // namespace

std::string percentEncoded(std::string_view text) {
  std::string encoded;
  appendEncoded(encoded, text);
  return encoded;
}

std::string formEncoded(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string body;
  for (const auto& [name, value] : pairs) {
    if (!body.empty()) body += '&';
    appendEncoded(body, name);
    body += '=';
    appendEncoded(body, value);
  }
  return body;
}

}  // namespace quillmar

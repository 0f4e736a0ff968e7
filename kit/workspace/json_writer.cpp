#include "kit/workspace/json_writer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

namespace quillmar {
namespace {

// Bytes that JSON strings cannot hold as they are: the quote, the backslash and controls.
constexpr auto needsEscape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needsEscape[c]) continue;
    out.append(text, runStart, i - runStart);
    runStart = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default:
        out.append("\\u00");
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0x0F]);
    }
  }
  out.append(text, runStart, text.size() - runStart);
  out.push_back('"');
}

}  // namespace

void JsonWriter::beforeValue() {
  if (needsComma_) out_.push_back(',');
  needsComma_ = true;
}

void JsonWriter::open(char bracket) {
  beforeValue();
  out_.push_back(bracket);
  needsComma_ = false;
}

void JsonWriter::close(char bracket) {
  out_.push_back(bracket);
  needsComma_ = true;
}

void JsonWriter::key(std::string_view name) {
  assert(std::none_of(name.begin(), name.end(),
                      [](char c) { return needsEscape[static_cast<unsigned char>(c)]; }));
  beforeValue();
  out_.push_back('"');
  out_.append(name);
  out_.append("\":");
  needsComma_ = false;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  appendEscaped(out_, text);
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value))
    throw EncodeError("A value that is not a finite number cannot be stored.");
  beforeValue();
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_.append(value ? "true" : "false");
}

}  // namespace quillmar

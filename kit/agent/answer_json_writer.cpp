#include "kit/agent/answer_json_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "kit/agent/json_number.h"

namespace quillmar {
namespace {

constexpr bool continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at `p`, whose first byte is not ASCII, or 0 when it is not
// valid UTF-8 (an overlong form, a surrogate, beyond U+10FFFF or cut short), as dump() judges.
std::size_t sequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char first = p[0];
  const std::ptrdiff_t left = end - p;
  if (first < 0xC2) return 0;
  if (first < 0xE0) return left >= 2 && continuation(p[1]) ? 2 : 0;
  if (first < 0xF0) {
    if (left < 3 || !continuation(p[1]) || !continuation(p[2])) return 0;
    if (first == 0xE0 && p[1] < 0xA0) return 0;  // overlong
    if (first == 0xED && p[1] > 0x9F) return 0;  // a surrogate
    return 3;
  }
  if (first < 0xF5) {
    if (left < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3])) return 0;
    if (first == 0xF0 && p[1] < 0x90) return 0;  // overlong
    if (first == 0xF4 && p[1] > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

AnswerJSONWriter& AnswerJSONWriter::key(std::string_view name) {
  separate();
  escaped(name);
  out_->push_back(':');
  afterKey_ = true;
  return *this;
}

void AnswerJSONWriter::string(std::string_view text) {
  separate();
  escaped(text);
}

void AnswerJSONWriter::number(double value) {
  if (!std::isfinite(value)) return null();
  if (const std::optional<std::int64_t> whole = wholeNumber(value)) return integer(*whole);
  separate();
  // dump()'s own conversion: the shortest digits that read back as `value`, in its layout.
  char digits[64];
  const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
  out_->append(digits, std::size_t(end - digits));
}

void AnswerJSONWriter::integer(std::int64_t value) {
  separate();
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out_->append(digits, std::size_t(end - digits));
}

void AnswerJSONWriter::unsignedInteger(std::uint64_t value) {
  separate();
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out_->append(digits, std::size_t(end - digits));
}

void AnswerJSONWriter::boolean(bool value) {
  separate();
  out_->append(value ? "true" : "false");
}

void AnswerJSONWriter::null() {
  separate();
  out_->append("null");
}

void AnswerJSONWriter::value(const nlohmann::json& value) {
  separate();
  out_->append(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnswerJSONWriter::raw(std::string_view json) {
  separate();
  out_->append(json);
}

void AnswerJSONWriter::restart() {
  filled_ = 0;
  depth_ = 0;
  afterKey_ = false;
}

void AnswerJSONWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ == 0) return;
  const std::uint64_t bit = std::uint64_t(1) << (depth_ - 1);
  if (filled_ & bit) out_->push_back(',');
  filled_ |= bit;
}

void AnswerJSONWriter::open(char bracket) {
  separate();
  if (depth_ == 64) throw std::logic_error("JSON nested deeper than the writer follows");
  out_->push_back(bracket);
  filled_ &= ~(std::uint64_t(1) << depth_);
  ++depth_;
}

void AnswerJSONWriter::close(char bracket) {
  --depth_;
  out_->push_back(bracket);
}

void AnswerJSONWriter::escaped(std::string_view text) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const auto* run = begin;  // the start of the bytes that go out as they are
  out_->push_back('"');
  for (const unsigned char* p = begin; p < end;) {
    const unsigned char byte = *p;
    if (byte >= 0x80) {
      const std::size_t length = sequenceLength(p, end);
      if (length == 0) {
        // Throws dump()'s own error, which names the byte and where it is.
        (void)nlohmann::json(std::string(text)).dump();
        throw std::logic_error("UTF-8 that dump() takes and the writer refuses");
      }
      p += length;
      continue;
    }
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
      ++p;
      continue;
    }
    out_->append(reinterpret_cast<const char*>(run), reinterpret_cast<const char*>(p));
    switch (byte) {
      case '"': out_->append("\\\""); break;
      case '\\': out_->append("\\\\"); break;
      case '\b': out_->append("\\b"); break;
      case '\t': out_->append("\\t"); break;
      case '\n': out_->append("\\n"); break;
      case '\f': out_->append("\\f"); break;
      case '\r': out_->append("\\r"); break;
      default: {
        constexpr char hex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
        out_->append(escape, sizeof escape);
      }
    }
    run = ++p;
  }
  out_->append(reinterpret_cast<const char*>(run), reinterpret_cast<const char*>(end));
  out_->push_back('"');
}

}  // namespace quillmar

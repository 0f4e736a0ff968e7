#pragma once

// A web address as the workspace stores it: its absolute text, checked to be a well-formed URI
// reference (RFC 3986 characters, complete percent escapes, not empty).

#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

class Url {
 public:
  static std::optional<Url> parse(std::string_view text);

  const std::string& text() const { return text_; }
  bool operator==(const Url&) const = default;

 private:
  explicit Url(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace quillmar

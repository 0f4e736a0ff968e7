#pragma once

// Splits a byte stream into lines at line feeds (byte 10), the framing of the agent protocol.
// No other byte is special: a carriage return stays in its line. Empty lines are skipped. A
// line longer than `maxLine` bytes is cut to its first `maxLine` bytes and the rest of it, up
// to its line feed, is dropped, so no more than `maxLine` bytes are ever held.
//
// Not thread-safe; owned by the reading loop.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillmar {

class LineFramer {
 public:
  static constexpr std::size_t defaultMaxLine = 1 << 20;  // 1 MiB

  explicit LineFramer(std::size_t maxLine = defaultMaxLine) : maxLine_(maxLine) {}

  // Hands every line that `bytes` completes to `onLine`, in order, one at a time.
  void feed(std::string_view bytes, const std::function<void(std::string_view)>& onLine);
  // At the end of the input: hands over the unterminated last line, if any.
  void finish(const std::function<void(std::string_view)>& onLine);

 private:
  std::size_t maxLine_;
  std::string line_;
};

}  // namespace quillmar

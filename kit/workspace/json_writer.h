#pragma once

// A small, fast writer of compact JSON text. The caller writes keys in the order it wants
// them (the record writers write them in ascending order). Not thread-safe; one per document.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// A value JSON cannot hold, such as a number that is not finite.
class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // `name` is one of the program's own field names, which need no escaping.
  void key(std::string_view name);
  void string(std::string_view text);
  void integer(std::int64_t value);
  // Shortest text that reads back as the same double; whole values have no fraction.
  // Throws EncodeError for infinities and NaN.
  void number(double value);
  void boolean(bool value);

 private:
  void beforeValue();
  void open(char bracket);
  void close(char bracket);

  std::string& out_;
  bool needsComma_ = false;
};

}  // namespace quillmar

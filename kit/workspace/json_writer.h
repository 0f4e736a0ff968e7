#pragma once

// A small, fast writer of compact JSON text. The caller writes keys in the order it wants
// them (the record writers write them in ascending order). Not thread-safe; one per document.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillmar {

// A value JSON cannot hold, such as a number that is not finite.
class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T>
inline constexpr bool isOptional = false;
template <typename T>
inline constexpr bool isOptional<std::optional<T>> = true;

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
  // Text that is already JSON, such as values copied from a document that was read: one value,
  // or several array elements with their commas.
  void raw(std::string_view json) {
    beforeValue();
    out_.append(json);
  }

  // One member of the object being written: `name` and then `value`, written as what it is (a
  // flag, a whole number, a double, a text, or a record through the `write(JsonWriter&, const
  // T&)` of its type). An absent optional leaves the member out.
  template <typename T>
  void field(std::string_view name, const T& value) {
    if constexpr (isOptional<T>) {
      if (value) field(name, *value);
    } else {
      key(name);
      if constexpr (std::is_same_v<T, bool>) {
        boolean(value);
      } else if constexpr (std::is_integral_v<T>) {
        integer(value);
      } else if constexpr (std::is_floating_point_v<T>) {
        number(value);
      } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        string(value);
      } else {
        write(*this, value);
      }
    }
  }

 private:
  void beforeValue();
  void open(char bracket);
  void close(char bracket);

  std::string& out_;
  bool needsComma_ = false;
};

}  // namespace quillmar

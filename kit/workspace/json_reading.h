#pragma once

// The toolkit the record readers are written with: simdjson On-Demand, one pass over the text,
// each value checked as it is read and every failure a DecodeError naming the key path.
// Values of keys that are no field are skipped unread. For the readers inside kit/ only (it
// brings in simdjson, which the kit links privately).
//
// The point reader is built a second time for x86-64-v3 processors (point_reading.h), where
// simdjson's On-Demand code is its AVX2 kind. Everything here then lives in a namespace of
// that build (QUILLMAR_READING_KERNEL), so no function compiled for the newer processors can
// stand in for the baseline one of the same name; that build brings its own parser.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "kit/workspace/decode_error.h"
#include "kit/workspace/enum_names.h"
#include "kit/workspace/json_reader.h"
#include "kit/workspace/json_text.h"
#include "kit/workspace/value_range.h"

// The failures, built and thrown by baseline code alone (json_reader.cpp): their texts and
// the exceptions are made out of line, so the x86-64-v3 build of the point reader holds no
// copy of the string code. Each problem completes a sentence about the value being read.
namespace quillmar::reading {

[[noreturn]] void fail(const char* problem);
[[noreturn]] void fail(std::string problem);
// A failed read of a value as the type `expected`.
[[noreturn]] void failWith(simdjson::error_code error, const char* expected);
[[noreturn]] void failUnknownValue(std::string_view name);
// The field `name` is missing.
[[noreturn]] void failMissing(std::string_view name);
// `error` seen from the enclosing value: a key or an index goes in front of its path.
[[noreturn]] void rethrowWithinKey(const DecodeError& error, std::string_view key);
[[noreturn]] void rethrowWithinIndex(const DecodeError& error, std::size_t index);

}  // namespace quillmar::reading

#ifndef QUILLMAR_READING_KERNEL
#define QUILLMAR_READING_KERNEL baseline
#define QUILLMAR_READING_BASELINE 1
#endif

namespace quillmar::reading {
inline namespace QUILLMAR_READING_KERNEL {

namespace od = simdjson::ondemand;

// Reading runs through these checks for every value of a large file: the success path is a
// single test, everything else is out of line.
inline void check(simdjson::error_code error, const char* expected) {
  if (error != simdjson::SUCCESS) [[unlikely]]
    reading::failWith(error, expected);
}

inline bool isNull(od::value& value) {
  od::json_type type{};
  check(value.type().get(type), "a value");
  return type == od::json_type::null;
}

// Reports a failed read of `value` as the type `expected`, or as a null. The readers try the
// read first and look at what the value is only when it fails, which keeps the common case of
// a well-formed file cheap.
[[noreturn, gnu::noinline]] inline void failWith(simdjson::error_code error, od::value& value,
                                                 const char* expected) {
  if (error == simdjson::INCORRECT_TYPE && isNull(value)) fail("is null");
  reading::failWith(error, expected);
}

inline void check(simdjson::error_code error, od::value& value, const char* expected) {
  if (error != simdjson::SUCCESS) [[unlikely]]
    failWith(error, value, expected);
}

// A string's text, valid as long as the document being read.
inline std::string_view readView(od::value& value) {
  std::string_view text;
  check(value.get_string().get(text), value, "a string");
  return text;
}

inline std::optional<std::string_view> readOptionalView(od::value& value) {
  std::string_view text;
  const simdjson::error_code error = value.get_string().get(text);
  if (error == simdjson::INCORRECT_TYPE && isNull(value)) return std::nullopt;
  check(error, "a string");
  return text;
}

inline std::string readString(od::value& value) {
  return std::string(readView(value));
}

inline bool readBool(od::value& value) {
  bool flag = false;
  check(value.get_bool().get(flag), value, "true or false");
  return flag;
}

inline double readDouble(od::value& value) {
  double number = 0;
  check(value.get_double().get(number), value, "a number");
  return number;
}

inline int readInt(od::value& value) {
  std::int64_t number = 0;
  simdjson::error_code error = value.get_int64().get(number);
  if (error == simdjson::INCORRECT_TYPE) {
    // A whole number written with a fraction or exponent, such as 9.0, is still a whole number.
    double real = 0;
    error = value.get_double().get(real);
    if (!error && real != std::floor(real)) fail("should be a whole number");
    if (!error && std::abs(real) > double(std::numeric_limits<int>::max())) fail("is out of range");
    number = std::int64_t(real);
  }
  check(error, value, "a whole number");
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    fail("is out of range");
  }
  return int(number);
}

// A whole number that must lie in `range`.
inline auto readIntIn(ValueRange range) {
  return [range](od::value& value) {
    const int number = readInt(value);
    if (!range.contains(number)) fail("should be " + range.described());
    return number;
  };
}

template <typename E>
E readEnum(od::value& value) {
  const std::string_view name = readView(value);
  if (auto found = enumFromName<E>(name)) return *found;
  failUnknownValue(name);
}

// An optional field: null reads as absent.
template <typename Read>
auto optional(Read read) {
  return [read](od::value& value) -> std::optional<decltype(read(value))> {
    if (isNull(value)) return std::nullopt;
    return read(value);
  };
}

// Hands each field of the object `value` to `visit(key, fieldValue)`.
template <typename Visit>
void readObject(od::value& value, Visit visit) {
  od::object object;
  check(value.get_object().get(object), value, "an object");
  for (auto entry : object) {
    od::field field;
    check(std::move(entry).get(field), "an object");
    std::string_view key;
    check(field.unescaped_key().get(key), "an object");
    od::value fieldValue = field.value();
    visit(key, fieldValue);
  }
}

// Hands each element to `visit(element)`; errors are reported at the element's index.
template <typename Visit>
void readElements(od::array& array, Visit visit) {
  std::size_t index = 0;
  for (auto entry : array) {
    od::value element;
    check(std::move(entry).get(element), "an array");
    try {
      visit(element);
    } catch (const DecodeError& error) {
      rethrowWithinIndex(error, index);
    }
    ++index;
  }
}

template <typename Visit>
void readArray(od::value& value, Visit visit) {
  od::array array;
  check(value.get_array().get(array), value, "an array");
  readElements(array, visit);
}

template <typename Read>
auto list(Read read) {
  return [read](od::value& value) {
    std::vector<decltype(read(value))> items;
    readArray(value, [&](od::value& element) { items.push_back(read(element)); });
    return items;
  };
}

// Reads the field into `slot` when `key` is `name`; errors are reported at that key.
template <typename Slot, typename Read>
bool take(std::string_view key, std::string_view name, od::value& value, Slot& slot, Read read) {
  if (key != name) return false;
  try {
    slot = read(value);
  } catch (const DecodeError& error) {
    rethrowWithinKey(error, name);
  }
  return true;
}

template <typename T>
T required(std::optional<T>&& slot, std::string_view name) {
  if (!slot) failMissing(name);
  return std::move(*slot);
}

// Reads `text` with `parser` as one JSON document whose top-level value `readRoot(value)` reads
// whole.
template <typename Read>
auto readDocument(od::parser& parser, const JsonText& text, Read readRoot) {
  static_assert(JsonText::padding >= simdjson::SIMDJSON_PADDING);
  const std::string_view bytes = text.bytes();
  od::document document;
  check(parser.iterate(bytes.data(), bytes.size(), text.capacity()).get(document),
        "a JSON document");
  od::value value;
  check(document.get_value().get(value), "an object or array");
  auto result = readRoot(value);
  // On-Demand reads lazily: only now is it known that nothing follows the value.
  const char* next = nullptr;
  if (document.current_location().get(next) != simdjson::OUT_OF_BOUNDS)
    fail("is followed by more than one JSON value");
  return result;
}

}  // namespace QUILLMAR_READING_KERNEL
}  // namespace quillmar::reading

#ifdef QUILLMAR_READING_BASELINE
namespace quillmar {

struct JsonReader::Parser {
  reading::od::parser parser;

  template <typename Read>
  auto read(const JsonText& text, Read readRoot) {
    return reading::readDocument(parser, text, readRoot);
  }
};

}  // namespace quillmar
#endif

#include "kit/workspace/json_reader.h"

#include "kit/workspace/json_reading.h"

namespace quillmar {

namespace reading {

void fail(const char* problem) {
  throw DecodeError("", problem);
}

void fail(std::string problem) {
  throw DecodeError("", std::move(problem));
}

void failWith(simdjson::error_code error, const char* expected) {
  switch (error) {
    case simdjson::INCORRECT_TYPE: fail(std::string("should be ") + expected);
    case simdjson::NUMBER_OUT_OF_RANGE: fail("is out of range");
    default: fail(std::string("is not valid JSON (") + simdjson::error_message(error) + ")");
  }
}

void failUnknownValue(std::string_view name) {
  fail("has the unknown value \"" + std::string(name) + "\"");
}

void failMissing(std::string_view name) {
  throw DecodeError(std::string(name), "is missing");
}

void rethrowWithinKey(const DecodeError& error, std::string_view key) {
  throw error.withinKey(key);
}

void rethrowWithinIndex(const DecodeError& error, std::size_t index) {
  throw error.withinIndex(index);
}

}  // namespace reading

JsonReader::JsonReader() : parser_(std::make_unique<Parser>()) {}
JsonReader::~JsonReader() = default;

}  // namespace quillmar

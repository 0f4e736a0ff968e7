#pragma once

// The reader of data.json's points, the one JSON reader whose speed matters (the file holds
// many thousands of points). Compiled into the baseline build of the kit (record_json.cpp) and
// a second time for x86-64-v3 processors (point_reading_x86_64_v3.cpp), each copy in the
// namespace of its build (see json_reading.h); `readPoints` picks the copy at run time. For
// those two files only.

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include "kit/workspace/json_reading.h"
#include "kit/workspace/record_json.h"

namespace quillmar::reading {
inline namespace QUILLMAR_READING_KERNEL {

// data.json holds many thousands of points, so this reader is written out by hand: one pass
// over the fields, each value read in place.
inline PointFields readPointFields(od::value& value) {
  od::object object;
  check(value.get_object().get(object), value, "an object");
  PointFields point;
  bool hasDay = false, hasSubject = false, hasMetric = false, hasValue = false;
  std::string_view key;
  // The six keys are compared as they stand in the file, which saves unescaping them; a key
  // that matches none of them (written with escapes, or unknown) is unescaped and looked at again.
  static constexpr std::string_view knownKeys[] = {"value", "day",       "subject",
                                                   "metric", "breakdown", "event"};
  try {
    for (auto field : object) {
      od::raw_json_string raw;
      check(field.key().get(raw), "an object");
      const auto known = std::find_if(std::begin(knownKeys), std::end(knownKeys),
                                      [&](std::string_view name) { return raw == name; });
      if (known != std::end(knownKeys)) {
        key = *known;
      } else {
        check(field.unescaped_key().get(key), "an object");
      }
      od::value fieldValue = field.value();
      if (key == "value") {
        point.value = readDouble(fieldValue), hasValue = true;
      } else if (key == "day") {
        point.day = readView(fieldValue), hasDay = true;
      } else if (key == "subject") {
        point.subject = readView(fieldValue), hasSubject = true;
      } else if (key == "metric") {
        point.metric = readEnum<Metric>(fieldValue), hasMetric = true;
      } else if (key == "breakdown") {
        point.breakdown = readOptionalView(fieldValue);
      } else if (key == "event") {
        point.event = readOptionalView(fieldValue);
      }
    }
  } catch (const DecodeError& error) {
    rethrowWithinKey(error, key);
  }
  if (!hasDay) failMissing("day");
  if (!hasSubject) failMissing("subject");
  if (!hasMetric) failMissing("metric");
  if (!hasValue) failMissing("value");
  return point;
}

// The end of an array element whose successor (or the array's closing bracket) starts at
// `next`: back over white space and the comma between them.
inline const char* elementEnd(const char* next) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (isSpace(next[-1])) --next;
  if (next[-1] == ',') --next;
  while (isSpace(next[-1])) --next;
  return next;
}

// Reads a data.json array with `parser`, as `readPoints` (record_json.h) says.
inline void readPointsWith(od::parser& parser, const JsonText& text,
                           const std::function<void(std::size_t count)>& start,
                           const std::function<void(const PointFields&)>& visit) {
  readDocument(parser, text, [&](od::value& root) {
    od::array array;
    check(root.get_array().get(array), root, "an array");
    if (start) {
      // Costs a quick extra pass, and saves growing the caller's list while it is filled.
      std::size_t count = 0;
      check(array.count_elements().get(count), "an array");
      start(count);
    }
    // A point's own text ends where the next one begins, so each is handed on one step late;
    // the last one ends at the array's closing bracket, the last byte of a valid document.
    std::optional<PointFields> pending;
    readElements(array, [&](od::value& element) {
      const char* begin = element.raw_json_token().data();
      if (pending) {
        pending->json = {pending->json.data(), elementEnd(begin)};
        visit(*pending);
      }
      pending = readPointFields(element);
      pending->json = {begin, 0};
    });
    if (pending) {
      const std::string_view bytes = text.bytes();
      const char* close = bytes.data() + bytes.find_last_not_of(" \t\r\n");
      pending->json = {pending->json.data(), std::max(elementEnd(close), pending->json.data())};
      visit(*pending);
    }
    return true;
  });
}

}  // namespace QUILLMAR_READING_KERNEL
}  // namespace quillmar::reading

// The copy built for x86-64-v3 processors, which must be asked whether it runs here first.
namespace quillmar::x86_64_v3 {

bool runsHere();
void readPoints(const JsonText& text, JsonReader& reader,
                const std::function<void(std::size_t count)>& start,
                const std::function<void(const PointFields&)>& visit);

}  // namespace quillmar::x86_64_v3

#pragma once

// The reader of data.json's points, the one JSON reader whose speed matters (the file holds
// many thousands of points). Compiled into the baseline build of the kit (record_json.cpp) and
// a second time for x86-64-v3 processors (point_reading_x86_64_v3.cpp), each copy in the
// namespace of its build (see json_reading.h); `readPoints` picks the copy at run time. For
// those two files only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "kit/workspace/json_reading.h"
#include "kit/workspace/record_json.h"

namespace quillmar::reading {
inline namespace QUILLMAR_READING_KERNEL {

// The keys of a point. A key is recognised from its text as it stands in the file, which
// costs a byte compared and a few more checked, instead of unescaping it.
enum class PointKey { value, day, subject, metric, breakdown, event, other };

// Whether the text at `raw` starts with `prefix`. The document's padding makes reading a few
// bytes past a short key safe.
template <std::size_t N>
bool startsWith(const char* raw, const char (&prefix)[N]) {
  return std::memcmp(raw, prefix, N - 1) == 0;
}

// The key whose text starts at `raw` (just after its opening quote), when it is written
// without escapes; `other` for anything else.
inline PointKey pointKey(const char* raw) {
  switch (raw[0]) {
    case 'v': return startsWith(raw, "value\"") ? PointKey::value : PointKey::other;
    case 'd': return startsWith(raw, "day\"") ? PointKey::day : PointKey::other;
    case 's': return startsWith(raw, "subject\"") ? PointKey::subject : PointKey::other;
    case 'm': return startsWith(raw, "metric\"") ? PointKey::metric : PointKey::other;
    case 'b': return startsWith(raw, "breakdown\"") ? PointKey::breakdown : PointKey::other;
    case 'e': return startsWith(raw, "event\"") ? PointKey::event : PointKey::other;
    default: return PointKey::other;
  }
}

// The key named `name` once unescaped, for the rare key written with escapes.
inline PointKey pointKey(std::string_view name) {
  static constexpr std::pair<std::string_view, PointKey> keys[] = {
      {"value", PointKey::value},         {"day", PointKey::day},
      {"subject", PointKey::subject},     {"metric", PointKey::metric},
      {"breakdown", PointKey::breakdown}, {"event", PointKey::event}};
  for (const auto& [text, key] : keys) {
    if (text == name) return key;
  }
  return PointKey::other;
}

inline std::string_view keyName(PointKey key) {
  static constexpr std::string_view names[] = {"value",     "day",   "subject", "metric",
                                               "breakdown", "event", ""};
  return names[int(key)];
}

// Whether `text`, which lies inside a padded document, holds a backslash. Eight bytes at a
// time: the strings of a point are short, and reading past the last one lands in the document
// or its padding.
inline bool holdsBackslash(std::string_view text) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  for (std::size_t at = 0; at < text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    word ^= ones * std::uint64_t('\\');
    // The high bit of each byte that is now zero (a wrong one may follow a right one, which
    // is found first; none stands before one). Bytes past the end are masked off.
    std::uint64_t found = (word - ones) & ~word & highs;
    if (const std::size_t left = text.size() - at; left < 8)
      found &= (std::uint64_t(1) << (8 * left)) - 1;
    if (found != 0) return true;
  }
  return false;
}

// A string value's text taken in place from the document when it holds no escape: the parser
// has checked the whole document's UTF-8 and refused raw control characters in strings, so
// such bytes are the text. Nothing for escaped strings and other values, which the caller then
// reads the usual way. The value is left unread.
inline std::optional<std::string_view> plainText(od::value& value) {
  std::string_view token = value.raw_json_token();
  // A string token runs from its quote to the next token, spaces included.
  while (token.size() > 1 && token.back() != '"') token.remove_suffix(1);
  if (token.size() < 2 || token.front() != '"') return std::nullopt;
  const std::string_view text = token.substr(1, token.size() - 2);
  if (holdsBackslash(text)) return std::nullopt;
  return text;
}

inline std::string_view readText(od::value& value) {
  if (const auto text = plainText(value)) return *text;
  return readView(value);
}

inline std::optional<std::string_view> readOptionalText(od::value& value) {
  if (const auto text = plainText(value)) return *text;
  return readOptionalView(value);
}

// data.json holds many thousands of points, so this reader is written out by hand: one pass
// over the fields, each value read in place.
inline void readPointFields(od::value& value, PointFields& point) {
  od::object object;
  check(value.get_object().get(object), value, "an object");
  point = PointFields();
  bool hasDay = false, hasSubject = false, hasMetric = false, hasValue = false;
  PointKey key = PointKey::other;
  try {
    for (auto field : object) {
      od::raw_json_string raw;
      check(field.key().get(raw), "an object");
      key = pointKey(raw.raw());
      if (key == PointKey::other) {
        std::string_view name;
        check(field.unescaped_key().get(name), "an object");
        key = pointKey(name);
      }
      od::value fieldValue = field.value();
      switch (key) {
        case PointKey::value: point.value = readDouble(fieldValue), hasValue = true; break;
        case PointKey::day: point.day = readText(fieldValue), hasDay = true; break;
        case PointKey::subject: point.subject = readText(fieldValue), hasSubject = true; break;
        case PointKey::metric: {
          const std::string_view name = readText(fieldValue);
          const auto metric = enumFromName<Metric>(name);
          if (!metric) failUnknownValue(name);
          point.metric = *metric, hasMetric = true;
          break;
        }
        case PointKey::breakdown: point.breakdown = readOptionalText(fieldValue); break;
        case PointKey::event: point.event = readOptionalText(fieldValue); break;
        case PointKey::other: break;
      }
    }
  } catch (const DecodeError& error) {
    rethrowWithinKey(error, keyName(key));
  }
  if (!hasDay) failMissing("day");
  if (!hasSubject) failMissing("subject");
  if (!hasMetric) failMissing("metric");
  if (!hasValue) failMissing("value");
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
    // Two points in turn: the one being read, and the one before it, not yet handed on.
    PointFields points[2];
    PointFields* pending = nullptr;
    readElements(array, [&](od::value& element) {
      const char* begin = element.raw_json_token().data();
      if (pending) {
        pending->json = {pending->json.data(), elementEnd(begin)};
        visit(*pending);
      }
      pending = pending == &points[0] ? &points[1] : &points[0];
      readPointFields(element, *pending);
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

#pragma once

// The JSON form of the workspace records, data points and the snapshot: what workspace.json,
// data.json and the phone snapshot hold.
//
// Writing is compact with the keys of every object in ascending order; optional fields that
// are absent are left out; dates are "YYYY-MM-DDTHH:MM:SSZ"; UUIDs upper case.
//
// Reading is strict: a missing key, a null or a wrongly typed value for a required field, an
// unknown enumeration case, a malformed URL, date or UUID fails the whole read with a
// DecodeError naming the key path (e.g. "sites[2].colorIndex"). A missing key or null reads as
// absent for an optional field. Keys that are not fields are ignored.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/data_point.h"
#include "kit/workspace/json_text.h"
#include "kit/workspace/json_writer.h"
#include "kit/workspace/snapshot.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

class DecodeError : public std::runtime_error {
 public:
  // `problem` completes a sentence about the value at `path`: "is missing", "should be a string".
  DecodeError(std::string path, std::string problem);

  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }

  // The same problem seen from the enclosing value: `key` or `[index]` goes in front of the path.
  DecodeError withinKey(std::string_view key) const;
  DecodeError withinIndex(std::size_t index) const;

 private:
  std::string path_;
  std::string problem_;
};

// A data point as read from data.json, its texts pointing into the document being read. Lets
// the store filter and rewrite a large file without copying every string.
struct PointFields {
  std::string_view day;
  std::string_view subject;
  Metric metric = Metric::users;
  std::optional<std::string_view> breakdown;
  std::optional<std::string_view> event;
  double value = 0;

  static PointFields of(const DataPoint& point);
  DataPoint toPoint() const;
};

void write(JsonWriter& writer, const Settings& settings);
void write(JsonWriter& writer, const Site& site);
void write(JsonWriter& writer, const StoreApp& app);
void write(JsonWriter& writer, const SocialAccount& account);
void write(JsonWriter& writer, const Widget& widget);
void write(JsonWriter& writer, const Dashboard& dashboard);
void write(JsonWriter& writer, const AgentAction& action);
void write(JsonWriter& writer, const Workspace& workspace);
void write(JsonWriter& writer, const Snapshot& snapshot);
void write(JsonWriter& writer, const PointFields& point);
void write(JsonWriter& writer, const DataPoint& point);

template <typename T>
void write(JsonWriter& writer, const std::vector<T>& list) {
  writer.beginArray();
  for (const T& item : list) write(writer, item);
  writer.endArray();
}

// The compact JSON text of a record or a list of records. Throws EncodeError.
template <typename T>
std::string encodeJSON(const T& value) {
  std::string out;
  JsonWriter writer(out);
  write(writer, value);
  return out;
}

// Reads records from JSON text, keeping its parser's buffers from one document to the next so
// that reading a large file again costs no new memory. Not thread-safe: one reader per thread.
class JsonReader {
 public:
  JsonReader();
  ~JsonReader();
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  Workspace workspace(const JsonText& text);
  Snapshot snapshot(const JsonText& text);
  std::vector<DataPoint> points(const JsonText& text);
  // Reads a data.json array, handing each point to `visit` in order. The views are valid only
  // during the call. The whole document is checked: an error may come after some visits.
  void forEachPoint(const JsonText& text, const std::function<void(const PointFields&)>& visit);

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

// One-off reads, each with a reader of its own.
Workspace decodeWorkspace(const JsonText& text);
Snapshot decodeSnapshot(const JsonText& text);
std::vector<DataPoint> decodePoints(const JsonText& text);
void forEachPoint(const JsonText& text, const std::function<void(const PointFields&)>& visit);

}  // namespace quillmar

namespace quillmar {

// The encoder everything that writes records as JSON shares, so that the store's files, the
// agent server's answers and the phone snapshot have one form.
struct RecordEncoder {
  template <typename T>
  std::string encode(const T& value) const {
    return encodeJSON(value);
  }
};

}  // namespace quillmar

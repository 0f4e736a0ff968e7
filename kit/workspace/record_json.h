#pragma once

// The JSON form of the workspace records, data points and the snapshot: what workspace.json,
// data.json and the phone snapshot hold. Everything the program writes as JSON from these
// records goes through `encodeJSON`, so the store's files, the agent server's answers and the
// phone snapshot have one form.
//
// Writing is compact with the keys of every object in ascending order; optional fields that
// are absent are left out; dates are "YYYY-MM-DDTHH:MM:SSZ"; UUIDs upper case. Throws
// EncodeError for a value JSON cannot hold.
//
// Reading is strict: a missing key, a null or a wrongly typed value for a required field, an
// unknown enumeration case, a malformed URL, date or UUID fails the whole read with a
// DecodeError naming the key path (e.g. "sites[2].colorIndex"). A missing key or null reads as
// absent for an optional field. Keys that are not fields are ignored. Each read takes the
// JsonReader to parse with, or makes one of its own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/data_point.h"
#include "kit/workspace/decode_error.h"
#include "kit/workspace/json_reader.h"
#include "kit/workspace/json_text.h"
#include "kit/workspace/json_writer.h"
#include "kit/workspace/snapshot.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

// A data point as read from data.json, its texts pointing into the document being read. Lets
// the store filter and rewrite a large file without copying every string.
struct PointFields {
  std::string_view day;
  std::string_view subject;
  Metric metric = Metric::users;
  std::optional<std::string_view> breakdown;
  std::optional<std::string_view> event;
  double value = 0;
  // The point's object as it stands in the document (empty for a point not read from one).
  std::string_view json;

  static PointFields of(const DataPoint& point);
  DataPoint toPoint() const;
};

// A text as one element of a list of texts (subjects, event keys).
void write(JsonWriter& writer, const std::string& text);
void write(JsonWriter& writer, const Settings& settings);
void write(JsonWriter& writer, const Site& site);
void write(JsonWriter& writer, const StoreApp& app);
void write(JsonWriter& writer, const SocialAccount& account);
void write(JsonWriter& writer, const Widget& widget);
void write(JsonWriter& writer, const Dashboard& dashboard);
void write(JsonWriter& writer, const AgentAction& action);
void write(JsonWriter& writer, const Note& note);
void write(JsonWriter& writer, const TopSlice& slice);
void write(JsonWriter& writer, const SiteTopOrigins& origins);
void write(JsonWriter& writer, const Workspace& workspace);
void write(JsonWriter& writer, const AppProceedsDays::Day& day);
void write(JsonWriter& writer, const AppProceedsDays& app);
void write(JsonWriter& writer, const SnapshotProceeds& proceeds);
void write(JsonWriter& writer, const CustomerReview& review);
void write(JsonWriter& writer, const NewestReviews& reviews);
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

Workspace decodeWorkspace(const JsonText& text, JsonReader& reader);
Workspace decodeWorkspace(const JsonText& text);
Snapshot decodeSnapshot(const JsonText& text, JsonReader& reader);
Snapshot decodeSnapshot(const JsonText& text);
std::vector<DataPoint> decodePoints(const JsonText& text);

// Reads a data.json array in one pass: `start` learns the number of points first (when given),
// then `visit` gets each point in order. The views are valid only during the call. The whole
// document is checked: an error may come after some visits.
void readPoints(const JsonText& text, JsonReader& reader,
                const std::function<void(std::size_t count)>& start,
                const std::function<void(const PointFields&)>& visit);

// The builds of the point reader: the baseline one, and one for x86-64-v3 processors (AVX2
// and the rest, with PCLMUL), which `readPoints` uses when this processor has what it needs.
enum class ReadingKernel { baseline, x86_64_v3 };
ReadingKernel bestReadingKernel();
// `readPoints` with the given build, which must run on this processor.
void readPoints(const JsonText& text, JsonReader& reader,
                const std::function<void(std::size_t count)>& start,
                const std::function<void(const PointFields&)>& visit, ReadingKernel kernel);

}  // namespace quillmar

// libFuzzer target: reading data.json. Any bytes must give a point list or a DecodeError,
// never a crash, a hang or a read outside the text. The ways of reading (the whole list, the
// compact table the agent server keeps, and one point at a time as the store filters and
// rewrites the file) must agree; the points' own texts, which a merge copies as they stand,
// must read back as the same list; and a list that reads must write back to text that reads
// as the same list, so that the next merge cannot fail or change a stored number. Built and
// run by fuzz/run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "kit/workspace/point_table.h"
#include "kit/workspace/record_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillmar;
  static JsonReader reader;  // kept warm between inputs, as the store keeps its reader
  const JsonText text = JsonText::copy({reinterpret_cast<const char*>(data), size});

  std::vector<DataPoint> points;
  bool read = true;
  try {
    points = decodePoints(text);
  } catch (const DecodeError&) {
    read = false;
  }
  std::vector<DataPoint> visited;
  std::string copied = "[";
  try {
    readPoints(text, reader, nullptr, [&](const PointFields& point) {
      visited.push_back(point.toPoint());
      if (copied.size() > 1) copied.push_back(',');
      copied.append(point.json);
    });
    if (!read || visited != points) std::abort();
  } catch (const DecodeError&) {
    if (read) std::abort();
  }
  try {
    const std::vector<DataPoint> table = PointTable::read(text, reader).points();
    if (!read || table != points) std::abort();
  } catch (const DecodeError&) {
    if (read) std::abort();
  }
  if (!read) return 0;

  copied.push_back(']');
  if (decodePoints(JsonText::copy(copied)) != points) std::abort();
  const std::string written = encodeJSON(points);  // an EncodeError here stops the fuzzer
  if (PointTable::read(JsonText::copy(written), reader).points() != points) std::abort();
  return 0;
}

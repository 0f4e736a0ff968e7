// libFuzzer target: reading the point index, a file in the cache folder that any process, a
// crash or a person may have left in any state. Any bytes must give a table or a DecodeError,
// never a crash, a hang or a read outside the image. The input is tried as it stands (which
// almost always fails the checksum) and resealed with a fresh checksum and the data digest its
// header names, which lets the fuzzer reach everything behind those checks. A table that reads
// must be exactly one a read of JSON makes: its image written again is the input byte for byte,
// and its points written as data.json read back as the same table; its spans lie inside the
// data, one after another. Built and run by fuzz/run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/workspace/point_index.h"
#include "kit/workspace/record_json.h"

namespace {

using namespace quillmar;

// The digest the image's header names, so that the image is taken for that data.json.
DataDigest namedDigest(const std::string& image) {
  DataDigest data;
  if (image.size() >= 56) {
    std::memcpy(&data.length, image.data() + 32, 8);
    std::memcpy(&data.low, image.data() + 40, 8);
    std::memcpy(&data.high, image.data() + 48, 8);
  }
  return data;
}

bool sameTable(const PointTable& a, const PointTable& b) {
  if (a.size() != b.size() || a.textCount() != b.textCount()) return false;
  if (a.size() != 0 &&
      std::memcmp(a.rows().data(), b.rows().data(), a.size() * sizeof(PointTable::Row)) != 0)
    return false;
  for (std::uint32_t i = 0; i < a.textCount(); ++i) {
    if (a.text(i) != b.text(i)) return false;
  }
  return true;
}

void check(const std::string& image) {
  static JsonReader reader;
  const DataDigest data = namedDigest(image);
  IndexedPoints points;
  try {
    points = PointIndex::decode(image, data);
  } catch (const DecodeError&) {
    return;
  }
  const PointTable& table = points.table;
  if (PointIndex::encode(table, points.spans, data) != image) std::abort();
  if (points.spans.size() != table.size()) std::abort();
  for (std::size_t i = 0; i < points.spans.size(); ++i) {
    const PointSpan span = points.spans[i];
    if (span.begin >= span.end || span.end > data.length) std::abort();
    if (i > 0 && span.begin < points.spans[i - 1].end) std::abort();
  }
  // Every accessor must hold up, and the JSON of the points must read as the same table.
  const std::string json = encodeJSON(table.points());  // an EncodeError here stops the fuzzer
  if (!sameTable(PointTable::read(JsonText::copy(json), reader), table)) std::abort();
  for (const PointTable::Row& row : table.rows()) {
    if (table.find(table.subject(row)) != row.subject) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string image(reinterpret_cast<const char*>(data), size);
  check(image);
  PointIndex::reseal(image);
  check(image);
  return 0;
}

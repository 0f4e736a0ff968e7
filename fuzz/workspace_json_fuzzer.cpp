// libFuzzer target: reading workspace.json and the phone snapshot, which other processes and
// people may have written. Any bytes must give a record or a DecodeError, never a crash, a
// hang or a read outside the text; and a record that reads must write back to text that reads
// as the same record, so that the next update of the store cannot fail or lose a field. The
// reader is kept from one input to the next, as the store keeps its own. Built and run by
// fuzz/run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/workspace/record_json.h"

namespace {

using namespace quillmar;

// Reads `text` as a T with `read`; when it reads, checks that its written form reads the same.
template <typename T, typename Read>
void roundTrip(const JsonText& text, Read read) {
  T value;
  try {
    value = read(text);
  } catch (const DecodeError&) {
    return;
  }
  const std::string written = encodeJSON(value);  // an EncodeError here stops the fuzzer
  if (read(JsonText::copy(written)) != value) std::abort();
  if (encodeJSON(read(JsonText::copy(written))) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static JsonReader reader;
  const JsonText text = JsonText::copy({reinterpret_cast<const char*>(data), size});
  roundTrip<Workspace>(text, [](const JsonText& t) { return decodeWorkspace(t, reader); });
  roundTrip<Snapshot>(text, [](const JsonText& t) { return decodeSnapshot(t); });
  return 0;
}

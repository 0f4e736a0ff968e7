// libFuzzer target: gunzip on any bytes must return or throw DecompressionError, never crash,
// hang or read outside the input. Built and run by fuzz/run.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/sources/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    // A small limit keeps the fuzzer's memory bounded while still reaching the limit's path.
    quillmar::gunzip({reinterpret_cast<const char*>(data), size}, std::size_t{16} << 20);
  } catch (const quillmar::DecompressionError&) {
  }
  return 0;
}

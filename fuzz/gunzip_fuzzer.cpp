// libFuzzer target: gunzip on any bytes must return or throw DecompressionError, never crash,
// hang or read outside the input. Built and run by fuzz/run.
//
// Inputs starting with an even byte go in as they are, so the fuzzer works on headers; the
// others get a plain gzip header and an 8-byte trailer around the rest, so it also reaches the
// inflate loop with arbitrary DEFLATE streams (several members, cut streams, the size limit).

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/sources/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[0] & 1)) {
    input =
        std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10) + input.substr(1) + std::string(8, '\0');
  }
  try {
    // A small limit keeps each run short and the memory bounded while still reaching the
    // limit's path: a few bytes of DEFLATE can ask for megabytes.
    quillmar::gunzip(input, std::size_t{64} << 10);
  } catch (const quillmar::DecompressionError&) {
  }
  return 0;
}

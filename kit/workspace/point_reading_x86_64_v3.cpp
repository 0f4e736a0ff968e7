// The point reader built for x86-64-v3 processors (AVX2, BMI, LZCNT, with PCLMUL, which
// simdjson's AVX2 kind needs too): compiled with those instructions allowed (kit/CMakeLists.txt
// sets the flags and QUILLMAR_READING_KERNEL for this file alone), and called only after
// `runsHere` said yes. Everything it reads with is inlined into `readPoints` or lives in the
// namespace of this build, so no code with those instructions can stand in for baseline code;
// the build checks that the object file defines nothing else (cmake/check_kernel_symbols.cmake).

#include "kit/workspace/point_reading.h"

#ifdef QUILLMAR_READING_KERNEL
#include <cpuid.h>
#endif

namespace quillmar {

#ifdef QUILLMAR_READING_KERNEL

// This build's own On-Demand parser, made on the first read with it.
struct JsonReader::FastParser {
  reading::od::parser parser;
};

void JsonReader::FastParserDeleter::operator()(FastParser* parser) const {
  delete parser;
}

namespace x86_64_v3 {

bool runsHere() {
  // What x86-64-v3 adds and the compilers' feature tests name (they also check that the
  // system saves the AVX registers), then the rest straight from CPUID.
  __builtin_cpu_init();
  const bool named = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                     __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma") &&
                     __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("sse4.2") &&
                     __builtin_cpu_supports("pclmul");
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!named || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool movbe = ecx & (1u << 22), f16c = ecx & (1u << 29);
  if (!__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx)) return false;
  const bool lzcnt = ecx & (1u << 5);
  return movbe && f16c && lzcnt;
}

[[gnu::flatten]] void readPoints(const JsonText& text, JsonReader& reader,
                                 const std::function<void(std::size_t count)>& start,
                                 const std::function<void(const PointFields&)>& visit) {
  auto& parser = reader.fastParser();
  if (!parser) parser.reset(new JsonReader::FastParser);
  reading::readPointsWith(parser->parser, text, start, visit);
}

}  // namespace x86_64_v3

#else

// A build for other processors has the baseline reader alone.
void JsonReader::FastParserDeleter::operator()(FastParser*) const {}

namespace x86_64_v3 {

bool runsHere() {
  return false;
}

void readPoints(const JsonText&, JsonReader&, const std::function<void(std::size_t)>&,
                const std::function<void(const PointFields&)>&) {}

}  // namespace x86_64_v3

#endif

}  // namespace quillmar

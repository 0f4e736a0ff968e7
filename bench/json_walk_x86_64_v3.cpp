// The walk built for x86-64-v3 processors (bench/CMakeLists.txt sets the flags for this file
// alone), where simdjson's On-Demand code is its AVX2 kind; called only where the point reader
// takes its x86-64-v3 build.

#define QUILLMAR_WALK_NAME walkX86_64_v3
#include "bench/json_walk.cpp"

#pragma once

// The floor of reading data.json: what any reader of it with simdjson On-Demand must at least
// do, visiting every value of every point and keeping nothing. Built twice, as the point reader
// is: for any x86-64 processor and for x86-64-v3 ones (json_walk_x86_64_v3.cpp); `walk` takes
// the build the point reader takes on this processor.

#include <cstddef>
#include <string_view>

namespace quillmar::bench {

// The sum of the numbers and the lengths of the strings of `bytes`, a padded JSON array of
// objects `capacity` bytes long. Throws std::runtime_error for a malformed document.
double walk(std::string_view bytes, std::size_t capacity);

double walkBaseline(std::string_view bytes, std::size_t capacity);
double walkX86_64_v3(std::string_view bytes, std::size_t capacity);

}  // namespace quillmar::bench

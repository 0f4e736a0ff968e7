// The walk, built for any x86-64 processor; json_walk_x86_64_v3.cpp builds the same text
// again, for x86-64-v3 processors, under another name.

#include "bench/json_walk.h"

#include <stdexcept>

#include <simdjson.h>

#ifndef QUILLMAR_WALK_NAME
#define QUILLMAR_WALK_NAME walkBaseline
#define QUILLMAR_WALK_DISPATCH 1
#include "kit/workspace/record_json.h"
#endif

namespace quillmar::bench {
namespace {

namespace od = simdjson::ondemand;

void check(simdjson::error_code error) {
  if (error) throw std::runtime_error(simdjson::error_message(error));
}

}  // namespace

double QUILLMAR_WALK_NAME(std::string_view bytes, std::size_t capacity) {
  // Kept from walk to walk, as the store keeps its reader's.
  static thread_local od::parser parser;
  od::document document;
  check(parser.iterate(bytes.data(), bytes.size(), capacity).get(document));
  double sum = 0;
  std::size_t length = 0;
  // Every failure is an error code, not a simdjson exception, whose out-of-line code the two
  // builds would share.
  od::array array;
  check(document.get_array().get(array));
  for (auto item : array) {
    od::object object;
    check(item.get_object().get(object));
    for (auto entry : object) {
      od::field field;
      check(std::move(entry).get(field));
      std::string_view key;
      check(field.unescaped_key().get(key));
      od::value value = field.value();
      od::json_type type{};
      check(value.type().get(type));
      if (type == od::json_type::number) {
        double number = 0;
        check(value.get_double().get(number));
        sum += number;
      } else {
        std::string_view string;
        check(value.get_string().get(string));
        length += string.size();
      }
    }
  }
  return sum + double(length);
}

#ifdef QUILLMAR_WALK_DISPATCH
double walk(std::string_view bytes, std::size_t capacity) {
  return bestReadingKernel() == ReadingKernel::x86_64_v3 ? walkX86_64_v3(bytes, capacity)
                                                         : walkBaseline(bytes, capacity);
}
#endif

}  // namespace quillmar::bench

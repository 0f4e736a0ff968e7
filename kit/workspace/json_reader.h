#pragma once

// A JSON parser kept from one document to the next, so that reading a large file again costs
// no new memory. The record readers (record_json.h, point_table.h) take one; what it can read
// is theirs to say, and its workings are in json_reading.h, for those readers only.
//
// Not thread-safe: one reader per thread at a time.

#include <memory>

namespace quillmar {

class JsonReader {
 public:
  struct Parser;  // defined in json_reading.h

  JsonReader();
  ~JsonReader();
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  Parser& parser() { return *parser_; }

 private:
  std::unique_ptr<Parser> parser_;
};

}  // namespace quillmar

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
  // The parser of the point reader built for x86-64-v3 processors (point_reading.h), made on
  // its first read.
  struct FastParser;
  struct FastParserDeleter {
    void operator()(FastParser* parser) const;
  };

  JsonReader();
  ~JsonReader();
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  Parser& parser() { return *parser_; }
  std::unique_ptr<FastParser, FastParserDeleter>& fastParser() { return fast_; }

 private:
  std::unique_ptr<Parser> parser_;
  std::unique_ptr<FastParser, FastParserDeleter> fast_;
};

}  // namespace quillmar

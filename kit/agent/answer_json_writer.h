#pragma once

// An agent's answer as compact JSON text written straight into a string, byte for byte as
// nlohmann::json's dump() writes the same values (the protocol's serializer, whose number forms
// differ from those of the workspace files' JsonWriter): no spaces; strings with their UTF-8 kept
// as it is, `"` and `\` and the control characters escaped as dump() escapes them (\n, \u001f);
// integers and doubles in dump()'s forms. It is what lets an answer go out without first being
// built as a JSON tree.
//
// Commas come by themselves. An object's keys go out in the order they are written: write them
// in ascending byte order, the order a nlohmann::json object keeps. A value; not shared between
// threads. The string written to must outlive the writer.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillmar {

class AnswerJSONWriter {
 public:
  explicit AnswerJSONWriter(std::string& out) : out_(&out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // The key of the object member whose value comes next.
  AnswerJSONWriter& key(std::string_view name);

  // Throws what dump() throws for text that is not valid UTF-8 (nlohmann::json::type_error).
  void string(std::string_view text);
  // A stored number as agents read it (json_number.h): 412 for 412.0; null when not finite.
  void number(double value);
  void integer(std::int64_t value);
  void unsignedInteger(std::uint64_t value);
  void boolean(bool value);
  void null();
  // A value built as a tree, for the small parts of an answer; invalid UTF-8 becomes U+FFFD.
  void value(const nlohmann::json& value);
  // A value already written as compact JSON text.
  void raw(std::string_view json);

  // Forgets where in which container it was: the next value is the first thing written.
  void restart();

 private:
  // The comma before a value or key that is not the first of its container.
  void separate();
  void open(char bracket);
  void close(char bracket);
  void escaped(std::string_view text);

  std::string* out_;
  // Bit n: the container at depth n + 1 holds something already.
  std::uint64_t filled_ = 0;
  int depth_ = 0;
  bool afterKey_ = false;
};

}  // namespace quillmar

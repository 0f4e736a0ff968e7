// The writer makes the bytes nlohmann::json's dump() makes of the same values, and refuses
// invalid UTF-8 with dump()'s own error.

#include "kit/agent/answer_json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/agent/json_number.h"
#include "support/failure_text.h"

namespace quillmar {
namespace {

using nlohmann::json;

std::string written(std::string_view text) {
  std::string out;
  AnswerJSONWriter(out).string(text);
  return out;
}

TEST(AnswerJSONWriter, StringsAreEscapedAsDumpEscapesThem) {
  std::string everyASCII;
  for (int c = 0; c < 0x80; ++c) everyASCII.push_back(char(c));
  for (const std::string& text :
       {std::string(), std::string("plain"), everyASCII, std::string("\u00e9\u20ac\U0001F600"),
        std::string(
            "\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf")}) {
    EXPECT_EQ(written(text), json(text).dump()) << json(text).dump();
  }
}

TEST(AnswerJSONWriter, InvalidUTF8FailsAsDumpFails) {
  for (const std::string text :
       {"\x80", "a\xff", "\xc0\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xf0\x8f\xbf\xbf",
        "\xf4\x90\x80\x80", "\xf5\x80", "ab\xe2\x82", "\xe2\x28\xa1", "\xf0\x90\x80"}) {
    const std::string expected = testing::failureText([&] { (void)json(text).dump(); });
    ASSERT_NE(expected, "(no failure)")
        << json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    EXPECT_EQ(testing::failureText([&] { written(text); }), expected);
  }
}

TEST(AnswerJSONWriter, NumbersTakeTheFormsOfStoredNumbers) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (const double value : {0.0, -0.0, 412.0, -3.0, 0.5, 0.1 + 0.2, 1e16, 9007199254740991.0,
                             9007199254740992.0, -1e-7, 1e300, 5e-324, std::nan(""), infinity}) {
    std::string out;
    AnswerJSONWriter(out).number(value);
    EXPECT_EQ(out, jsonNumber(value).dump()) << value;
  }
}

TEST(AnswerJSONWriter, ContainersGetTheirCommas) {
  const json tree = {{"a", json::array({1, json::object(), json::array(), "x", nullptr, true})},
                     {"b", {{"c", false}, {"d", json::array({json::array({-2})})}}},
                     {"e", json::object()}};
  std::string out;
  AnswerJSONWriter writer(out);
  writer.beginObject();
  writer.key("a").beginArray();
  writer.integer(1);
  writer.beginObject();
  writer.endObject();
  writer.beginArray();
  writer.endArray();
  writer.string("x");
  writer.null();
  writer.boolean(true);
  writer.endArray();
  writer.key("b").raw(R"({"c":false,"d":[[-2]]})");
  writer.key("e").value(json::object());
  writer.endObject();
  EXPECT_EQ(out, tree.dump());
}

}  // namespace
}  // namespace quillmar

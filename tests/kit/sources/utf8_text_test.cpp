#include "kit/sources/utf8_text.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(Utf8Text, ReplacesEachIllFormedSequenceOnce) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain\ttext\n", "plain\ttext\n"},
      {"caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x93\x88", "caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x93\x88"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xC3", "\uFFFD"},  // cut at the end
      {"\xE2\x80"
       "x",
       "\uFFFD"
       "x"},                                   // one replacement for the whole broken sequence
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong "/"
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(utf8Text(bytes), text) << ::testing::PrintToString(bytes);
  }
}

TEST(Utf8Text, ValidTextIsHandedBackWithoutACopy) {
  std::string body(std::size_t{1} << 20, 'a');
  const char* bytes = body.data();
  const std::string text = utf8Text(std::move(body));
  EXPECT_EQ(static_cast<const void*>(text.data()), static_cast<const void*>(bytes));
  EXPECT_EQ(text.size(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace quillmar

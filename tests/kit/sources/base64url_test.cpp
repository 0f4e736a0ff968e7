#include "kit/sources/base64url.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(Base64url, EncodesWithTheUrlAlphabetAndNoPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {"fooba", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF\xBF", "-_-_"},  // "+/+/" in the standard alphabet
      {std::string("\0\0", 2), "AAA"},
      {R"({"alg":"ES256"})", "eyJhbGciOiJFUzI1NiJ9"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64url(bytes), text) << text;
}

}  // namespace
}  // namespace quillmar

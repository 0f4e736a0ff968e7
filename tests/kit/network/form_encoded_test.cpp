#include "kit/network/form_encoded.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(FormEncoded, EncodesEverythingOutsideTheUnreservedSet) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const std::vector<std::pair<Pairs, std::string>> cases{
      {{}, ""},
      {{{"grant_type", "refresh_token"}}, "grant_type=refresh_token"},
      {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
      {{{"unreserved", "AZaz09-._~"}}, "unreserved=AZaz09-._~"},
      {{{"token", "1//0g+ab/c=="}}, "token=1%2F%2F0g%2Bab%2Fc%3D%3D"},
      {{{"text", "a b&c=d?e#f%g"}}, "text=a%20b%26c%3Dd%3Fe%23f%25g"},
      {{{"redirect_uri", "http://127.0.0.1:53682/"}},
       "redirect_uri=http%3A%2F%2F127.0.0.1%3A53682%2F"},
      {{{"name", "équipe ✓"}}, "name=%C3%A9quipe%20%E2%9C%93"},
      {{{"a+b", ""}}, "a%2Bb="},
  };
  for (const auto& [pairs, body] : cases) EXPECT_EQ(formEncoded(pairs), body);
}

TEST(FormEncoded, OneComponentCannotAddAPairOrEndTheQuery) {
  EXPECT_EQ(percentEncoded(""), "");
  EXPECT_EQ(percentEncoded("123&country=de#x"), "123%26country%3Dde%23x");
  EXPECT_EQ(percentEncoded("AZaz09-._~"), "AZaz09-._~");
}

}  // namespace
}  // namespace quillmar

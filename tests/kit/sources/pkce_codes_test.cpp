#include "kit/sources/pkce_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace quillmar {
namespace {

bool onlyBase64url(const std::string& text) {
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

TEST(PkceCodes, LengthsAndAlphabetOfEachValue) {
  const PkceCodes codes = PkceCodes::make();
  EXPECT_EQ(codes.verifier.size(), 86u);
  EXPECT_EQ(codes.challenge.size(), 43u);
  EXPECT_EQ(codes.state.size(), 32u);
  for (const std::string& text : {codes.verifier, codes.challenge, codes.state}) {
    EXPECT_TRUE(onlyBase64url(text)) << text;
  }
}

TEST(PkceCodes, TheChallengeIsTheS256OfTheVerifier) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(PkceCodes::challengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const PkceCodes codes = PkceCodes::make();
  EXPECT_EQ(codes.challenge, PkceCodes::challengeFor(codes.verifier));
}

TEST(PkceCodes, EveryAttemptHasItsOwnValues) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const PkceCodes codes = PkceCodes::make();
    EXPECT_TRUE(seen.insert(codes.verifier).second);
    EXPECT_TRUE(seen.insert(codes.state).second);
  }
}

}  // namespace
}  // namespace quillmar

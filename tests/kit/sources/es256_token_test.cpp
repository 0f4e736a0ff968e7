#include "kit/sources/es256_token.h"

#include <gtest/gtest.h>

#include "support/token_check.h"

namespace quillmar {
namespace {

using namespace std::chrono_literals;

TEST(ES256Token, CarriesTheHeaderAndClaimsAndVerifiesWithThePublicKey) {
  const testing::TestKeyPair pair = testing::makeKeyPair();
  const P256SigningKey key = P256SigningKey::fromPEM(pair.privatePEM);
  const TokenClaims claims{.keyID = "2X9R4HXF34",
                           .issuer = "57246542-96fe-1a63-e053-0824d011072a",
                           .audience = "appstoreconnect-v1",
                           .issuedAt = Timestamp(1709251200s),
                           .lifetime = 1200s};
  const std::string token = es256Token(claims, key);

  EXPECT_TRUE(testing::verifies(token, pair.publicPEM)) << token;
  const testing::DecodedToken decoded = testing::decodeToken(token);
  EXPECT_EQ(decoded.header,
            nlohmann::json::parse(R"({"alg":"ES256","kid":"2X9R4HXF34","typ":"JWT"})"));
  EXPECT_EQ(decoded.claims, nlohmann::json::parse(R"({"iss":"57246542-96fe-1a63-e053-0824d011072a",
      "iat":1709251200,"exp":1709252400,"aud":"appstoreconnect-v1"})"));
  EXPECT_TRUE(decoded.claims["iat"].is_number_integer());
  EXPECT_EQ(token.find_first_of("=+/"), std::string::npos) << token;
}

TEST(ES256Token, QuotesInTheIdentifiersStayInsideTheirStrings) {
  const testing::TestKeyPair pair = testing::makeKeyPair();
  const TokenClaims claims{.keyID = R"(k","alg":"none)",
                           .issuer = "i\"\n\\",
                           .audience = "a",
                           .issuedAt = Timestamp(0s),
                           .lifetime = 60s};
  const testing::DecodedToken decoded =
      testing::decodeToken(es256Token(claims, P256SigningKey::fromPEM(pair.privatePEM)));
  EXPECT_EQ(decoded.header["alg"], "ES256");
  EXPECT_EQ(decoded.header["kid"], claims.keyID);
  EXPECT_EQ(decoded.claims["iss"], claims.issuer);
  EXPECT_EQ(decoded.claims["exp"], 60);
}

}  // namespace
}  // namespace quillmar

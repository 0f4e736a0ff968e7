#include "kit/sources/p256_signing_key.h"

#include <gtest/gtest.h>

#include "support/token_check.h"

namespace quillmar {
namespace {

using testing::makeKeyPair;
using testing::runTool;

bool opensslAccepts(const P256SigningKey::Signature& signature, const std::string& message,
                    const std::string& publicPEM) {
  return testing::verifiesSignature(
      message, std::string(reinterpret_cast<const char*>(signature.data()), signature.size()),
      publicPEM);
}

class P256SigningKeyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pair = new testing::TestKeyPair(makeKeyPair()); }
  static void TearDownTestSuite() { delete pair; }
  static testing::TestKeyPair* pair;
};
testing::TestKeyPair* P256SigningKeyTest::pair = nullptr;

const std::string kMessage = "eyJhbGciOiJFUzI1NiJ9.eyJpc3MiOiJ4In0";

TEST_F(P256SigningKeyTest, SignaturesVerifyWithThePublicKeyAlone) {
  const P256SigningKey key = P256SigningKey::fromPEM(pair->privatePEM);
  // Several signatures, so that r or s with leading zero bytes are likely to come up.
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(opensslAccepts(key.sign(kMessage), kMessage, pair->publicPEM));
  }
  EXPECT_FALSE(opensslAccepts(key.sign(kMessage), kMessage + "x", pair->publicPEM));
  EXPECT_FALSE(opensslAccepts(key.sign(kMessage), kMessage, makeKeyPair().publicPEM));
}

TEST_F(P256SigningKeyTest, ReadsTheKeyFileInItsUsualForms) {
  const std::string sec1 = runTool("openssl", {"ec"}, pair->privatePEM);
  ASSERT_NE(sec1.find("BEGIN EC PRIVATE KEY"), std::string::npos);
  std::string crlf;
  for (const char c : pair->privatePEM) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& pem :
       {pair->privatePEM, sec1, crlf, "\n  \n" + pair->privatePEM + "\n\n"}) {
    const P256SigningKey key = P256SigningKey::fromPEM(pem);
    EXPECT_TRUE(opensslAccepts(key.sign(kMessage), kMessage, pair->publicPEM));
  }
}

TEST_F(P256SigningKeyTest, AnythingButAP256PrivateKeyIsRefusedWithAClearError) {
  std::string badBase64 = pair->privatePEM;
  badBase64[badBase64.find('\n') + 5] = '*';
  const std::string encrypted =
      runTool("openssl", {"pkcs8", "-topk8", "-v2", "aes-256-cbc", "-passout", "pass:secret"},
              pair->privatePEM);
  const std::string kNoBlock =
      "The private key cannot be read: it holds no PEM block (a line such as -----BEGIN PRIVATE "
      "KEY-----).";
  const struct {
    const char* name;
    std::string pem;
    std::string error;
  } cases[] = {
      {"empty", "", kNoBlock},
      {"plain text", "AuthKey_ABC123.p8", kNoBlock},
      {"base64 without the PEM lines", pair->privatePEM.substr(28, 64), kNoBlock},
      {"corrupt base64", badBase64, "The private key cannot be read: its PEM block is damaged."},
      {"cut short", pair->privatePEM.substr(0, 100),
       "The private key cannot be read: its PEM block is damaged."},
      {"public key", pair->publicPEM,
       "The private key cannot be read: its PEM block holds a PUBLIC KEY."},
      {"encrypted", encrypted, "The private key cannot be read: it is protected by a passphrase."},
      {"not a key inside", "-----BEGIN PRIVATE KEY-----\nAAECAwQF\n-----END PRIVATE KEY-----\n",
       "The private key cannot be read: its PEM block holds no valid key."},
      {"P-384", makeKeyPair("EC", "ec_paramgen_curve:P-384").privatePEM,
       "The private key is on the curve secp384r1, not on P-256."},
      {"Ed25519", makeKeyPair("ED25519", "").privatePEM,
       "The private key is ED25519, not a P-256 elliptic-curve key."},
  };
  for (const auto& bad : cases) {
    try {
      P256SigningKey::fromPEM(bad.pem);
      ADD_FAILURE() << bad.name << ": accepted";
    } catch (const SigningKeyError& error) {
      const std::string what = error.what();
      EXPECT_EQ(what, bad.error) << bad.name;
      EXPECT_TRUE(what.starts_with("The private key ")) << bad.name << ": " << what;
      // No line of the key's text ever reaches the message.
      if (bad.pem.size() > 40) {
        EXPECT_EQ(what.find(bad.pem.substr(30, 10)), std::string::npos) << bad.name;
      }
    }
  }
}

}  // namespace
}  // namespace quillmar

#include "kit/sources/app_store_key.h"

#include <gtest/gtest.h>

#include "fakes/memory_keychain.h"
#include "kit/network/analytics_error.h"
#include "support/token_check.h"

namespace quillmar {
namespace {

using testing::MemoryKeychain;
using Item = Keychain::Item;

TEST(AppStoreKey, TheIssuerAndKeyIDsHaveTheFormAppStoreConnectShows) {
  struct Case {
    const char* value;
    bool issuerID, keyID;  // whether each check lets it pass
  };
  const Case cases[] = {
      {"57246542-96fe-1a63-e053-0824d011072a", true, false},
      {"57246542-96FE-1A63-E053-0824D011072A", true, false},
      {"57246542-96fe-1a63-e053-0824d011072", false, false},   // one digit short
      {"57246542996fe-1a63-e053-0824d011072a", false, false},  // no hyphen after the first group
      {"57246542-96fe-1a63-e053-0824d011072g", false, false},  // not hexadecimal
      {"2X9R4HXF34", false, true},
      {"2x9r4hxf34", false, true},
      {"2X9R4HXF3", false, false},  // nine characters
      {"2X9R4-XF34", false, false},
      {"2X9R4HXF34 ", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!AppStoreKey::issuerIDProblem(c.value), c.issuerID) << c.value;
    EXPECT_EQ(!AppStoreKey::keyIDProblem(c.value), c.keyID) << c.value;
  }
  EXPECT_EQ(AppStoreKey::keyIDProblem("nope"),
            "A key ID is 10 letters and digits, like 2X9R4HXF34.");
}

TEST(AppStoreKey, SavesTheFourItems) {
  MemoryKeychain keychain;
  const AppStoreKey key{.keyID = "2X9R4HXF34",
                        .issuerID = "57246542-96fe-1a63-e053-0824d011072a",
                        .vendorNumber = "85012345",
                        .privateKey = testing::makeKeyPair().privatePEM};
  key.save(keychain);
  EXPECT_EQ(keychain.read(Item::appStoreKeyID), key.keyID);
  EXPECT_EQ(keychain.read(Item::appStoreIssuerID), key.issuerID);
  EXPECT_EQ(keychain.read(Item::appStoreVendorNumber), key.vendorNumber);
  EXPECT_EQ(keychain.read(Item::appStorePrivateKey), key.privateKey);
}

TEST(AppStoreKey, AKeyThatIsNotAP256PrivateKeyStoresNothing) {
  MemoryKeychain keychain;
  const AppStoreKey key{.keyID = "2X9R4HXF34",
                        .issuerID = "57246542-96fe-1a63-e053-0824d011072a",
                        .vendorNumber = "85012345",
                        .privateKey = "-----BEGIN PRIVATE KEY-----\n..."};
  EXPECT_THROW(key.save(keychain), AnalyticsError);
  for (const Item item : Keychain::allItems()) EXPECT_EQ(keychain.read(item), std::nullopt);
}

TEST(AppStoreKey, IDsWithoutAppStoreConnectsFormStoreNothing) {
  const std::string keyID = "A key ID is 10 letters and digits, like 2X9R4HXF34.";
  const std::string issuerID =
      "An issuer ID looks like 57246542-96fe-1a63-e053-0824d011072a (Users and Access \u2192 "
      "Integrations shows it above the keys).";
  const struct {
    const char* keyID;
    const char* issuerID;
    const std::string& problem;
  } cases[] = {
      {"KEY1", "57246542-96fe-1a63-e053-0824d011072a", keyID},
      {"2X9R4HXF34 ", "57246542-96fe-1a63-e053-0824d011072a", keyID},
      {"2X9R4HXF34", "ISSUER", issuerID},
      {"2X9R4HXF34", "57246542-96fe-1a63-e053-0824d011072", issuerID},
      {"2X9R4-XF34", "57246542_96fe-1a63-e053-0824d011072a", keyID},
  };
  for (const auto& c : cases) {
    MemoryKeychain keychain;
    const AppStoreKey key{.keyID = c.keyID,
                          .issuerID = c.issuerID,
                          .vendorNumber = "85012345",
                          .privateKey = testing::makeKeyPair().privatePEM};
    try {
      key.save(keychain);
      ADD_FAILURE() << c.keyID << " " << c.issuerID;
    } catch (const AnalyticsError& error) {
      EXPECT_EQ(error.what(), c.problem) << c.keyID << " " << c.issuerID;
    }
    for (const Item item : Keychain::allItems()) EXPECT_EQ(keychain.read(item), std::nullopt);
  }
}

TEST(AppStoreKey, OnlyAP256PrivateKeyPassesTheCheck) {
  const testing::TestKeyPair p256 = testing::makeKeyPair();
  EXPECT_NO_THROW((AppStoreKey{.privateKey = p256.privatePEM}.checkPrivateKey()));
  const testing::TestKeyPair p384 = testing::makeKeyPair("EC", "ec_paramgen_curve:P-384");
  for (const std::string& pem :
       {std::string(), std::string("AuthKey_2X9R4HXF34.p8"), p256.publicPEM, p384.privatePEM}) {
    try {
      AppStoreKey{.privateKey = pem}.checkPrivateKey();
      ADD_FAILURE() << pem;
    } catch (const AnalyticsError& error) {
      const std::string what = error.what();
      EXPECT_EQ(what.rfind("This is not an App Store Connect private key", 0), 0u) << what;
      if (pem.size() > 60) {
        EXPECT_EQ(what.find(pem.substr(40, 16)), std::string::npos);
      }
    }
  }
}

TEST(AppStoreKey, ATextHoldingMoreThanOneKeyIsRefused) {
  const std::string first = testing::makeKeyPair().privatePEM;
  const std::string second = testing::makeKeyPair().privatePEM;
  for (const std::string& text :
       {first + second, first + "\n" + second, first + testing::makeKeyPair().publicPEM}) {
    MemoryKeychain keychain;
    try {
      AppStoreKey{.keyID = "2X9R4HXF34",
                  .issuerID = "57246542-96fe-1a63-e053-0824d011072a",
                  .vendorNumber = "v",
                  .privateKey = text}
          .save(keychain);
      ADD_FAILURE() << "two keys saved";
    } catch (const AnalyticsError& error) {
      EXPECT_STREQ(error.what(),
                   "This text holds more than one key. Give only the .p8 private key of this "
                   "key ID.");
    }
    for (const Item item : Keychain::allItems()) EXPECT_EQ(keychain.read(item), std::nullopt);
  }
}

}  // namespace
}  // namespace quillmar

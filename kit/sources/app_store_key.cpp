#include "kit/sources/app_store_key.h"

#include "kit/network/analytics_error.h"
#include "kit/sources/p256_signing_key.h"

namespace quillmar {
namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<std::string> AppStoreKey::issuerIDProblem(std::string_view issuerID) {
  // Five groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by hyphens.
  bool uuid = issuerID.size() == 36;
  for (std::size_t i = 0; uuid && i < issuerID.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    uuid = hyphen ? issuerID[i] == '-' : isHexDigit(issuerID[i]);
  }
  if (uuid) return std::nullopt;
  return "An issuer ID looks like 57246542-96fe-1a63-e053-0824d011072a (Users and Access "
         "\u2192 Integrations shows it above the keys).";
}

std::optional<std::string> AppStoreKey::keyIDProblem(std::string_view keyID) {
  bool ok = keyID.size() == 10;
  for (const char c : keyID) ok = ok && isLetterOrDigit(c);
  if (ok) return std::nullopt;
  return "A key ID is 10 letters and digits, like 2X9R4HXF34.";
}

void AppStoreKey::checkIDs() const {
  for (auto problem : {keyIDProblem(keyID), issuerIDProblem(issuerID)}) {
    if (problem) throw AnalyticsError::notAllowed(*problem);
  }
}

void AppStoreKey::checkPrivateKey() const {
  // A second key in the text would leave it to the parser which one is kept.
  const std::size_t first = privateKey.find("-----BEGIN");
  if (first != std::string::npos && privateKey.find("-----BEGIN", first + 1) != std::string::npos) {
    throw AnalyticsError::notAllowed(
        "This text holds more than one key. Give only the .p8 private key of this key ID.");
  }
  try {
    P256SigningKey::fromPEM(privateKey);
  } catch (const SigningKeyError& error) {
    throw AnalyticsError::notAllowed(
        std::string("This is not an App Store Connect private key (a P-256 key in a .p8 file). ") +
        error.what());
  }
}

void AppStoreKey::save(Keychain& keychain) const {
  checkIDs();
  checkPrivateKey();
  using Item = Keychain::Item;
  keychain.save(keyID, Item::appStoreKeyID);
  keychain.save(issuerID, Item::appStoreIssuerID);
  keychain.save(vendorNumber, Item::appStoreVendorNumber);
  keychain.save(privateKey, Item::appStorePrivateKey);
}

}  // namespace quillmar

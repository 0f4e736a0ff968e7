#pragma once

// An App Store Connect API key as the keyring keeps it: key ID, issuer ID, vendor number and
// the PEM text of the .p8 private key. The agent tool set_app_store_key and the key form of the
// Sources & keys screen both store a key through `save`, so both leave the same four items.
// A plain value; `save` blocks on the keyring and may run on any thread.

#include <optional>
#include <string>
#include <string_view>

#include "kit/credentials/keychain.h"

namespace quillmar {

struct AppStoreKey {
  std::string keyID;
  std::string issuerID;
  std::string vendorNumber;
  std::string privateKey;

  // The problem with an issuer ID, which App Store Connect shows as a UUID
  // ("57246542-96fe-1a63-e053-0824d011072a"), in a sentence; nothing when it has that form.
  static std::optional<std::string> issuerIDProblem(std::string_view issuerID);
  // The problem with a key ID, 10 letters and digits ("2X9R4HXF34"), in a sentence; nothing
  // when it has that form.
  static std::optional<std::string> keyIDProblem(std::string_view keyID);

  // Throws AnalyticsError::notAllowed with the problem's sentence when the key ID or the issuer
  // ID does not have App Store Connect's form; a key stored with either wrong could only fail
  // at the next refresh, with Apple's far vaguer 401.
  void checkIDs() const;

  // Throws AnalyticsError::notAllowed, naming what is wrong, when `privateKey` is not a P-256
  // private key in PEM form (the kind App Store Connect hands out) or holds more than one PEM
  // block. Never repeats the key.
  void checkPrivateKey() const;

  // Checks the IDs and the private key, then stores the four items: key ID, issuer ID, vendor
  // number, then the private key. A key that fails the check throws its AnalyticsError and stores
  // nothing; the keyring's refusal throws KeychainError, and the items stored before it stay as
  // they are.
  void save(Keychain& keychain) const;

  bool operator==(const AppStoreKey&) const = default;
};

}  // namespace quillmar

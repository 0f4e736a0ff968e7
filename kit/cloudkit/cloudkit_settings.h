#pragma once

// Which CloudKit container the phone snapshot lives in, and the API token that opens it to
// web requests. The build settings give the defaults; the user's own container, entered on
// the sources screen, is kept in the keyring and wins item by item. Read afresh for every
// request (nothing is cached); a plain value, safe on any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/credentials/keychain.h"

namespace quillmar {

struct CloudKitSettings {
  // The port of the sign-in callback when the user has named none: the API token's callback
  // is then http://127.0.0.1:47615/.
  static constexpr std::uint16_t defaultSignInPort = 47615;

  // The container identifier, "iCloud." followed by a reverse-DNS name.
  std::string container;
  // "production" or "development".
  std::string environment;
  // The container's API token; empty when neither the keyring nor the build has one.
  std::string apiToken;
  // The loopback port the API token's sign-in callback names.
  std::uint16_t signInPort = defaultSignInPort;

  // The build's values (the container is "iCloud." + the application identifier unless the
  // build names another; the build carries no API token unless a release sets one).
  static CloudKitSettings build();
  // The keyring's items, each falling back to the build's value when absent or empty.
  static CloudKitSettings read(const Keychain& keychain);

  // An API token is known, so requests can be made at all.
  bool isConfigured() const { return !apiToken.empty(); }

  // Throws AnalyticsError::notAllowed naming the setting when the container or environment
  // could not be part of a service address, or the port is below 1024.
  void check() const;

  // Stores the user's own container: container, environment and port as given, after check(), and
  // the API token when one is given (an empty one keeps the stored token). Throws what check()
  // throws and KeychainError.
  void save(Keychain& keychain) const;

  bool operator==(const CloudKitSettings&) const = default;
};

}  // namespace quillmar

#pragma once

// Which CloudKit container the phone snapshot lives in, and the API token that opens it to
// web requests. The build settings give the defaults; the user's own container, entered on
// the sources screen, is kept in the keyring and wins item by item. Read afresh for every
// request (nothing is cached); a plain value, safe on any thread.

#include <string>
#include <string_view>

#include "kit/credentials/keychain.h"

namespace quillmar {

struct CloudKitSettings {
  // The container identifier, "iCloud." followed by a reverse-DNS name.
  std::string container;
  // "production" or "development".
  std::string environment;
  // The container's API token; empty when neither the keyring nor the build has one.
  std::string apiToken;

  // The build's values (the container is "iCloud." + the application identifier unless the
  // build names another; the build carries no API token unless a release sets one).
  static CloudKitSettings build();
  // The keyring's items, each falling back to the build's value when absent or empty.
  static CloudKitSettings read(const Keychain& keychain);

  // An API token is known, so requests can be made at all.
  bool isConfigured() const { return !apiToken.empty(); }

  // Throws AnalyticsError::notAllowed naming the setting when the container or environment
  // could not be part of a service address.
  void check() const;

  bool operator==(const CloudKitSettings&) const = default;
};

}  // namespace quillmar

#pragma once

// The user's keyring through the freedesktop Secret Service (libsecret), as used by GNOME
// Keyring and KWallet. Each item is a password item with the attributes `service` (the
// application identifier) and `account` (the item's raw value) and nothing else, so
//   secret-tool lookup service app.quillmar.Quillmar account google.refresh-token
// reads what Quillmar stored, and Quillmar reads what `secret-tool store` wrote.
//
// The keyring is never asked to unlock itself or to show a prompt: a locked item reads as
// absent and saving into a locked keyring fails. Every call runs under a time limit: a keyring
// that does not answer gives absent from `read` and a KeychainError from `save` once the limit
// has passed. GLib and libsecret diagnostics are silenced for the whole process, because in
// agent-server mode nothing but the program's own line may reach standard error.
//
// Stateless and safe to use from any thread; each call opens its own connection to the
// service.

#include <chrono>
#include <string>

#include "kit/credentials/keychain.h"

namespace quillmar {

class SecretServiceKeychain : public Keychain {
 public:
  static constexpr const char* applicationID = "app.quillmar.Quillmar";
  static constexpr std::chrono::milliseconds defaultTimeLimit{5000};

  // `service` is the `service` attribute of every item; only tests pass another one.
  explicit SecretServiceKeychain(std::string service = applicationID,
                                 std::chrono::milliseconds timeLimit = defaultTimeLimit);

  std::optional<std::string> read(Item item) const override;
  // Replaces the value of every stored item with the same attributes, or creates one in the
  // default collection. Throws KeychainError: no service, locked, no default collection,
  // rejected, or no answer within the time limit.
  void save(std::string_view text, Item item) override;

 private:
  std::string service_;
  std::chrono::milliseconds timeLimit_;
};

}  // namespace quillmar

#pragma once

// A failure of the system keyring, as the keyring reported it. `status` is the error code of
// the failing keyring call and `message` the keyring's own text for it, e.g. "Keychain error 2:
// The keyring is locked". Neither ever contains a stored secret.

#include <stdexcept>
#include <string>

namespace quillmar {

class KeychainError : public std::runtime_error {
 public:
  // An empty message reads "unknown".
  KeychainError(int status, const std::string& message)
      : std::runtime_error("Keychain error " + std::to_string(status) + ": " +
                           (message.empty() ? std::string("unknown") : message)),
        status_(status) {}

  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace quillmar

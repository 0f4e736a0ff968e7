#include "kit/sources/google_client.h"

#include "kit/sources/google_auth.h"

namespace quillmar {

GoogleClient GoogleClient::stored(const Keychain& keychain) {
  GoogleClient client{
      .id = keychain.read(Keychain::Item::googleClientID).value_or(GoogleAuth::defaultClientID),
      .secret = keychain.read(Keychain::Item::googleClientSecret),
  };
  if (client.secret && client.secret->empty()) client.secret.reset();
  return client;
}

std::vector<std::pair<std::string, std::string>> GoogleClient::withSecret(
    std::vector<std::pair<std::string, std::string>> pairs) const {
  if (secret) pairs.emplace_back("client_secret", *secret);
  return pairs;
}

}  // namespace quillmar

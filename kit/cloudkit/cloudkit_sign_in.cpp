#include "kit/cloudkit/cloudkit_sign_in.h"

#include "kit/cloudkit/cloudkit_client.h"

namespace quillmar {

void keepWebAuthToken(Keychain& keychain, const std::string& token, HttpSession& session,
                      std::string baseURL) {
  using Item = Keychain::Item;
  const std::string previous = keychain.read(Item::icloudWebAuthToken).value_or("");
  keychain.save(token, Item::icloudWebAuthToken);
  try {
    CloudKitClient(keychain, session, std::move(baseURL)).currentUser();
  } catch (...) {
    try {
      keychain.save(previous, Item::icloudWebAuthToken);
    } catch (const std::exception&) {
      // The error of the check says more than the keyring's.
    }
    throw;
  }
}

}  // namespace quillmar

#include "kit/cloudkit/cloud_publisher.h"

#include "kit/cloudkit/cloudkit_database.h"
#include "kit/cloudkit/cloudkit_settings.h"

namespace quillmar {

bool cloudPublisherIsReady(const Keychain& keychain) {
  const std::optional<std::string> signIn = keychain.read(Keychain::Item::icloudWebAuthToken);
  return CloudKitSettings::read(keychain).isConfigured() && signIn && !signIn->empty();
}

std::unique_ptr<SnapshotSync> cloudPublisher(Keychain& keychain, HttpSession& session,
                                             std::string baseURL) {
  if (!cloudPublisherIsReady(keychain)) return nullptr;
  auto database =
      std::make_shared<CloudKitDatabase>(CloudKitClient(keychain, session, std::move(baseURL)));
  return std::make_unique<SnapshotSync>(CloudKitSettings::read(keychain).container,
                                        std::move(database));
}

}  // namespace quillmar

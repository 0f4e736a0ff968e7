#include "kit/cloudkit/refresh_and_publish.h"

#include "kit/cloudkit/cloud_publisher.h"

namespace quillmar {

RefreshReport refreshAndPublish(WorkspaceStore& store, Keychain& keychain, int days) {
  const std::unique_ptr<SnapshotSync> cloud = cloudPublisher(keychain);
  return Refresher(store, cloud.get(), keychain).run(days);
}

}  // namespace quillmar

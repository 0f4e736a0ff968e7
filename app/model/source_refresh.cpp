#include "app/model/source_refresh.h"

#include "kit/cloudkit/cloud_publisher.h"
#include "kit/refresh/refresher.h"

namespace quillmar {

AppModel::Refresh sourceRefresh(std::shared_ptr<WorkspaceStore> store, Keychain& keychain) {
  return [store = std::move(store), &keychain](int days) {
    // Asked at every refresh, so a container set up or signed into meanwhile is used.
    const std::unique_ptr<SnapshotSync> cloud = cloudPublisher(keychain);
    return Refresher(*store, cloud.get(), keychain).run(days);
  };
}

}  // namespace quillmar

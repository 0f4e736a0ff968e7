#include "app/model/source_refresh.h"

#include "kit/cloudkit/cloud_publisher.h"
#include "kit/refresh/refresher.h"

namespace quillmar {

AppModel::Refresh sourceRefresh(std::shared_ptr<WorkspaceStore> store) {
  return [store = std::move(store)](int days) {
    // Asked at every refresh, so a container set up or signed into meanwhile is used.
    const std::unique_ptr<SnapshotSync> cloud = cloudPublisher();
    return Refresher(*store, cloud.get()).run(days);
  };
}

}  // namespace quillmar

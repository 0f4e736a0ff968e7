#include "app/model/source_refresh.h"

#include "kit/refresh/refresher.h"
#include "kit/refresh/snapshot_sync.h"

namespace quillmar {

AppModel::Refresh sourceRefresh(std::shared_ptr<WorkspaceStore> store) {
  std::shared_ptr<SnapshotSync> cloud = SnapshotSync::forThisBuild();
  return [store = std::move(store), cloud](int days) {
    return Refresher(*store, cloud.get()).run(days);
  };
}

}  // namespace quillmar

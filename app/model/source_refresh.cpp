#include "app/model/source_refresh.h"

#include "kit/cloudkit/refresh_and_publish.h"

namespace quillmar {

AppModel::Refresh sourceRefresh(std::shared_ptr<WorkspaceStore> store, Keychain& keychain) {
  return [store = std::move(store), &keychain](int days) {
    return refreshAndPublish(*store, keychain, days);
  };
}

}  // namespace quillmar

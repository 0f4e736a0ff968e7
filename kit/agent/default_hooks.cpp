#include "kit/agent/default_hooks.h"

#include "kit/refresh/refresher.h"

namespace quillmar {

MCPServer::RefreshHook defaultRefresh(WorkspaceStore& store, const Keychain& keychain) {
  return [&store, &keychain] {
    const std::shared_ptr<SnapshotSync> cloud = SnapshotSync::forThisBuild();
    return Refresher(store, cloud.get(), keychain).run(Refresher::refreshDays);
  };
}

MCPServer::DiscoverHook defaultDiscover(const Keychain& keychain) {
  return [&keychain] {
    return GoogleAnalytics(GoogleAuth(HttpSession::shared(), keychain)).listProperties();
  };
}

}  // namespace quillmar

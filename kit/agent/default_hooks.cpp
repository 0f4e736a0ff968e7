#include "kit/agent/default_hooks.h"

#include "kit/refresh/refresher.h"

namespace quillmar {

MCPServer::RefreshHook defaultRefresh(WorkspaceStore& store, const Keychain& keychain) {
  return [&store, &keychain] {
    SnapshotSync cloud;
    return Refresher(store, &cloud, keychain).run(Refresher::refreshDays);
  };
}

MCPServer::DiscoverHook defaultDiscover(const Keychain& keychain) {
  return [&keychain] {
    return GoogleAnalytics(GoogleAuth(HttpSession::shared(), keychain)).listProperties();
  };
}

}  // namespace quillmar

#include "kit/agent/default_hooks.h"

#include "kit/cloudkit/cloud_publisher.h"
#include "kit/refresh/refresher.h"
#include "kit/sources/google_analytics.h"

namespace quillmar {

MCPServer::RefreshHook defaultRefresh(WorkspaceStore& store, Keychain& keychain) {
  return [&store, &keychain] {
    const std::unique_ptr<SnapshotSync> cloud = cloudPublisher(keychain);
    return Refresher(store, cloud.get(), keychain).run(Refresher::refreshDays);
  };
}

MCPServer::DiscoverHook defaultDiscover(const Keychain& keychain) {
  return [&keychain] {
    return GoogleAnalytics(GoogleAuth(HttpSession::shared(), keychain)).listProperties();
  };
}

}  // namespace quillmar

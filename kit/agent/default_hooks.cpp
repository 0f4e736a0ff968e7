#include "kit/agent/default_hooks.h"

#include "kit/cloudkit/refresh_and_publish.h"
#include "kit/sources/google_analytics.h"

namespace quillmar {

MCPServer::RefreshHook defaultRefresh(WorkspaceStore& store, Keychain& keychain) {
  return [&store, &keychain] { return refreshAndPublish(store, keychain, Refresher::refreshDays); };
}

MCPServer::DiscoverHook defaultDiscover(const Keychain& keychain) {
  return [&keychain] {
    return GoogleAnalytics(GoogleAuth(HttpSession::shared(), keychain)).listProperties();
  };
}

}  // namespace quillmar

#pragma once

// The one place where the window application learns how to refresh the sources: the function
// the model runs off the main thread for "Refresh Now" and the daily refresh. Each run is a
// refresher on the application's store, for the days asked, publishing through the one
// snapshot publisher the application keeps for its whole life (none while this build has no
// way to publish).

#include <memory>

#include "app/model/app_model.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

AppModel::Refresh sourceRefresh(std::shared_ptr<WorkspaceStore> store);

}  // namespace quillmar

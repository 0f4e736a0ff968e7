// The window application's refresh is the real refresher on the application's store: on a
// workspace without sources it fetches nothing, and with sharing on it reports nothing either,
// since this build has nothing to publish through.

#include <gtest/gtest.h>

#include "app/model/source_refresh.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

TEST(SourceRefreshTest, RunsTheRefresherOnTheStore) {
  testing::TempFolder temp;
  auto store = std::make_shared<WorkspaceStore>(temp.path());
  ASSERT_TRUE(store->load().settings.shareWithIPhone);  // on in a new workspace
  EXPECT_EQ(sourceRefresh(store)(90), RefreshReport{});

  store->update([](Workspace& workspace) { workspace.settings.shareWithIPhone = false; });
  EXPECT_EQ(sourceRefresh(store)(90), RefreshReport{});
}

}  // namespace
}  // namespace quillmar

// The window application's refresh is the real refresher on the application's store: on a
// workspace without sources it fetches nothing and reports only the phone snapshot, which this
// build cannot publish.

#include <gtest/gtest.h>

#include "app/model/source_refresh.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

TEST(SourceRefreshTest, RunsTheRefresherOnTheStore) {
  testing::TempFolder temp;
  auto store = std::make_shared<WorkspaceStore>(temp.path());
  const RefreshReport report = sourceRefresh(store)(90);
  EXPECT_TRUE(report.updated.empty());
  EXPECT_EQ(report.points, 0);
  EXPECT_EQ(report.failed,
            (std::map<std::string, std::string>{
                {"iCloud sync", "iCloud sync needs a signed build with the iCloud entitlement."}}));

  store->update([](Workspace& workspace) { workspace.settings.shareWithIPhone = false; });
  EXPECT_EQ(sourceRefresh(store)(90), RefreshReport{});
}

}  // namespace
}  // namespace quillmar

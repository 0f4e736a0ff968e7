// A refresh reads the new customer reviews of every tracked app into reviews.json, and a key
// without the role to read them is a note, not a failure.

#include <gtest/gtest.h>

#include "fakes/fake_app_store_connect.h"
#include "fakes/memory_keychain.h"
#include "kit/refresh/data_sources.h"
#include "kit/refresh/refresher.h"
#include "support/app_store_key_items.h"
#include "support/temp_folder.h"
#include "support/token_check.h"

namespace quillmar {
namespace {

using namespace std::chrono;
using testing::FakeReview;

const sys_seconds kNow = sys_days{year{2024} / 3 / 2} + hours{6};

FakeReview review(const std::string& id, int minute, int rating = 4) {
  char created[40];
  std::snprintf(created, sizeof created, "2024-03-01T10:%02d:00Z", minute);
  return {.id = id, .rating = rating, .title = "About " + id, .createdDate = created};
}

class ReviewsRefreshTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { keys = new testing::TestKeyPair(testing::makeKeyPair()); }
  static void TearDownTestSuite() { delete keys; }

  void SetUp() override {
    testing::saveAppStoreKey(keychain, keys->privatePEM);
    apple.setNow(kNow);
    store.update([](Workspace& w) {
      w.apps = {{.id = "111", .name = "Fieldnote"}, {.id = "222", .name = "Tide"}};
      w.settings.shareWithIPhone = false;
    });
  }
  Refresher::Report refresh() {
    std::vector<Source> sources;
    sources.push_back(appStoreReviewsSource(
        AppStoreConnect(HttpSession::shared(), keychain, apple.url(), clock), keychain));
    return Refresher(store, nullptr, std::move(sources)).run(7);
  }
  std::size_t reviewRequests() {
    return apple.server().requests("/v1/apps/111/customerReviews").size() +
           apple.server().requests("/v1/apps/222/customerReviews").size();
  }

  static testing::TestKeyPair* keys;
  testing::MemoryKeychain keychain;
  testing::FakeAppStoreConnect apple{keys->publicPEM};
  testing::TempFolder temp;
  Clock clock = Clock::fixed(kNow, Calendar::withZone("UTC"));
  WorkspaceStore store{temp / "workspace", clock, std::nullopt};
};
testing::TestKeyPair* ReviewsRefreshTest::keys = nullptr;

TEST_F(ReviewsRefreshTest, EachRefreshAddsTheNewReviewsOfEveryApp) {
  apple.addReview("111", review("a1", 1));
  apple.addReview("111", review("a2", 2, 1));
  apple.addReview("222", review("b1", 3));
  Refresher::Report report = refresh();
  EXPECT_EQ(report.updated, (std::vector<std::string>{"App Store reviews"}));
  EXPECT_TRUE(report.failed.empty());
  StoredReviews stored = store.loadReviews();
  ASSERT_EQ(stored.all().size(), 3u);
  EXPECT_EQ(stored.newest("111")->id, "a2");
  EXPECT_EQ(stored.newest("222")->title, "About b1");

  apple.addReview("111", review("a3", 4, 2));
  report = refresh();
  EXPECT_TRUE(report.failed.empty());
  stored = store.loadReviews();
  EXPECT_EQ(stored.all().size(), 4u);
  EXPECT_EQ(stored.newest("111")->id, "a3");
  // The first fill's low rating is old news; the new one is not.
  EXPECT_TRUE(stored.alerted.contains("a2"));
  EXPECT_FALSE(stored.alerted.contains("a3"));
}

TEST_F(ReviewsRefreshTest, AKeyWithoutTheRoleIsANoteSaidOnce) {
  apple.addReview("111", review("a1", 1));
  apple.refuseReviews();
  const Refresher::Report report = refresh();
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(report.notes, (std::map<std::string, std::string>{
                              {"App Store reviews",
                               "This key cannot read reviews: give it the Customer Support role in "
                               "App Store Connect (or use an Admin key)."}}));
  EXPECT_EQ(reviewRequests(), 1u);  // the second app is not asked
  EXPECT_TRUE(store.loadReviews().empty());
}

TEST_F(ReviewsRefreshTest, AnotherRefusalFailsTheEntryAndKeepsTheOtherApps) {
  apple.forgetApp("111");
  apple.addReview("222", review("b1", 3));
  const Refresher::Report report = refresh();
  ASSERT_TRUE(report.failed.contains("App Store reviews"));
  EXPECT_NE(report.failed.at("App Store reviews").find("404"), std::string::npos);
  EXPECT_EQ(store.loadReviews().newest("222")->id, "b1");
}

TEST_F(ReviewsRefreshTest, WithoutAKeyNothingIsAsked) {
  keychain.erase(Keychain::Item::appStoreVendorNumber);
  const Refresher::Report report = refresh();
  EXPECT_TRUE(report.updated.empty());
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(reviewRequests(), 0u);
}

}  // namespace
}  // namespace quillmar

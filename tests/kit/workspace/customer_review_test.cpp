// The reviews kept in reviews.json: the newest 500 of each app, the alerted ids, the file form.

#include "kit/workspace/customer_review.h"

#include <gtest/gtest.h>

#include <thread>

#include "kit/workspace/workspace_store.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using namespace std::chrono;

CustomerReview review(const std::string& app, int n, int rating = 4) {
  return {.id = app + "-" + std::to_string(n),
          .appID = app,
          .rating = rating,
          .title = "Title " + std::to_string(n),
          .body = "Line one\nline two",
          .nickname = "Reader",
          .created = sys_days{year{2024} / 1 / 1} + minutes{n},
          .territory = "USA"};
}

TEST(StoredReviewsTest, KeepsTheNewest500OfEachAppNewestFirst) {
  StoredReviews stored;
  std::vector<CustomerReview> fresh;
  for (int n = 0; n < 600; ++n) fresh.push_back(review("11", n));
  EXPECT_EQ(stored.add("11", fresh), 600u);
  EXPECT_EQ(stored.add("22", {review("22", 5)}), 1u);
  ASSERT_EQ(stored.apps.at("11").size(), 500u);
  EXPECT_EQ(stored.apps.at("11").front().id, "11-599");
  EXPECT_EQ(stored.apps.at("11").back().id, "11-100");
  EXPECT_EQ(stored.newest("11")->id, "11-599");
  EXPECT_EQ(stored.newest("33"), nullptr);
  // A review given again replaces the stored one and is not new.
  CustomerReview edited = review("11", 599);
  edited.title = "Edited";
  EXPECT_EQ(stored.add("11", {edited, review("11", 600)}), 1u);
  EXPECT_EQ(stored.apps.at("11")[1].title, "Edited");
  EXPECT_EQ(stored.all().size(), 501u);
}

TEST(StoredReviewsTest, AFirstFillsLowRatingsAreOldNews) {
  StoredReviews stored;
  stored.add("11", {review("11", 1, 1), review("11", 2, 5)});
  EXPECT_EQ(stored.alerted, (std::set<std::string, std::less<>>{"11-1"}));
  stored.add("11", {review("11", 3, 2)});
  EXPECT_EQ(stored.alerted, (std::set<std::string, std::less<>>{"11-1"}));
}

TEST(StoredReviewsTest, TheFileFormReadsBackAndRefusesBrokenFiles) {
  StoredReviews stored;
  CustomerReview versioned = review("11", 1);
  versioned.version = "2.1";
  versioned.body = "\"quoted\" <b>markup</b> \xe2\x98\x85";
  stored.add("11", {versioned, review("11", 2, 1)});
  stored.add("22", {review("22", 3)});
  const std::string json = reviewsJSON(stored);
  EXPECT_EQ(reviewsFromJSON(json), stored);
  for (const std::string& broken :
       {std::string("[]"), std::string("{\"apps\": {}}"), json.substr(0, json.size() / 2),
        std::string(R"({"alerted": [], "apps": {"11": [{"id": "x"}]}})"),
        std::string(R"({"alerted": [], "apps": {"11": [{"appID": "11", "body": "", "created":
            "2024-01-01T00:00:00Z", "id": "a", "nickname": "", "rating": 9, "territory": "",
            "title": ""}]}})"),
        std::string("{\"alerted\": [], \"apps\": {\"11\": [{\"title\": \"\xff\"}]}}")}) {
    EXPECT_EQ(reviewsFromJSON(broken), std::nullopt) << broken;
  }
}

TEST(StoredReviewsTest, TheStoreReplacesTheFileWholeUnderItsLock) {
  testing::TempFolder temp;
  WorkspaceStore store(temp / "workspace", Clock{}, std::nullopt);
  EXPECT_TRUE(store.loadReviews().empty());
  // Two writers at once, as two processes would: neither loses the other's reviews.
  std::vector<std::jthread> writers;
  for (const std::string app : {"11", "22", "33", "44"}) {
    writers.emplace_back([&store, app] {
      for (int n = 0; n < 20; ++n) {
        store.updateReviews([&](StoredReviews& reviews) { reviews.add(app, {review(app, n)}); });
      }
    });
  }
  writers.clear();
  const StoredReviews read = store.loadReviews();
  ASSERT_EQ(read.apps.size(), 4u);
  for (const auto& [app, reviews] : read.apps) EXPECT_EQ(reviews.size(), 20u) << app;
  // What a change returns comes back; no temporary file stays behind.
  EXPECT_EQ(store.updateReviews([](StoredReviews& reviews) { return reviews.all().size(); }), 80u);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(store.folder())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "reviews.json");
  }
  EXPECT_EQ(files, 1u);
  // A file that is not valid reads as none, and the next change starts afresh.
  testing::writeText(store.reviewsFile(), "{\"apps\": ");
  EXPECT_TRUE(store.loadReviews().empty());
  store.updateReviews([](StoredReviews& reviews) { reviews.add("11", {review("11", 1)}); });
  EXPECT_EQ(store.loadReviews().all().size(), 1u);
}

}  // namespace
}  // namespace quillmar

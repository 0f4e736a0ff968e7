// Low ratings are told about once: across calls, stores and processes sharing one folder.

#include "kit/insights/low_rating_alerts.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "kit/insights/low_review_days.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using namespace std::chrono;

CustomerReview review(const std::string& app, const std::string& id, int stars, int minute) {
  return {.id = id,
          .appID = app,
          .rating = stars,
          .title = "Crashes on launch",
          .created = sys_days{year{2025} / 3 / 10} + minutes{minute}};
}

class LowRatingAlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.update([](Workspace& w) {
      w.apps = {{.id = "111", .name = "Fieldnote"}, {.id = "222", .name = "Tide"}};
    });
    // The first fill: old news, whatever its stars.
    store.updateReviews([](StoredReviews& reviews) {
      reviews.add("111", {review("111", "old", 1, 0)});
      reviews.add("222", {review("222", "old2", 2, 0)});
    });
  }
  std::vector<std::string> take(WorkspaceStore& from) {
    std::vector<std::string> ids;
    for (const CustomerReview& each : takeLowRatingAlerts(from, from.load()))
      ids.push_back(each.id);
    return ids;
  }
  void arrive(const std::vector<CustomerReview>& fresh) {
    store.updateReviews([&](StoredReviews& reviews) {
      for (const CustomerReview& each : fresh) reviews.add(each.appID, {each});
    });
  }

  testing::TempFolder temp;
  WorkspaceStore store{temp / "workspace", Clock{}, std::nullopt};
};

TEST_F(LowRatingAlertsTest, EachNewLowReviewOnceOldestFirst) {
  using Ids = std::vector<std::string>;
  EXPECT_EQ(take(store), Ids{});
  arrive({review("111", "b", 2, 20), review("111", "a", 1, 10), review("111", "fine", 4, 15),
          review("222", "c", 3, 30)});
  EXPECT_EQ(take(store), (Ids{"a", "b"}));
  EXPECT_EQ(take(store), Ids{});
  // Another store on the same folder, as a window started again would open.
  WorkspaceStore again(store.folder(), Clock{}, std::nullopt);
  EXPECT_EQ(take(again), Ids{});
  arrive({review("222", "d", 1, 40)});
  EXPECT_EQ(take(again), Ids{"d"});
  EXPECT_EQ(take(store), Ids{});
}

TEST_F(LowRatingAlertsTest, TwoProcessesNeverTellOfTheSameReview) {
  std::vector<CustomerReview> fresh;
  for (int n = 0; n < 40; ++n) fresh.push_back(review("111", "r" + std::to_string(n), 1, 10 + n));
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other process takes as the reviews arrive, and says how many it got.
    close(pipes[0]);
    WorkspaceStore other(store.folder(), Clock{}, std::nullopt);
    std::size_t got = 0;
    for (int round = 0; round < 200; ++round) got += take(other).size();
    const std::string count = std::to_string(got);
    (void)!::write(pipes[1], count.data(), count.size());
    _exit(0);
  }
  close(pipes[1]);
  std::size_t got = 0;
  for (const CustomerReview& each : fresh) {
    arrive({each});
    got += take(store).size();
  }
  char text[32] = {};
  (void)!::read(pipes[0], text, sizeof text - 1);
  close(pipes[0]);
  int status = 0;
  waitpid(child, &status, 0);
  got += take(store).size();
  EXPECT_EQ(got + std::stoul(text), fresh.size());
}

TEST(LowRatingAlertTextTest, NamesTheStarsTheAppAndTheTitle) {
  CustomerReview low = review("111", "a", 2, 0);
  EXPECT_EQ(lowRatingAlertText(low, "Fieldnote"),
            "New 2\u2605 review of Fieldnote: \u2018Crashes on launch\u2019");
  low.title.clear();
  EXPECT_EQ(lowRatingAlertText(low, "Fieldnote"), "New 2\u2605 review of Fieldnote");
}

TEST(LowReviewDaysTest, CountsEachAppsLowReviewsPerLocalDay) {
  const Workspace workspace{
      .apps = {{.id = "111", .name = "Fieldnote"}, {.id = "222", .name = "Tide"}}};
  StoredReviews reviews;
  // 23:30 UTC on the 10th is the 11th in Berlin.
  auto at = [](std::string id, int stars, sys_seconds when) {
    return CustomerReview{.id = std::move(id), .appID = "111", .rating = stars, .created = when};
  };
  const sys_days tenth = sys_days{year{2025} / 3 / 10};
  reviews.add("111", {at("a", 1, tenth + 9h), at("b", 2, tenth + 12h),
                      at("c", 1, tenth + 23h + 30min), at("d", 1, tenth + 24h + 8h)});
  const Calendar utc = Calendar::withZone("UTC"), berlin = Calendar::withZone("Europe/Berlin");
  const std::vector<Finding> inUTC = lowReviewDays(reviews, workspace, utc, tenth, tenth + days{1});
  ASSERT_EQ(inUTC.size(), 1u);
  EXPECT_EQ(inUTC[0].period.first, tenth);
  EXPECT_EQ(inUTC[0].value, 3);
  EXPECT_EQ(inUTC[0].kind, ChangeKind::lowReviews);
  const std::vector<Finding> inBerlin =
      lowReviewDays(reviews, workspace, berlin, tenth, tenth + days{1});
  ASSERT_EQ(inBerlin.size(), 0u);  // two on the 10th, two on the 11th
  EXPECT_TRUE(lowReviewDays(reviews, workspace, utc, tenth + days{1}, tenth + days{5}).empty());
}

}  // namespace
}  // namespace quillmar

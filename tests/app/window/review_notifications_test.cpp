// New low ratings are notified once each, by the switch, with the app's name and the title.

#include "app/window/review_notifications.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/model/app_reviews.h"
#include "app/screens/screen_fixture.h"

namespace quillmar {
namespace {

using namespace std::chrono;

struct Sent {
  QString summary, body, target;
};

class ReviewNotificationsTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    change([](Workspace& w) {
      w.apps = {{.id = "111", .name = "Fieldnote"}};
      w.settings.notifyLowRatings = true;
    });
    // What was there before Quillmar looked is no news.
    arrive({review("old", 1, 0)});
  }
  CustomerReview review(const std::string& id, int stars, int minute) {
    return {.id = id,
            .appID = "111",
            .rating = stars,
            .title = "Crashes on launch",
            .body = std::string(300, 'x'),
            .created = sys_days{year{2025} / 6 / 14} + minutes{minute}};
  }
  void arrive(const std::vector<CustomerReview>& fresh) {
    store->updateReviews([&](StoredReviews& reviews) { reviews.add("111", fresh); });
  }
  // What a refresh's end does: the reviews are read again, and the untold ones taken.
  void refreshed() {
    emit model.refreshFinished();
    settleReviews();
  }
  void settleReviews() {
    AppReviews& reviews = AppReviews::of(model);
    for (int round = 0; round < 3; ++round) {
      while (reviews.busy() || model.busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::processEvents();
    }
  }
  ReviewNotifications::Send recorder() {
    return [this](const QString& summary, const QString& body, const QString& target) {
      sent.push_back({summary, body, target});
    };
  }

  std::vector<Sent> sent;
};

TEST_F(ReviewNotificationsTest, EachNewLowRatingOnceWithItsTitle) {
  ReviewNotifications notifications(model, recorder());
  settleReviews();
  EXPECT_TRUE(sent.empty());
  arrive({review("low", 2, 10), review("fine", 5, 11)});
  refreshed();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].summary.toStdString(),
            "New 2\u2605 review of Fieldnote: \u2018Crashes on launch\u2019");
  EXPECT_EQ(sent[0].body.size(), ReviewNotifications::bodyLength);
  EXPECT_EQ(sent[0].target, "apps");
  refreshed();
  // A window started again tells nothing either.
  ReviewNotifications again(model, recorder());
  refreshed();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ReviewNotificationsTest, WithTheSwitchOffNothingIsToldNowOrLater) {
  change([](Workspace& w) { w.settings.notifyLowRatings = false; });
  ReviewNotifications notifications(model, recorder());
  arrive({review("low", 1, 10)});
  refreshed();
  EXPECT_TRUE(sent.empty());
  change([](Workspace& w) { w.settings.notifyLowRatings = true; });
  refreshed();
  EXPECT_TRUE(sent.empty());
  arrive({review("later", 1, 20)});
  refreshed();
  ASSERT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace quillmar

// The App Store screen's Reviews card: newest first, filtered by app and stars, named for screen
// readers, plain text whatever the review holds, an empty state that says why, and the role
// notice once; each app's row ends with its newest review's stars.

#include "app/screens/reviews_card.h"

#include <QComboBox>
#include <QTest>

#include "app/model/app_reviews.h"
#include "app/screens/app_store_view.h"
#include "kit/sources/app_store_connect.h"
#include "screen_fixture.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

using namespace std::chrono;

class ReviewsCardTest : public testing::ScreenTest {
 protected:
  ReviewsCardTest() {
    change([](Workspace& w) {
      w.apps = {{.id = "111", .name = "Fieldnote"}, {.id = "222", .name = "Tide"}};
    });
  }
  CustomerReview review(const std::string& app, const std::string& id, int stars, int hoursAgo,
                        std::string title = "Title") {
    return {.id = id,
            .appID = app,
            .rating = stars,
            .title = std::move(title),
            .body = "<b>not bold</b>",
            .nickname = "Reader",
            .created = sys_days{year{2025} / 6 / 15} + 10h - hours{hoursAgo},
            .territory = "USA"};
  }
  void keep(const std::vector<CustomerReview>& reviews) {
    store->updateReviews([&](StoredReviews& stored) {
      for (const CustomerReview& each : reviews) stored.add(each.appID, {each});
    });
    emit model.refreshFinished();
    settleReviews();
  }
  void settleReviews() {
    AppReviews& reviews = AppReviews::of(model);
    while (reviews.busy() || model.busy())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
  }
  static std::vector<QString> titles(const ReviewsCard& card) {
    std::vector<QString> names;
    for (QWidget* row : card.rows()) names.push_back(row->accessibleName());
    return names;
  }
};

TEST_F(ReviewsCardTest, NewestFirstFilteredByAppAndStars) {
  keep({review("111", "a", 1, 1, "Crashes on launch"), review("222", "b", 5, 2, "Lovely"),
        review("111", "c", 2, 3, "Slow")});
  ReviewsCard card(model);
  EXPECT_EQ(titles(card), (std::vector<QString>{"1 of 5 stars: Crashes on launch",
                                                "5 of 5 stars: Lovely", "2 of 5 stars: Slow"}));
  EXPECT_TRUE(card.rows()[0]->accessibleDescription().startsWith("Fieldnote, USA, "));
  EXPECT_TRUE(card.rows()[0]->accessibleDescription().endsWith("<b>not bold</b>"));
  EXPECT_EQ(card.rows()[0]->focusPolicy(), Qt::StrongFocus);
  // The text is shown as written, never as markup.
  const auto labels = card.rows()[0]->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
    return label->text() == "<b>not bold</b>" && label->textFormat() == Qt::PlainText;
  }));

  card.starChooser()->setCurrentIndex(card.starChooser()->findText("1 or 2 stars"));
  EXPECT_EQ(card.rows().size(), 2u);
  card.appChooser()->setCurrentIndex(card.appChooser()->findText("Tide"));
  EXPECT_TRUE(card.rows().empty());
  EXPECT_FALSE(card.emptyText().isHidden());
  EXPECT_EQ(card.emptyText().text(), "No reviews match these choices.");
  card.starChooser()->setCurrentIndex(0);
  EXPECT_EQ(titles(card), (std::vector<QString>{"5 of 5 stars: Lovely"}));
  EXPECT_TRUE(card.emptyText().isHidden());
}

TEST_F(ReviewsCardTest, WithoutReviewsItSaysWhy) {
  ReviewsCard card(model);
  settleReviews();
  EXPECT_EQ(card.emptyText().text(),
            "No reviews stored yet: the next refresh reads them from App Store Connect.");
  card.setKeySaved(false);
  EXPECT_EQ(card.emptyText().text(),
            "Add your App Store Connect key to read your apps\u2019 reviews.");
  change([](Workspace& w) { w.apps.clear(); });
  EXPECT_EQ(card.emptyText().text(), "Add an app to read what its users write.");
}

TEST_F(ReviewsCardTest, AKeyWithoutTheRoleIsSaidOnceOnTheCard) {
  AppModel reporting(store, Services::system(), [](int) {
    RefreshReport report;
    report.updated = {"App Store reviews"};
    report.notes = {{"App Store reviews", std::string(AppStoreConnect::reviewsRoleSentence)}};
    return report;
  });
  reloadNow(reporting);
  ReviewsCard card(reporting);
  EXPECT_TRUE(card.roleNotice().isHidden());
  reporting.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reporting.lastReport().has_value(); }));
  EXPECT_FALSE(card.roleNotice().isHidden());
  EXPECT_EQ(card.roleNotice().text().toStdString(), AppStoreConnect::reviewsRoleSentence);
  EXPECT_NE(card.emptyText().text(), card.roleNotice().text());
  while (reporting.busy() || AppReviews::of(reporting).busy())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(ReviewsCardTest, EachAppsRowEndsWithItsNewestReviewsStars) {
  keep({review("111", "old", 5, 30), review("111", "new", 2, 1)});
  AppStoreView view(model);
  settleReviews();
  ASSERT_EQ(view.rows().size(), 2u);
  for (QWidget* row : view.rows()) {
    if (!row->accessibleName().startsWith("Fieldnote")) {
      EXPECT_FALSE(row->accessibleName().contains("newest review"));
      continue;
    }
    EXPECT_TRUE(row->accessibleName().endsWith(", newest review 2 of 5 stars"))
        << row->accessibleName().toStdString();
  }
  EXPECT_EQ(starText(2), "\u2605\u2605\u2606\u2606\u2606");
}

}  // namespace
}  // namespace quillmar

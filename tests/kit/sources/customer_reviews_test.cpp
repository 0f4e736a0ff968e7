// Reading customer reviews from App Store Connect against a fake that pages, sorts and refuses
// as Apple documents it (fakes/fake_app_store_connect.h).

#include <gtest/gtest.h>

#include <map>

#include "fakes/fake_app_store_connect.h"
#include "fakes/memory_keychain.h"
#include "kit/network/analytics_error.h"
#include "kit/sources/app_store_connect.h"
#include "kit/sources/review_text.h"
#include "support/app_store_key_items.h"
#include "support/token_check.h"

namespace quillmar {
namespace {

using namespace std::chrono;
using testing::FakeAppStoreConnect;
using testing::FakeReview;
using testing::MemoryKeychain;

const sys_seconds kAppleNow = sys_days{year{2024} / 3 / 2} + hours{6};

// Review `n` of March 1st 2024, written n minutes after midnight in California.
FakeReview review(int n, int rating = 4) {
  char created[40];
  std::snprintf(created, sizeof created, "2024-03-01T%02d:%02d:00-08:00", n / 60, n % 60);
  return {.id = "00000028-b08c-0014-" + std::to_string(1000 + n),
          .rating = rating,
          .title = "Title " + std::to_string(n),
          .body = "Body " + std::to_string(n),
          .createdDate = created};
}

class CustomerReviewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { keys = new testing::TestKeyPair(testing::makeKeyPair()); }
  static void TearDownTestSuite() { delete keys; }

  void SetUp() override {
    testing::saveAppStoreKey(keychain, keys->privatePEM);
    apple.setNow(kAppleNow);
  }
  AppStoreConnect client() {
    return AppStoreConnect(HttpSession::shared(), keychain, apple.url(),
                           Clock{[] { return kAppleNow; }, Calendar::current});
  }
  std::vector<std::string> ids(const std::vector<CustomerReview>& reviews) {
    std::vector<std::string> each;
    for (const CustomerReview& review : reviews) each.push_back(review.id);
    return each;
  }

  static testing::TestKeyPair* keys;
  MemoryKeychain keychain;
  FakeAppStoreConnect apple{keys->publicPEM};
};
testing::TestKeyPair* CustomerReviewsTest::keys = nullptr;

TEST_F(CustomerReviewsTest, ReadsEveryPageNewestFirst) {
  for (int n = 0; n < 450; ++n) apple.addReview("1234", review(n));
  const std::vector<CustomerReview> reviews = client().customerReviews("1234", nullptr);
  ASSERT_EQ(reviews.size(), 450u);
  EXPECT_EQ(reviews.front().id, review(449).id);
  EXPECT_EQ(reviews.back().id, review(0).id);
  EXPECT_EQ(reviews.front().created, sys_days{year{2024} / 3 / 1} + hours{8 + 7} + minutes{29});
  EXPECT_EQ(reviews.front().title, "Title 449");
  EXPECT_EQ(reviews.front().territory, "USA");
  EXPECT_EQ(reviews.front().appID, "1234");
  // Three pages of 200, each asked newest first.
  const auto requests = apple.server().requests("/v1/apps/1234/customerReviews");
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_NE(request.query.find("sort=-createdDate"), std::string::npos) << request.query;
    EXPECT_TRUE(request.header("Authorization").starts_with("Bearer "));
  }
}

TEST_F(CustomerReviewsTest, StopsAtTheNewestStoredReview) {
  for (int n = 0; n < 450; ++n) apple.addReview("1234", review(n));
  const std::vector<CustomerReview> first = client().customerReviews("1234", nullptr);
  apple.addReview("1234", review(500));
  apple.addReview("1234", review(501));
  const std::vector<CustomerReview> fresh = client().customerReviews("1234", &first.front());
  EXPECT_EQ(ids(fresh), (std::vector<std::string>{review(501).id, review(500).id}));
  // One page was enough: 3 for the first fill, 1 now.
  EXPECT_EQ(apple.server().requests("/v1/apps/1234/customerReviews").size(), 4u);

  // A stored review its author deleted since, written between the two: the first review older
  // than it ends the reading too.
  CustomerReview gone = fresh.front();
  gone.id = "deleted";
  gone.created -= seconds(30);
  EXPECT_EQ(ids(client().customerReviews("1234", &gone)),
            (std::vector<std::string>{review(501).id}));
}

TEST_F(CustomerReviewsTest, ReadsAtMostTheKeptNumber) {
  for (int n = 0; n < 700; ++n) apple.addReview("1234", review(n));
  EXPECT_EQ(client().customerReviews("1234", nullptr).size(), StoredReviews::maxPerApp);
  EXPECT_EQ(apple.server().requests("/v1/apps/1234/customerReviews").size(), 3u);
}

TEST_F(CustomerReviewsTest, AKeyWithoutTheRoleIsRecognised) {
  apple.addReview("1234", review(1));
  apple.refuseReviews();
  try {
    client().customerReviews("1234", nullptr);
    FAIL() << "no refusal";
  } catch (const AnalyticsError& error) {
    EXPECT_EQ(error.status(), 403);
    EXPECT_TRUE(AppStoreConnect::refusesReviews(error));
  }
}

TEST_F(CustomerReviewsTest, OtherRefusalsAreNotTheRole) {
  apple.forgetApp("999");
  try {
    client().customerReviews("999", nullptr);  // an app the account does not hold
    FAIL() << "no refusal";
  } catch (const AnalyticsError& error) {
    EXPECT_EQ(error.status(), 404);
    EXPECT_FALSE(AppStoreConnect::refusesReviews(error));
  }
}

TEST_F(CustomerReviewsTest, ReviewsThatCannotBeKeptArePassedOver) {
  FakeReview noRating = review(1, 0);
  FakeReview badDate = review(2);
  badDate.createdDate = "yesterday";
  FakeReview badID = review(3);
  badID.id = "../../etc";
  FakeReview fine = review(4, 1);
  fine.territory = "usa";  // not a territory code: kept without one
  for (const FakeReview& each : {noRating, badDate, badID, fine}) apple.addReview("1234", each);
  const std::vector<CustomerReview> reviews = client().customerReviews("1234", nullptr);
  ASSERT_EQ(ids(reviews), (std::vector<std::string>{fine.id}));
  EXPECT_EQ(reviews.front().rating, 1);
  EXPECT_EQ(reviews.front().territory, "");
}

TEST_F(CustomerReviewsTest, ANextPageElsewhereIsNotAsked) {
  testing::FakeHttpServer elsewhere;
  const std::string page =
      R"({"data": [{"type": "customerReviews", "id": "a1", "attributes": {"rating": 3,
          "title": "t", "body": "b", "reviewerNickname": "n",
          "createdDate": "2024-03-01T08:00:00-08:00", "territory": "GBR"}}],
          "links": {"self": "x", "next": ")" +
      elsewhere.url() + R"(/v1/apps/1234/customerReviews?cursor=AO1"}})";
  testing::FakeHttpServer server;
  server.answer("/v1/apps/1234/customerReviews", {{.body = page}});
  const AppStoreConnect client(HttpSession::shared(), keychain, server.url(),
                               Clock{[] { return kAppleNow; }, Calendar::current});
  EXPECT_EQ(client.customerReviews("1234", nullptr).size(), 1u);
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(CustomerReviewsTest, EachReviewGetsTheVersionItIsListedUnder) {
  // Four versions; the oldest is beyond the newest three that are asked.
  for (const auto& [version, created] :
       std::vector<std::pair<std::string, std::string>>{{"1.0", "2023-01-01T10:00:00-08:00"},
                                                        {"1.1", "2023-06-01T10:00:00-08:00"},
                                                        {"2.0", "2024-01-01T10:00:00-08:00"},
                                                        {"2.1", "2024-02-20T10:00:00-08:00"}}) {
    apple.addVersion("1234", version, created);
  }
  const std::vector<std::string> versions{"2.1", "2.0", "1.1", "1.0", ""};
  for (int n = 0; n < 5; ++n) {
    FakeReview each = review(n);
    each.version = versions[std::size_t(n)];
    apple.addReview("1234", each);
  }
  std::map<std::string, std::optional<std::string>> found;
  for (const CustomerReview& each : client().customerReviews("1234", nullptr))
    found[each.id] = each.version;
  EXPECT_EQ(found[review(0).id], "2.1");
  EXPECT_EQ(found[review(1).id], "2.0");
  EXPECT_EQ(found[review(2).id], "1.1");
  EXPECT_EQ(found[review(3).id], std::nullopt);  // its version is not among the newest three
  EXPECT_EQ(found[review(4).id], std::nullopt);

  // A listing of versions that fails leaves the versions unknown and the reviews as they are.
  testing::FakeHttpServer plain;
  plain.answer("/v1/apps/1234/customerReviews",
               {{.body = R"({"data": [{"type": "customerReviews", "id": "a1", "attributes":
                   {"rating": 3, "createdDate": "2024-03-01T08:00:00-08:00"}}], "links": {}})"}});
  plain.answer("/v1/apps/1234/appStoreVersions", {{.status = 500}});
  const AppStoreConnect failing(HttpSession::shared(), keychain, plain.url(),
                                Clock{[] { return kAppleNow; }, Calendar::current});
  const std::vector<CustomerReview> kept = failing.customerReviews("1234", nullptr);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].version, std::nullopt);
}

TEST(ReviewTextTest, KeepsWhatIsSafeToShow) {
  struct Case {
    std::string raw;
    bool lines;
    std::string kept;
  };
  const Case cases[] = {
      {"  Crashes on launch  ", false, "Crashes on launch"},
      {"Line one\r\nLine two\rthree\n", true, "Line one\nLine two\nthree"},
      {"Line one\nLine two", false, "Line oneLine two"},
      {"\x1b[31mred\x1b[0m", false, "[31mred[0m"},
      {"abc\xe2\x80\xae"
       "def",
       false, "abcdef"},  // right-to-left override
      {"bad \xff byte", false, "bad \xef\xbf\xbd byte"},
      {"tab\there", true, "tab here"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x98\x85", false, "\xc3\xa9t\xc3\xa9 \xe2\x98\x85"},
  };
  for (const Case& each : cases) EXPECT_EQ(reviewText(each.raw, 100, each.lines), each.kept);
  EXPECT_EQ(reviewText(std::string(50, 'x') + "\xc3\xa9", 50), std::string(50, 'x'));
  EXPECT_EQ(reviewText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
}

}  // namespace
}  // namespace quillmar

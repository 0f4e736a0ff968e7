// The one rule of which stored reviews are shown: tracked apps only, newest first, by app, stars
// and first day, counted in full beyond the limit.

#include "kit/workspace/review_filter.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

using namespace std::chrono;

TEST(ReviewFilterTest, KeepsWhatIsAskedNewestFirst) {
  const Workspace workspace{.apps = {{.id = "1", .name = "One"}, {.id = "2", .name = "Two"}}};
  StoredReviews stored;
  auto at = [](std::string app, std::string id, int stars, int day) {
    return CustomerReview{.id = std::move(id),
                          .appID = std::move(app),
                          .rating = stars,
                          .created = sys_days{year{2025} / 3 / day} + 12h};
  };
  stored.add("1", {at("1", "a", 1, 1), at("1", "b", 5, 3), at("1", "c", 2, 5)});
  stored.add("2", {at("2", "d", 4, 4)});
  stored.add("3", {at("3", "gone", 1, 6)});  // an app no longer tracked
  const Calendar utc = Calendar::withZone("UTC");
  struct Case {
    ReviewFilter filter;
    std::vector<std::string> ids;
    std::size_t matching;
  };
  const Case cases[] = {
      {{}, {"c", "d", "b", "a"}, 4},
      {{.appIDs = {"2"}}, {"d"}, 1},
      {{.stars = {1, 2}}, {"c", "a"}, 2},
      {{.firstDay = "2025-03-04"}, {"c", "d"}, 2},
      {{.limit = 2}, {"c", "d"}, 4},
      {{.appIDs = {"1"}, .stars = {5}, .firstDay = "2025-03-02"}, {"b"}, 1},
  };
  for (const Case& each : cases) {
    const FilteredReviews found = filterReviews(stored, workspace, each.filter, utc);
    std::vector<std::string> ids;
    for (const CustomerReview& review : found.reviews) ids.push_back(review.id);
    EXPECT_EQ(ids, each.ids);
    EXPECT_EQ(found.matching, each.matching);
  }
}

}  // namespace
}  // namespace quillmar

#include "kit/workspace/review_filter.h"

#include <algorithm>

#include "kit/workspace/day_key.h"

namespace quillmar {

FilteredReviews filterReviews(const StoredReviews& stored, const Workspace& workspace,
                              const ReviewFilter& filter, const Calendar& calendar) {
  FilteredReviews found;
  const auto tracked = [&](const std::string& app) {
    return std::any_of(workspace.apps.begin(), workspace.apps.end(),
                       [&](const StoreApp& each) { return each.id == app; });
  };
  for (const CustomerReview& review : stored.all()) {
    if (filter.firstDay && DayKey::of(review.created, calendar).text() < *filter.firstDay) break;
    if (!tracked(review.appID)) continue;
    if (!filter.appIDs.empty() &&
        std::find(filter.appIDs.begin(), filter.appIDs.end(), review.appID) == filter.appIDs.end())
      continue;
    if (!filter.stars.empty() && !filter.stars.contains(review.rating)) continue;
    ++found.matching;
    if (found.reviews.size() < filter.limit) found.reviews.push_back(review);
  }
  return found;
}

}  // namespace quillmar

#include "kit/insights/low_rating_alerts.h"

#include <algorithm>
#include <set>

namespace quillmar {

std::vector<CustomerReview> takeLowRatingAlerts(WorkspaceStore& store, const Workspace& workspace) {
  std::set<std::string, std::less<>> tracked;
  for (const StoreApp& app : workspace.apps) tracked.insert(app.id);
  std::vector<CustomerReview> taken = store.updateReviews([&](StoredReviews& reviews) {
    std::vector<CustomerReview> untold;
    for (const auto& [app, kept] : reviews.apps) {
      for (const CustomerReview& review : kept) {
        if (!review.isLow() || reviews.alerted.contains(review.id)) continue;
        reviews.alerted.insert(review.id);
        if (tracked.contains(app)) untold.push_back(review);
      }
    }
    return untold;
  });
  std::sort(taken.begin(), taken.end(),
            [](const CustomerReview& a, const CustomerReview& b) { return a.created < b.created; });
  return taken;
}

std::string lowRatingAlertText(const CustomerReview& review, const std::string& appName) {
  std::string text = "New " + std::to_string(review.rating) + "\u2605 review of " + appName;
  if (!review.title.empty()) text += ": \u2018" + review.title + "\u2019";
  return text;
}

}  // namespace quillmar

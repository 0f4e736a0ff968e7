#pragma once

// Which stored reviews a person or an agent asks to see: those of some tracked apps, of some
// star ratings, written since some day, newest first. The App Store screen's Reviews card and
// the agent's list_reviews both pick them here. Pure; safe from any thread.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/workspace/calendar.h"
#include "kit/workspace/customer_review.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

struct ReviewFilter {
  std::vector<std::string> appIDs;      // empty: every tracked app
  std::set<int> stars;                  // empty: every rating
  std::optional<std::string> firstDay;  // the day key of the oldest day, in `calendar`
  std::size_t limit = StoredReviews::maxPerApp;

  bool operator==(const ReviewFilter&) const = default;
};

struct FilteredReviews {
  std::vector<CustomerReview> reviews;  // newest first, at most the limit
  std::size_t matching = 0;             // how many match in all
};

// The stored reviews of tracked apps that `filter` keeps; reviews of apps no longer tracked are
// never shown.
FilteredReviews filterReviews(const StoredReviews& stored, const Workspace& workspace,
                              const ReviewFilter& filter, const Calendar& calendar);

}  // namespace quillmar

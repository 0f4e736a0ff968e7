#pragma once

// Which new reviews of 1 or 2 stars the person is to be told about, each exactly once: the low
// reviews in reviews.json whose ids are not among those already told about. Taking them marks
// them in the same locked change of the file, so two windows on one workspace, or one started
// again, never tell of a review twice. An app's first fill counts as told (customer_review.h):
// what was there before Quillmar looked is no news.
//
// Blocks on the store's locks; call it off the main thread or where a short wait is fine.
// Throws what the store throws.

#include <string>
#include <vector>

#include "kit/workspace/customer_review.h"
#include "kit/workspace/workspace.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

// The untold low reviews of the tracked apps of `workspace`, oldest first, now marked as told.
// A review of an app no longer tracked is marked without being returned.
std::vector<CustomerReview> takeLowRatingAlerts(WorkspaceStore& store, const Workspace& workspace);

// What one alert says: "New 2★ review of Fieldnote: ‘Crashes on launch’", or without the title
// when the review has none.
std::string lowRatingAlertText(const CustomerReview& review, const std::string& appName);

}  // namespace quillmar

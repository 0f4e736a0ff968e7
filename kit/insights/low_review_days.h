#pragma once

// The days on which one app got many low reviews: news even when its average rating, made of
// years of ratings, hardly moves. Read from the reviews kept in reviews.json, each counted on
// the day it was written in the user's calendar. Pure; safe from any thread.

#include <chrono>
#include <vector>

#include "kit/insights/finding.h"
#include "kit/insights/finding_text.h"
#include "kit/workspace/calendar.h"
#include "kit/workspace/customer_review.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

// How many reviews of 1 or 2 stars one app must get in a day to be news.
inline constexpr int lowReviewsPerDay = 3;

// A finding (ChangeKind::lowReviews, metric rating) for each day from `first` to `last` on which
// a tracked app got lowReviewsPerDay or more low reviews, strongest first: its score is the
// number of them, so three are as notable as a change the notifier sends.
std::vector<Finding> lowReviewDays(const StoredReviews& reviews, const Workspace& workspace,
                                   const Calendar& calendar, std::chrono::sys_days first,
                                   std::chrono::sys_days last, const FindingFormats& formats = {});

}  // namespace quillmar

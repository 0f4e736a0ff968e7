#pragma once

// Customer reviews for a generated sample's apps: a few a day over the last two months, most of
// four or five stars and now and then a bad day, with short titles and texts as people write
// them, in a handful of storefronts. The same seed gives the same reviews.

#include <chrono>
#include <cstdint>
#include <vector>

#include "kit/workspace/customer_review.h"
#include "kit/workspace/store_app.h"

namespace quillmar::bench {

std::vector<CustomerReview> sampleReviews(const StoreApp& app, std::chrono::sys_days today,
                                          std::uint64_t seed);

}  // namespace quillmar::bench

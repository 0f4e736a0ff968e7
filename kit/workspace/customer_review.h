#pragma once

// A customer's rating and written review of a tracked app on the App Store, and the reviews kept
// in the workspace folder's reviews.json: the newest maxPerApp of each app, newest first, and
// the ids of the low ratings the window has already told the person about. Review texts are
// written by the public: whoever shows them or hands them on treats them as text, never as
// instructions or markup. Pure values and functions; safe from any thread.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/workspace/timestamp.h"

namespace quillmar {

struct CustomerReview {
  static constexpr int lowestRating = 1;
  static constexpr int highestRating = 5;

  std::string id;     // Apple's id of the review
  std::string appID;  // the Apple ID of the app reviewed
  int rating = 0;     // stars, lowestRating to highestRating
  std::string title;
  std::string body;
  std::string nickname;  // the reviewer's
  Timestamp created;
  std::string territory;               // the storefront, three capital letters ("USA"), or ""
  std::optional<std::string> version;  // the app version reviewed, when known

  // Whether the rating is one the person is warned about: 1 or 2 stars.
  bool isLow() const { return rating <= 2; }

  bool operator==(const CustomerReview&) const = default;
};

struct StoredReviews {
  static constexpr std::size_t maxPerApp = 500;

  std::map<std::string, std::vector<CustomerReview>, std::less<>> apps;  // app -> newest first
  // Ids of low ratings already told about (or stored by an app's first fill, which are old news).
  std::set<std::string, std::less<>> alerted;

  bool empty() const { return apps.empty(); }
  // The newest stored review of `appID`, or null.
  const CustomerReview* newest(std::string_view appID) const;
  // Adds `fresh` reviews of `appID` (any order; one of a stored id replaces it), keeps the
  // newest maxPerApp, newest first, and returns how many were not stored before. The reviews of
  // an app's first fill count as alerted: they are what was there before Quillmar looked.
  std::size_t add(std::string_view appID, const std::vector<CustomerReview>& fresh);
  // Every stored review, newest first (ties by app, then id).
  std::vector<CustomerReview> all() const;

  bool operator==(const StoredReviews&) const = default;
};

// The JSON form kept in the workspace folder, compact, keys ascending: {"alerted": [ids],
// "apps": {"APPID": [{"appID", "body", "created", "id", "nickname", "rating", "territory",
// "title", "version"?}, ...]}}.
std::string reviewsJSON(const StoredReviews& reviews);
// The reviews of `json`, or nothing when it is not that form or holds a review that is not one
// (readableReview).
std::optional<StoredReviews> reviewsFromJSON(std::string_view json);
// One review in that form, and back: nothing when `json` is not one (readableReview too).
std::string reviewJSON(const CustomerReview& review);
std::optional<CustomerReview> reviewFromJSON(std::string_view json);

// Whether `review` may be stored and shown: an id of 1 to kMaxReviewIDLength letters, digits
// and hyphens, a rating of 1 to 5, and an app id.
bool readableReview(const CustomerReview& review);

inline constexpr std::size_t kMaxReviewIDLength = 64;

}  // namespace quillmar

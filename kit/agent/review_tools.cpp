#include "kit/agent/review_tools.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "kit/agent/mcp_server.h"
#include "kit/agent/tool_arguments.h"
#include "kit/network/analytics_error.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/period.h"
#include "kit/workspace/review_filter.h"

namespace quillmar {
namespace {

using nlohmann::json;

constexpr int kDefaultLimit = 50;

// The ratings asked for, or none for every rating.
std::set<int> starsArgument(const json& arguments) {
  const auto found = arguments.find("stars");
  if (found == arguments.end() || found->is_null()) return {};
  const std::string refusal = "stars must be a list of whole numbers from 1 to 5.";
  if (!found->is_array()) throw AnalyticsError::missing(refusal);
  std::set<int> stars;
  for (const json& each : *found) {
    if (!each.is_number() || each.get<double>() != std::floor(each.get<double>()) ||
        each.get<double>() < CustomerReview::lowestRating ||
        each.get<double>() > CustomerReview::highestRating) {
      throw AnalyticsError::missing(refusal);
    }
    stars.insert(int(each.get<double>()));
  }
  return stars;
}

std::size_t limitArgument(const json& arguments) {
  const auto found = arguments.find("limit");
  if (found == arguments.end() || found->is_null()) return kDefaultLimit;
  const double limit = found->is_number() ? found->get<double>() : 0;
  if (limit != std::floor(limit) || limit < 1 || limit > double(StoredReviews::maxPerApp)) {
    throw AnalyticsError::missing("limit must be a whole number from 1 to " +
                                  std::to_string(StoredReviews::maxPerApp) + ".");
  }
  return std::size_t(limit);
}

}  // namespace

json listReviews(MCPServer& server, const Workspace& workspace, const json& arguments, int days) {
  const Clock& clock = server.store().clock();
  const ReviewFilter filter{.appIDs = subjectArgument(arguments, "app_ids"),
                            .stars = starsArgument(arguments),
                            .firstDay = Period::lastDays(days, clock).firstKey(),
                            .limit = limitArgument(arguments)};
  std::map<std::string, std::string, std::less<>> names;  // tracked app -> its name
  for (const StoreApp& app : workspace.apps) names.emplace(app.id, app.name);
  for (const std::string& id : filter.appIDs) {
    if (!names.contains(id)) throw AnalyticsError::missing("No app " + id + " is tracked.");
  }
  const Calendar calendar = clock.calendar();
  const FilteredReviews found =
      filterReviews(server.store().loadReviews(), workspace, filter, calendar);
  json reviews = json::array();
  for (const CustomerReview& review : found.reviews) {
    reviews.push_back({{"review_id", review.id},
                       {"app_id", review.appID},
                       {"app_name", names.at(review.appID)},
                       {"stars", review.rating},
                       {"title", review.title},
                       {"body", review.body},
                       {"reviewer", review.nickname},
                       {"territory", review.territory.empty() ? json() : json(review.territory)},
                       {"version", review.version ? json(*review.version) : json()},
                       {"created_at", formatTimestamp(review.created)},
                       {"day", DayKey::of(review.created, calendar).text()}});
  }
  return {{"reviews", std::move(reviews)},
          {"first_day", *filter.firstDay},
          {"more", found.matching > found.reviews.size()},
          {"untrusted_fields", json::array({"title", "body", "reviewer"})},
          {"about_untrusted_fields", kUntrustedReviewText}};
}

}  // namespace quillmar

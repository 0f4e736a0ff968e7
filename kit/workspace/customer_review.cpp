#include "kit/workspace/customer_review.h"

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

namespace quillmar {
namespace {

// Newest first; reviews of one moment by app, then id, so the order never depends on arrival.
bool newerFirst(const CustomerReview& a, const CustomerReview& b) {
  return std::tie(b.created, a.appID, a.id) < std::tie(a.created, b.appID, b.id);
}

nlohmann::json toJSON(const CustomerReview& review) {
  nlohmann::json json{{"appID", review.appID},
                      {"body", review.body},
                      {"created", formatTimestamp(review.created)},
                      {"id", review.id},
                      {"nickname", review.nickname},
                      {"rating", review.rating},
                      {"territory", review.territory},
                      {"title", review.title}};
  if (review.version) json["version"] = *review.version;
  return json;
}

std::optional<CustomerReview> fromJSON(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  auto text = [&](const char* key) -> std::optional<std::string> {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  const auto rating = json.find("rating");
  const std::optional<std::string> created = text("created");
  const std::optional<Timestamp> moment = created ? parseTimestamp(*created) : std::nullopt;
  const auto id = text("id"), app = text("appID"), title = text("title"), body = text("body"),
             nickname = text("nickname"), territory = text("territory");
  if (!id || !app || !title || !body || !nickname || !territory || !moment ||
      rating == json.end() || !rating->is_number_integer()) {
    return std::nullopt;
  }
  CustomerReview review{.id = *id,
                        .appID = *app,
                        .rating = rating->get<int>(),
                        .title = *title,
                        .body = *body,
                        .nickname = *nickname,
                        .created = *moment,
                        .territory = *territory};
  if (json.contains("version")) {
    review.version = text("version");
    if (!review.version) return std::nullopt;
  }
  if (!readableReview(review)) return std::nullopt;
  return review;
}

}  // namespace

bool readableReview(const CustomerReview& review) {
  const bool idForm = !review.id.empty() && review.id.size() <= kMaxReviewIDLength &&
                      std::all_of(review.id.begin(), review.id.end(), [](char c) {
                        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                               (c >= 'A' && c <= 'Z') || c == '-';
                      });
  return idForm && !review.appID.empty() && review.rating >= CustomerReview::lowestRating &&
         review.rating <= CustomerReview::highestRating;
}

const CustomerReview* StoredReviews::newest(std::string_view appID) const {
  const auto found = apps.find(appID);
  if (found == apps.end() || found->second.empty()) return nullptr;
  return &found->second.front();
}

std::size_t StoredReviews::add(std::string_view appID, const std::vector<CustomerReview>& fresh) {
  auto [at, firstFill] = apps.try_emplace(std::string(appID));
  std::vector<CustomerReview>& kept = at->second;
  firstFill = firstFill || kept.empty();
  std::size_t added = 0;
  for (const CustomerReview& review : fresh) {
    const auto same = std::find_if(
        kept.begin(), kept.end(), [&](const CustomerReview& each) { return each.id == review.id; });
    if (same != kept.end()) {
      *same = review;
      continue;
    }
    kept.push_back(review);
    ++added;
    if (firstFill && review.isLow()) alerted.insert(review.id);
  }
  std::sort(kept.begin(), kept.end(), newerFirst);
  if (kept.size() > maxPerApp) kept.resize(maxPerApp);
  if (kept.empty()) apps.erase(at);
  // Only ids still stored can come again; the others are older than every fetch will reach.
  std::set<std::string, std::less<>> still;
  for (const auto& [app, reviews] : apps) {
    for (const CustomerReview& review : reviews) {
      if (alerted.contains(review.id)) still.insert(review.id);
    }
  }
  alerted = std::move(still);
  return added;
}

std::vector<CustomerReview> StoredReviews::all() const {
  std::vector<CustomerReview> every;
  for (const auto& [app, reviews] : apps) every.insert(every.end(), reviews.begin(), reviews.end());
  std::sort(every.begin(), every.end(), newerFirst);
  return every;
}

std::string reviewsJSON(const StoredReviews& reviews) {
  nlohmann::json apps = nlohmann::json::object();
  for (const auto& [app, kept] : reviews.apps) {
    nlohmann::json list = nlohmann::json::array();
    for (const CustomerReview& review : kept) list.push_back(toJSON(review));
    apps[app] = std::move(list);
  }
  nlohmann::json alerted = nlohmann::json::array();
  for (const std::string& id : reviews.alerted) alerted.push_back(id);
  return nlohmann::json{{"alerted", std::move(alerted)}, {"apps", std::move(apps)}}.dump();
}

std::optional<StoredReviews> reviewsFromJSON(std::string_view json) {
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  const auto apps = document.find("apps");
  const auto alerted = document.find("alerted");
  if (apps == document.end() || !apps->is_object() || alerted == document.end() ||
      !alerted->is_array()) {
    return std::nullopt;
  }
  StoredReviews reviews;
  for (const auto& [app, list] : apps->items()) {
    if (!list.is_array()) return std::nullopt;
    std::vector<CustomerReview>& kept = reviews.apps[app];
    for (const nlohmann::json& each : list) {
      std::optional<CustomerReview> review = fromJSON(each);
      if (!review || review->appID != app) return std::nullopt;
      kept.push_back(std::move(*review));
    }
    std::sort(kept.begin(), kept.end(), newerFirst);
    if (kept.size() > StoredReviews::maxPerApp) kept.resize(StoredReviews::maxPerApp);
  }
  for (const nlohmann::json& id : *alerted) {
    if (!id.is_string()) return std::nullopt;
    reviews.alerted.insert(id.get<std::string>());
  }
  return reviews;
}

std::string reviewJSON(const CustomerReview& review) {
  return toJSON(review).dump();
}

std::optional<CustomerReview> reviewFromJSON(std::string_view json) {
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return fromJSON(parsed);
}

}  // namespace quillmar

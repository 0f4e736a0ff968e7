#include "kit/sources/app_store_connect.h"

#include "kit/network/analytics_error.h"
#include "kit/network/bounded_json.h"
#include "kit/network/clock_skew.h"
#include "kit/network/form_encoded.h"
#include "kit/network/network_limits.h"
#include "kit/network/service_urls.h"
#include "kit/sources/answer_fields.h"
#include "kit/sources/es256_token.h"
#include "kit/sources/gzip.h"
#include "kit/sources/p256_signing_key.h"
#include "kit/sources/review_text.h"
#include "kit/sources/sales_report.h"
#include "kit/sources/utf8_text.h"

#include <algorithm>
#include <array>
#include <map>

namespace quillmar {
namespace {

using Item = Keychain::Item;

// The attributes of a review asked for: those documented for customerReviews.
constexpr std::string_view kReviewFields =
    "rating,title,body,reviewerNickname,createdDate,territory";

bool isTerritoryCode(std::string_view text) {
  return text.size() == 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// One element of a page's "data", or nothing when it is not a review that can be kept.
std::optional<CustomerReview> readReview(const nlohmann::json& data, const std::string& appID) {
  if (stringAt(data, "type") != "customerReviews") return std::nullopt;
  const std::optional<std::string> id = stringAt(data, "id");
  const nlohmann::json* attributes = memberAt(data, "attributes");
  if (!id || !attributes) return std::nullopt;
  const nlohmann::json* rating = memberAt(*attributes, "rating");
  const std::optional<std::string> created = stringAt(*attributes, "createdDate");
  const std::optional<Timestamp> moment = created ? parseTimestamp(*created) : std::nullopt;
  if (!rating || !rating->is_number_integer() || !moment) return std::nullopt;
  const std::string territory = stringAt(*attributes, "territory").value_or("");
  CustomerReview review{
      .id = *id,
      .appID = appID,
      .rating = rating->get<int>(),
      .title = reviewText(stringAt(*attributes, "title").value_or(""), kMaxReviewTitleLength),
      .body = reviewText(stringAt(*attributes, "body").value_or(""), kMaxReviewBodyLength, true),
      .nickname = reviewText(stringAt(*attributes, "reviewerNickname").value_or(""),
                             kMaxReviewerNameLength),
      .created = *moment,
      .territory = isTerritoryCode(territory) ? territory : std::string(),
  };
  if (!readableReview(review)) return std::nullopt;
  return review;
}

}  // namespace

struct AppStoreConnect::Key {
  std::string keyID;
  std::string issuer;
  std::string vendorNumber;
  P256SigningKey signingKey;

  std::string token(Timestamp now) const {
    // Apple refuses a token that expires more than 20 minutes after its own clock's now;
    // dating it a minute back lets a clock that runs a little ahead still sign in.
    return es256Token({.keyID = keyID,
                       .issuer = issuer,
                       .audience = std::string(tokenAudience),
                       .issuedAt = now - tokenBackdating,
                       .lifetime = tokenLifetime},
                      signingKey);
  }
};

std::optional<std::string> latestReportVersion(std::string_view detail) {
  static constexpr std::string_view kLead = "The latest version for this report is ";
  const std::size_t lead = detail.find(kLead);
  if (lead == std::string_view::npos) return std::nullopt;
  std::string_view rest = detail.substr(lead + kLead.size());
  // Digits, "_", digits: the form of every version Apple lists ("1_0", "1_3").
  auto digits = [&] {
    std::size_t n = 0;
    while (n < rest.size() && n < 4 && rest[n] >= '0' && rest[n] <= '9') ++n;
    return n;
  };
  const std::size_t major = digits();
  if (major == 0 || major >= rest.size() || rest[major] != '_') return std::nullopt;
  const std::string_view head = rest.substr(0, major + 1);
  rest.remove_prefix(major + 1);
  const std::size_t minor = digits();
  if (minor == 0) return std::nullopt;
  return std::string(head) + std::string(rest.substr(0, minor));
}

AppStoreConnect::AppStoreConnect(HttpSession& session, const Keychain& keychain,
                                 std::string baseURL, Clock clock)
    : session_(session),
      keychain_(keychain),
      address_(Service::appStoreConnect, std::move(baseURL)),
      clock_(std::move(clock)) {}

AppStoreConnect::AppStoreConnect(const Services& services)
    : AppStoreConnect(services.session(), services.keychain(),
                      services.given(Service::appStoreConnect), services.clock()) {}

AppStoreConnect::Key AppStoreConnect::storedKey() const {
  // Every item is read before the key is parsed: a missing one is "not signed in" even when
  // another item holds something unusable.
  std::array<std::string, credentials.size()> values;
  for (std::size_t i = 0; i < credentials.size(); ++i) {
    std::optional<std::string> value = keychain_.read(credentials[i]);
    if (!value) throw AnalyticsError::notSignedIn(std::string(serviceName));
    values[i] = std::move(*value);
  }
  auto [keyID, issuer, privateKey, vendorNumber] = std::move(values);
  return Key{.keyID = std::move(keyID),
             .issuer = std::move(issuer),
             .vendorNumber = std::move(vendorNumber),
             .signingKey = P256SigningKey::fromPEM(privateKey)};
}

std::vector<DataPoint> AppStoreConnect::downloads(const std::vector<StoreApp>& apps,
                                                  const std::vector<std::string>& days,
                                                  const Progress& progress,
                                                  std::size_t* dropped) const {
  const Key key = storedKey();
  AppIDs appIDs;
  for (const StoreApp& app : apps) appIDs.insert(app.id);

  std::vector<DataPoint> points;
  // An in-app purchase names its app by the app's SKU, which a day without a line of the app
  // itself does not show: such totals wait for the SKUs of the other days.
  std::vector<DataPoint> byParent;
  AppSKUs skus;
  std::string version(reportVersion);
  for (std::size_t done = 0; done < days.size(); ++done) {
    const std::string& day = days[done];
    if (const std::optional<std::string> report = salesReport(key, day, version)) {
      SalesReport read = readSalesReport(*report, day, appIDs, dropped);
      points.insert(points.end(), std::make_move_iterator(read.points.begin()),
                    std::make_move_iterator(read.points.end()));
      byParent.insert(byParent.end(), std::make_move_iterator(read.byParent.begin()),
                      std::make_move_iterator(read.byParent.end()));
      skus.merge(read.appSKUs);
    }
    if (progress) progress(done + 1, days.size());
  }
  attributeByParent(points, std::move(byParent), skus, appIDs);
  return points;
}

std::optional<std::string> AppStoreConnect::salesReport(const std::string& day) const {
  std::string version(reportVersion);
  return salesReport(storedKey(), day, version);
}

std::optional<std::string> AppStoreConnect::salesReport(const Key& key, const std::string& day,
                                                        std::string& version) const {
  HttpResponse response = send(key, day, version);
  if (response.status == 400) {
    // Apple names the version it wants when it no longer serves the one asked for; it is
    // asked once more with that one, which then serves the rest of the call.
    const AnalyticsError refused = AnalyticsError::http(response.status, response.body);
    const std::optional<std::string> latest = latestReportVersion(refused.serviceMessage());
    if (latest && *latest != version) {
      version = *latest;
      response = send(key, day, version);
    }
  }
  if (response.status == 404) return std::nullopt;
  if (response.status != 200) {
    std::string note;
    if (response.status == 401) note = clockSkewNote(response, clock_.now(), serviceName);
    throw AnalyticsError::http(response.status, response.body, std::move(note));
  }
  return utf8Text(gunzip(response.body));
}

HttpResponse AppStoreConnect::send(const Key& key, const std::string& day,
                                   const std::string& version) const {
  const HttpRequest request{
      .method = "GET",
      .url = address_.url() + "/v1/salesReports?" +
             formEncoded({{"filter[frequency]", "DAILY"},
                          {"filter[reportType]", "SALES"},
                          {"filter[reportSubType]", "SUMMARY"},
                          {"filter[version]", version},
                          {"filter[vendorNumber]", key.vendorNumber},
                          {"filter[reportDate]", day}}),
      .headers = {{"Authorization", "Bearer " + key.token(clock_.now())},
                  {"Accept", "application/a-gzip"}},
      .timeout = requestTimeout,
      .maxBodySize = kMaxReportDownloadSize,
  };
  return session_.send(request);
}

void AppStoreConnect::readPages(const Key& key, std::string url,
                                const std::function<bool(const nlohmann::json&)>& take) const {
  const std::string own = address_.url() + "/v1/";
  while (!url.empty()) {
    const HttpResponse response = get(key, url, "application/json");
    if (response.status != 200) {
      std::string note;
      if (response.status == 401) note = clockSkewNote(response, clock_.now(), serviceName);
      throw AnalyticsError::http(response.status, response.body, std::move(note));
    }
    const std::optional<nlohmann::json> page = boundedJSON(response.body);
    if (!page || !page->is_object()) throw AnalyticsError::badResponse(std::string(serviceName));
    for (const nlohmann::json* data : objectsAt(*page, "data")) {
      if (!take(*data)) return;
    }
    url.clear();
    if (const nlohmann::json* links = memberAt(*page, "links")) {
      const std::string next = stringAt(*links, "next").value_or("");
      // The next page is one of this API's own addresses, or it is not asked for.
      if (next.starts_with(own)) url = next;
    }
  }
}

std::vector<CustomerReview> AppStoreConnect::customerReviews(const std::string& appID,
                                                             const CustomerReview* stored) const {
  const Key key = storedKey();
  const std::string query = formEncoded({{"sort", "-createdDate"},
                                         {"limit", std::to_string(reviewsPageSize)},
                                         {"fields[customerReviews]", std::string(kReviewFields)}});
  std::vector<CustomerReview> reviews;
  readPages(key, address_.url() + "/v1/apps/" + percentEncoded(appID) + "/customerReviews?" + query,
            [&](const nlohmann::json& data) {
              std::optional<CustomerReview> review = readReview(data, appID);
              if (!review) return true;
              if (stored && (review->id == stored->id || review->created < stored->created))
                return false;
              reviews.push_back(std::move(*review));
              return reviews.size() < StoredReviews::maxPerApp;
            });
  if (!reviews.empty()) addVersions(key, appID, reviews, query);
  return reviews;
}

void AppStoreConnect::addVersions(const Key& key, const std::string& appID,
                                  std::vector<CustomerReview>& reviews,
                                  const std::string& reviewQuery) const {
  // A review does not name the version it was written for; the reviews of each version are
  // listed apart. Those of the newest few versions are read back to the oldest new review.
  struct Version {
    std::string id, text;
    Timestamp created;
  };
  std::vector<Version> versions;
  std::map<std::string, CustomerReview*, std::less<>> unversioned;
  for (CustomerReview& review : reviews) unversioned.emplace(review.id, &review);
  const Timestamp oldest = reviews.back().created;
  try {
    readPages(key,
              address_.url() + "/v1/apps/" + percentEncoded(appID) + "/appStoreVersions?" +
                  formEncoded({{"limit", std::to_string(reviewsPageSize)},
                               {"fields[appStoreVersions]", "versionString,createdDate"}}),
              [&](const nlohmann::json& data) {
                const nlohmann::json* attributes = memberAt(data, "attributes");
                const std::optional<std::string> id = stringAt(data, "id");
                const std::optional<std::string> text =
                    attributes ? stringAt(*attributes, "versionString") : std::nullopt;
                const std::optional<std::string> created =
                    attributes ? stringAt(*attributes, "createdDate") : std::nullopt;
                const std::optional<Timestamp> moment =
                    created ? parseTimestamp(*created) : std::nullopt;
                if (id && text && moment && !id->empty()) {
                  versions.push_back({*id, reviewText(*text, kMaxVersionLength), *moment});
                }
                return versions.size() < std::size_t(reviewsPageSize);
              });
    std::sort(versions.begin(), versions.end(),
              [](const Version& a, const Version& b) { return a.created > b.created; });
    if (versions.size() > versionsAsked) versions.resize(versionsAsked);
    for (const Version& version : versions) {
      if (unversioned.empty()) break;
      std::size_t read = 0;
      readPages(key,
                address_.url() + "/v1/appStoreVersions/" + percentEncoded(version.id) +
                    "/customerReviews?" + reviewQuery,
                [&](const nlohmann::json& data) {
                  const std::optional<std::string> id = stringAt(data, "id");
                  const std::optional<CustomerReview> review = readReview(data, appID);
                  if (!id || !review || review->created < oldest) return !review;
                  if (const auto found = unversioned.find(*id); found != unversioned.end()) {
                    if (!version.text.empty()) found->second->version = version.text;
                    unversioned.erase(found);
                  }
                  return ++read < StoredReviews::maxPerApp && !unversioned.empty();
                });
    }
  } catch (const AnalyticsError&) {
    // The reviews stand without their versions, which the next new reviews may bring.
  } catch (const HttpError&) {
  }
}

bool AppStoreConnect::refusesReviews(const AnalyticsError& error) {
  return error.kind() == AnalyticsError::Case::http && error.status() == 403 &&
         error.serviceCode() == "FORBIDDEN_ERROR";
}

HttpResponse AppStoreConnect::get(const Key& key, const std::string& url,
                                  const std::string& accept) const {
  return session_.send({
      .method = "GET",
      .url = url,
      .headers = {{"Authorization", "Bearer " + key.token(clock_.now())}, {"Accept", accept}},
      .timeout = requestTimeout,
  });
}

std::string AppStoreConnect::makeToken(Timestamp now) const {
  return storedKey().token(now);
}

}  // namespace quillmar

#pragma once

// The App Store Connect client: downloads the vendor account's daily summary sales reports and
// turns them into daily first-download, redownload, in-app purchase and subscription counts per
// tracked app and device, and each app's proceeds per currency; and reads the apps' customer
// reviews. Every
// request carries a freshly signed ES256 token made from the API key in the keychain (key ID,
// issuer ID, PKCS#8 P-256 private key) and names the stored vendor number.
//
// A small stateless value holding references to its session and keychain, which must outlive
// it. Credentials are read when a call begins and kept for that call only: `downloads` reads and
// parses the key once for all its days, and nothing outlives the call. Concurrent calls are
// independent and may run on any thread.
//
// Errors: AnalyticsError::notSignedIn("App Store Connect") when a needed credential is absent
// (before any request); SigningKeyError for a private key that is not a P-256 key in PEM form;
// HttpError when no answer arrives or it is larger than kMaxReportDownloadSize;
// AnalyticsError::http(status, body) for an answer other than 200 or 404 (a redirect included:
// the signed token is never sent elsewhere); DecompressionError for a report whose gzip body
// cannot be inflated or would grow beyond kMaxInflatedReportSize; AnalyticsError::notAllowed
// for an unusable service address.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/credentials/keychain.h"
#include "kit/network/analytics_error.h"
#include "kit/network/http_session.h"
#include "kit/network/service_urls.h"
#include "kit/platform/services.h"
#include "kit/workspace/clock.h"
#include "kit/workspace/customer_review.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/store_app.h"

namespace quillmar {

// The version Apple names in the detail of its refusal of a report version ("... The latest
// version for this report is 1_3."), or nothing when the text names none.
std::optional<std::string> latestReportVersion(std::string_view detail);

class AppStoreConnect {
 public:
  static constexpr std::string_view serviceName = "App Store Connect";
  static constexpr std::string_view tokenAudience = "appstoreconnect-v1";
  static constexpr std::chrono::seconds tokenLifetime{1200};
  // How far before now a token is dated (its `iat`; `exp` is `iat` + tokenLifetime).
  static constexpr std::chrono::seconds tokenBackdating{60};
  // The version of the daily summary sales report asked for first. Apple answers 400 for any
  // version it does not serve, naming its latest one; that one is then asked for instead.
  static constexpr std::string_view reportVersion = "1_0";
  static constexpr std::chrono::seconds requestTimeout{60};
  // What a complete key is made of in the keyring.
  static constexpr std::array<Keychain::Item, 4> credentials{
      Keychain::Item::appStoreKeyID, Keychain::Item::appStoreIssuerID,
      Keychain::Item::appStorePrivateKey, Keychain::Item::appStoreVendorNumber};

  // Told after each day of `downloads`: how many days are done and how many there are.
  using Progress = std::function<void(std::size_t done, std::size_t total)>;

  // `baseURL` is the API's address without a path ("/v1/salesReports" is appended); empty means
  // the published address or QUILLMAR_ASC_URL. `clock` gives the tokens' issue time.
  AppStoreConnect(HttpSession& session, const Keychain& keychain, std::string baseURL = {},
                  Clock clock = {});
  explicit AppStoreConnect(const Services& services);

  // The sales points of `apps` on `days` (day keys, fetched one after another in the given
  // order; see readSalesReport). An in-app purchase line of a day that does not name its app's
  // SKU is placed by the SKU another of the days names. A day without a report adds nothing; any
  // error ends the call, and the points of the days before it are dropped with it. Report lines
  // with impossible units are left out and counted in `*dropped` (see parseReport).
  std::vector<DataPoint> downloads(const std::vector<StoreApp>& apps,
                                   const std::vector<std::string>& days,
                                   const Progress& progress = {},
                                   std::size_t* dropped = nullptr) const;

  // The report of `day` as text (invalid UTF-8 shown as U+FFFD), or nothing when the service has
  // none for that day (404: no sales, or not yet processed). One request, not retried but for
  // one more when Apple refuses the version and names another. A 401 whose Date header shows
  // this computer's clock off carries the clockSkewNote.
  std::optional<std::string> salesReport(const std::string& day) const;

  // The customer reviews of app `appID` (its Apple ID) newer than `stored`, the newest review
  // already kept (or null), newest first. Asked sorted newest first in pages of reviewsPageSize,
  // following each page's `links.next` (only to this same API address: the token goes nowhere
  // else), until a page reaches `stored` (its id, or a review created before it), the service
  // has no more, or StoredReviews::maxPerApp are read. The texts are made fit to keep
  // (review_text.h); a review Apple sends without a usable id, rating or date is passed over.
  // A review's version comes from the reviews Apple lists per App Store version: those of the
  // app's newest versionsAsked versions are read back to the oldest new review (each review
  // found there gets its version; a failure there leaves the versions unknown, nothing more).
  // Throws as the class says; a key without the role to read reviews gets the 403 that
  // `refusesReviews` recognises.
  std::vector<CustomerReview> customerReviews(const std::string& appID,
                                              const CustomerReview* stored) const;
  static constexpr int reviewsPageSize = 200;  // the most Apple serves in one page
  static constexpr std::size_t versionsAsked = 3;
  static constexpr std::size_t kMaxVersionLength = 40;
  // What the person is told when the key may not read reviews.
  static constexpr std::string_view reviewsRoleSentence =
      "This key cannot read reviews: give it the Customer Support role in App Store Connect (or "
      "use an Admin key).";
  // Whether `error` is Apple's refusal of a key whose role may not read customer reviews.
  static bool refusesReviews(const AnalyticsError& error);

  // A bearer token dated `tokenBackdating` before `now` and valid for `tokenLifetime` from then.
  std::string makeToken(Timestamp now) const;

 private:
  struct Key;  // the stored key, read and parsed

  Key storedKey() const;
  // `version` is the one to ask for, and becomes the one Apple named when it refuses it.
  std::optional<std::string> salesReport(const Key& key, const std::string& day,
                                         std::string& version) const;
  HttpResponse send(const Key& key, const std::string& day, const std::string& version) const;
  HttpResponse get(const Key& key, const std::string& url, const std::string& accept) const;
  // Hands each element of the "data" of the JSON pages from `url` on, following links.next to
  // this API's own addresses, to `take` until it returns false or the pages end.
  void readPages(const Key& key, std::string url,
                 const std::function<bool(const nlohmann::json&)>& take) const;
  void addVersions(const Key& key, const std::string& appID, std::vector<CustomerReview>& reviews,
                   const std::string& reviewQuery) const;

  HttpSession& session_;
  const Keychain& keychain_;
  ServiceAddress address_;
  Clock clock_;
};

}  // namespace quillmar

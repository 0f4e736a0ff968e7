#include "kit/sources/app_store_connect.h"

#include "kit/network/analytics_error.h"
#include "kit/sources/es256_token.h"
#include "kit/network/form_encoded.h"
#include "kit/sources/gzip.h"
#include "kit/network/network_limits.h"
#include "kit/sources/p256_signing_key.h"
#include "kit/sources/sales_report.h"
#include "kit/network/service_urls.h"
#include "kit/sources/utf8_text.h"

#include <array>

namespace quillmar {
namespace {

using Item = Keychain::Item;

constexpr std::array<Item, 4> kCredentials{Item::appStoreKeyID, Item::appStoreIssuerID,
                                           Item::appStorePrivateKey, Item::appStoreVendorNumber};

}  // namespace

AppStoreConnect::AppStoreConnect(HttpSession& session, const Keychain& keychain,
                                 std::string baseURL, Clock clock)
    : session_(session),
      keychain_(keychain),
      address_(Service::appStoreConnect, std::move(baseURL)),
      clock_(std::move(clock)) {}

std::string AppStoreConnect::required(Item item) const {
  std::optional<std::string> value = keychain_.read(item);
  if (!value) throw AnalyticsError::notSignedIn(std::string(serviceName));
  return std::move(*value);
}

bool AppStoreConnect::isConfigured() const {
  for (const Item item : kCredentials) {
    if (!keychain_.read(item)) return false;
  }
  return true;
}

std::vector<DataPoint> AppStoreConnect::downloads(const std::vector<StoreApp>& apps,
                                                  const std::vector<std::string>& days,
                                                  const Progress& progress) const {
  if (!isConfigured()) throw AnalyticsError::notSignedIn(std::string(serviceName));
  AppIDs appIDs;
  for (const StoreApp& app : apps) appIDs.insert(app.id);

  std::vector<DataPoint> points;
  for (std::size_t done = 0; done < days.size(); ++done) {
    const std::string& day = days[done];
    if (const std::optional<std::string> report = salesReport(day)) {
      std::vector<DataPoint> dayPoints = parseReport(*report, day, appIDs);
      points.insert(points.end(), std::make_move_iterator(dayPoints.begin()),
                    std::make_move_iterator(dayPoints.end()));
    }
    if (progress) progress(done + 1, days.size());
  }
  return points;
}

std::optional<std::string> AppStoreConnect::salesReport(const std::string& day) const {
  const std::string vendorNumber = required(Item::appStoreVendorNumber);
  const HttpRequest request{
      .method = "GET",
      .url = address_.url() + "/v1/salesReports?" +
             formEncoded({{"filter[frequency]", "DAILY"},
                          {"filter[reportType]", "SALES"},
                          {"filter[reportSubType]", "SUMMARY"},
                          {"filter[version]", "1_1"},
                          {"filter[vendorNumber]", vendorNumber},
                          {"filter[reportDate]", day}}),
      .headers = {{"Authorization", "Bearer " + makeToken(clock_.now())},
                  {"Accept", "application/a-gzip"}},
      .timeout = requestTimeout,
      .maxBodySize = kMaxReportDownloadSize,
  };
  const HttpResponse response = session_.send(request);
  if (response.status == 404) return std::nullopt;
  if (response.status != 200) throw AnalyticsError::http(response.status, response.body);
  return utf8Text(gunzip(response.body));
}

std::string AppStoreConnect::makeToken(Timestamp now) const {
  std::string keyID = required(Item::appStoreKeyID);
  std::string issuer = required(Item::appStoreIssuerID);
  const P256SigningKey key = P256SigningKey::fromPEM(required(Item::appStorePrivateKey));
  return es256Token({.keyID = std::move(keyID),
                     .issuer = std::move(issuer),
                     .audience = std::string(tokenAudience),
                     .issuedAt = now,
                     .lifetime = tokenLifetime},
                    key);
}

}  // namespace quillmar

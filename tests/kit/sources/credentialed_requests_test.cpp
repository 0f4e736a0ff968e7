// Every request that carries a secret, led elsewhere by each redirect status: none is followed,
// and no token in the redirect's answer is taken.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "fakes/fake_http_server.h"
#include "fakes/memory_keychain.h"
#include "kit/network/analytics_error.h"
#include "kit/network/curl_session.h"
#include "kit/sources/app_store_connect.h"
#include "kit/sources/google_analytics.h"
#include "kit/sources/google_authorization.h"
#include "support/token_check.h"

namespace quillmar {
namespace {

using testing::FakeHttpServer;
using testing::MemoryKeychain;
using Item = Keychain::Item;

// The real transport, noting whether each request it sent was allowed to follow a redirect.
class WatchedSession : public HttpSession {
 public:
  HttpResponse send(const HttpRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      followed_.push_back(followsRedirects(request));
    }
    return CurlSession().send(request);
  }
  std::vector<bool> followed() const {
    std::lock_guard lock(mutex_);
    return followed_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<bool> followed_;
};

struct SecretRequest {
  const char* name;
  const char* path;  // where the request goes, on `service`
  std::function<void(WatchedSession&, MemoryKeychain&, const std::string& service,
                     const std::string& tokens)>
      run;
};

const std::vector<SecretRequest>& secretRequests() {
  static const std::vector<SecretRequest> requests{
      {"token refresh", "/token",
       [](WatchedSession& session, MemoryKeychain& keychain, const std::string& service,
          const std::string&) { GoogleAuth(session, keychain, service).accessToken(); }},
      {"code exchange", "/token",
       [](WatchedSession& session, MemoryKeychain& keychain, const std::string& service,
          const std::string&) {
         exchangeAuthorizationCode(session, keychain, service,
                                   {.id = "client", .secret = "GOCSPX-secret"}, "4/0Ab", "verifier",
                                   "http://127.0.0.1:50001");
       }},
      {"property listing", "/v1beta/accountSummaries",
       [](WatchedSession& session, MemoryKeychain& keychain, const std::string& service,
          const std::string& tokens) {
         GoogleAnalytics(GoogleAuth(session, keychain, tokens), session,
                         {.admin = service, .data = service}, [](auto) {})
             .listProperties();
       }},
      {"report", "/v1beta/properties/123:runReport",
       [](WatchedSession& session, MemoryKeychain& keychain, const std::string& service,
          const std::string& tokens) {
         GoogleAnalytics(GoogleAuth(session, keychain, tokens), session,
                         {.admin = service, .data = service}, [](auto) {})
             .runReport("123", {});
       }},
      {"sales report", "/v1/salesReports",
       [](WatchedSession& session, MemoryKeychain& keychain, const std::string& service,
          const std::string&) {
         AppStoreConnect(session, keychain, service).salesReport("2024-03-01");
       }},
  };
  return requests;
}

class CredentialedRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    keychain.save("1//mine", Item::googleRefreshToken);
    keychain.save("2X9R4HXF34", Item::appStoreKeyID);
    keychain.save("57246542-96fe-1a63-e053-0824d011072a", Item::appStoreIssuerID);
    keychain.save(testing::makeKeyPair().privatePEM, Item::appStorePrivateKey);
    keychain.save("85012345", Item::appStoreVendorNumber);
    tokens.answer("/token", {{.body = R"({"access_token":"ya29"})"}});
  }

  MemoryKeychain keychain;
  FakeHttpServer tokens;     // answers the token refresh of the Google calls
  FakeHttpServer service;    // redirects every request
  FakeHttpServer elsewhere;  // where the redirects point
};

TEST_F(CredentialedRequests, NoneFollowsARedirectOrTakesItsToken) {
  const std::string stolen = R"({"refresh_token":"1//theirs","access_token":"theirs"})";
  for (const SecretRequest& request : secretRequests()) {
    elsewhere.answer(request.path, {{.body = stolen}});
    for (const int status : {301, 302, 303, 307, 308}) {
      service.answer(request.path, {{.status = status,
                                     .body = stolen,
                                     .headers = {{"Location", elsewhere.url() + request.path}}}});
      WatchedSession session;
      try {
        request.run(session, keychain, service.url(), tokens.url());
        ADD_FAILURE() << request.name << " " << status << " succeeded";
      } catch (const AnalyticsError& error) {
        EXPECT_EQ(error.kind(), AnalyticsError::Case::http) << request.name << " " << status;
        EXPECT_EQ(error.status(), status) << request.name;
      } catch (const std::exception& error) {
        ADD_FAILURE() << request.name << " " << status << ": " << error.what();
      }
      for (const bool followed : session.followed()) EXPECT_FALSE(followed) << request.name;
      EXPECT_EQ(keychain.read(Item::googleRefreshToken), "1//mine") << request.name;
    }
  }
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(RequestKind, OnlyAPublicRequestWithoutAuthorizationFollowsRedirects) {
  EXPECT_FALSE(followsRedirects({.url = "https://example.com"}));
  EXPECT_TRUE(followsRedirects({.url = "https://example.com", .kind = RequestKind::publicData}));
  EXPECT_FALSE(followsRedirects({.url = "https://example.com",
                                 .headers = {{"authorization", "Bearer x"}},
                                 .kind = RequestKind::publicData}));
}

}  // namespace
}  // namespace quillmar

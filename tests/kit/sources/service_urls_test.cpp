#include "kit/sources/service_urls.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

struct Case {
  Service service;
  std::string variable;
  std::string published;
};

const std::vector<Case> kCases{
    {Service::googleToken, "QUILLMAR_GOOGLE_TOKEN_URL", "https://oauth2.googleapis.com"},
    {Service::googleAuth, "QUILLMAR_GOOGLE_AUTH_URL", "https://accounts.google.com"},
    {Service::analyticsAdmin, "QUILLMAR_GA_ADMIN_URL", "https://analyticsadmin.googleapis.com"},
    {Service::analyticsData, "QUILLMAR_GA_DATA_URL", "https://analyticsdata.googleapis.com"},
    {Service::appStoreConnect, "QUILLMAR_ASC_URL", "https://api.appstoreconnect.apple.com"},
    {Service::appStoreLookup, "QUILLMAR_APPSTORE_LOOKUP_URL", "https://itunes.apple.com"},
};

TEST(ServiceURLs, PublishedAddressUnlessTheVariableIsSet) {
  for (const Case& c : kCases) {
    EXPECT_EQ(baseURL(c.service, {}), c.published) << c.variable;
    EXPECT_EQ(baseURL(c.service, {{c.variable, ""}}), c.published) << c.variable;
    EXPECT_EQ(baseURL(c.service, {{c.variable, "http://127.0.0.1:8080"}}), "http://127.0.0.1:8080");
    EXPECT_EQ(baseURL(c.service, {{c.variable, "http://127.0.0.1:8080/base//"}}),
              "http://127.0.0.1:8080/base");
  }
  // Each variable moves its own service only.
  EXPECT_EQ(baseURL(Service::googleAuth, {{"QUILLMAR_GOOGLE_TOKEN_URL", "http://x"}}),
            "https://accounts.google.com");
}

TEST(ServiceURLs, ReadsTheProcessEnvironment) {
  ::setenv("QUILLMAR_GA_DATA_URL", "http://127.0.0.1:9/", 1);
  EXPECT_EQ(baseURL(Service::analyticsData), "http://127.0.0.1:9");
  ::unsetenv("QUILLMAR_GA_DATA_URL");
  EXPECT_EQ(baseURL(Service::analyticsData), "https://analyticsdata.googleapis.com");
}

}  // namespace
}  // namespace quillmar

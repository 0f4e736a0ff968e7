#include "kit/sources/service_urls.h"

#include <array>
#include <cstdlib>

namespace quillmar {
namespace {

struct Address {
  Service service;
  const char* variable;
  const char* published;
};

constexpr std::array<Address, 6> kAddresses{{
    {Service::googleToken, "QUILLMAR_GOOGLE_TOKEN_URL", "https://oauth2.googleapis.com"},
    {Service::googleAuth, "QUILLMAR_GOOGLE_AUTH_URL", "https://accounts.google.com"},
    {Service::analyticsAdmin, "QUILLMAR_GA_ADMIN_URL", "https://analyticsadmin.googleapis.com"},
    {Service::analyticsData, "QUILLMAR_GA_DATA_URL", "https://analyticsdata.googleapis.com"},
    {Service::appStoreConnect, "QUILLMAR_ASC_URL", "https://api.appstoreconnect.apple.com"},
    {Service::appStoreLookup, "QUILLMAR_APPSTORE_LOOKUP_URL", "https://itunes.apple.com"},
}};

const Address& addressOf(Service service) {
  for (const Address& address : kAddresses) {
    if (address.service == service) return address;
  }
  return kAddresses.front();
}

}  // namespace

std::string baseURL(Service service, const std::map<std::string, std::string>& environment) {
  const Address& address = addressOf(service);
  const auto found = environment.find(address.variable);
  std::string url =
      found == environment.end() || found->second.empty() ? address.published : found->second;
  while (url.size() > 1 && url.back() == '/') url.pop_back();
  return url;
}

std::string baseURL(Service service) {
  std::map<std::string, std::string> environment;
  const char* variable = addressOf(service).variable;
  if (const char* value = std::getenv(variable)) environment[variable] = value;
  return baseURL(service, environment);
}

}  // namespace quillmar

#pragma once

// Where each outside service lives. The published address is the default; an environment
// variable overrides it (tests point the clients at loopback fakes, staging at its own hosts).
// Thread-safe: plain functions of the environment.

#include <map>
#include <string>

namespace quillmar {

enum class Service {
  googleToken,      // QUILLMAR_GOOGLE_TOKEN_URL, https://oauth2.googleapis.com
  googleAuth,       // QUILLMAR_GOOGLE_AUTH_URL, https://accounts.google.com
  analyticsAdmin,   // QUILLMAR_GA_ADMIN_URL, https://analyticsadmin.googleapis.com
  analyticsData,    // QUILLMAR_GA_DATA_URL, https://analyticsdata.googleapis.com
  appStoreConnect,  // QUILLMAR_ASC_URL, https://api.appstoreconnect.apple.com
  appStoreLookup,   // QUILLMAR_APPSTORE_LOOKUP_URL, https://itunes.apple.com
};

// The base URL of `service` without a trailing "/", ready for a path such as "/token". An
// empty variable counts as unset.
std::string baseURL(Service service, const std::map<std::string, std::string>& environment);
std::string baseURL(Service service);  // from the process environment

}  // namespace quillmar

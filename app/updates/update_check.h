#pragma once

// One user-initiated update check: downloads the feed, verifies what it advertises and compares
// its version with the running one. Blocking (network); run it off the main thread. Safe on
// any thread. Throws UpdateError with the sentence to show.

#include <optional>
#include <string>
#include <string_view>

#include "app/updates/update_feed.h"
#include "kit/network/http_session.h"

namespace quillmar {

struct UpdateSource {
  std::string feedURL;
  std::string publicKey;  // Base64 of the raw Ed25519 key
};

// The advertised release when it is newer than `currentVersion`, or nothing when the running
// version is the newest.
std::optional<UpdateRelease> checkForUpdate(HttpSession& session, const UpdateSource& source,
                                            std::string_view currentVersion);

}  // namespace quillmar

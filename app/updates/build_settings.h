#pragma once

// The settings built into the application (resources/build_settings.json, embedded at build time):
// where the update feed is and the public key its releases are signed with. Both are absent
// in a development build, which then offers no update checks. A setting counts only when it
// is a text of at least one character. Plain value; `embedded` on the main thread.

#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

struct BuildSettings {
  std::optional<std::string> updateFeedURL;    // key "updateFeedURL"
  std::optional<std::string> updatePublicKey;  // key "updatePublicKey", Base64 Ed25519 key

  // From a JSON object; text that is not a JSON object gives no settings.
  static BuildSettings fromJSON(std::string_view text);
  // The settings embedded in this build.
  static BuildSettings embedded();

  bool operator==(const BuildSettings&) const = default;
};

}  // namespace quillmar

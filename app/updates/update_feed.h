#pragma once

// The update feed of Quillmar's own small updater, and the check of its signature.
//
// The feed is one JSON object naming the newest release and signed with the release key:
//
//   {"version": "0.2.0", "url": "https://example.org/quillmar-0.2.0.tar.gz",
//    "signature": "<Base64 of the Ed25519 signature>"}
//
// The signature covers the UTF-8 text `version + "\n" + url`, so neither the version nor the
// download address can be changed without the private key. The public key is the Base64 of
// the 32 raw key bytes. Pure functions; safe on any thread. They throw UpdateError.

#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar {

// A failed update check, described for the user.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UpdateRelease {
  std::string version;  // dotted decimal numbers, e.g. "0.2.0"
  std::string url;      // where the release can be downloaded (http or https)

  bool operator==(const UpdateRelease&) const = default;
};

// The release the feed advertises, once its signature is verified with `publicKey`.
UpdateRelease verifiedRelease(std::string_view feed, std::string_view publicKey);

// Compares two dotted versions number by number; a missing number counts as 0, so "1.2" and
// "1.2.0" are equal. Negative when `a` is older, positive when newer.
int compareVersions(std::string_view a, std::string_view b);

// The text the release key signs for `release`.
std::string signedText(const UpdateRelease& release);

}  // namespace quillmar

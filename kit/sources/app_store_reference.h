#pragma once

// What a person types to name an App Store app: its Apple ID (the digits, with or without the
// "id" the store's links put before them) or a link to its page on apps.apple.com or
// itunes.apple.com, such as https://apps.apple.com/gb/app/some-name/id123456789. The link's
// storefront becomes the country the app is looked up in. A value; pure functions.

#include <string>
#include <string_view>

namespace quillmar {

struct AppStoreReference {
  std::string id;              // decimal digits
  std::string country = "us";  // the storefront's two-letter code, lower case

  // Reads `text`, trimmed of spaces. Throws AnalyticsError::missing with a sentence that says
  // what to enter when it is neither an Apple ID nor an App Store link that holds one.
  static AppStoreReference parse(std::string_view text);

  bool operator==(const AppStoreReference&) const = default;
};

}  // namespace quillmar

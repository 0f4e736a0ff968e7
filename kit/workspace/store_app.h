#pragma once

// A tracked App Store app.

#include <optional>
#include <string>

namespace quillmar {

struct StoreApp {
  std::string id;  // the Apple ID, decimal digits; also the subject of the app's data points
  std::string name;
  std::optional<std::string> siteID;  // the website the app belongs to

  bool operator==(const StoreApp&) const = default;
};

}  // namespace quillmar

#pragma once

// A tracked website, tied to a Google Analytics 4 property.

#include <optional>
#include <string>

#include <limits>

#include "kit/workspace/url.h"
#include "kit/workspace/value_range.h"

namespace quillmar {

struct Site {
  // The palette is used round and round (index modulo its size), so any index from 0 up has a
  // colour; a negative one has none.
  static constexpr ValueRange colorIndexes{0, std::numeric_limits<int>::max()};

  std::string id;  // unique among the sites
  std::string name;
  std::optional<Url> url;
  std::optional<std::string> ga4PropertyID;  // decimal digits
  int colorIndex = 0;                        // index into the site colour palette
  bool archived = false;  // kept with its numbers, but left out of active lists and the snapshot

  bool operator==(const Site&) const = default;
};

}  // namespace quillmar

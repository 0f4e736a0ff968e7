#pragma once

// Where each site's visits came from over the last days, for the phone: the sites' largest
// referring sources (by sessions) and countries (by visitors) added up over `topOriginDays`
// days ending yesterday, at most `topOriginCount` of each, largest first (equal sums by name).
// Only slices that name one place count: not "(other)", not "(not set)". A country carries its
// ISO 3166-1 code and its English name (the code when it names no country).
//
// TopOriginsTally adds the breakdown points up one by one, as the store reads them. Plain values;
// a tally is used by one thread.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/workspace/metric.h"
#include "kit/workspace/period.h"

namespace quillmar {

inline constexpr int topOriginDays = 30;
inline constexpr std::size_t topOriginCount = 5;

struct TopSlice {
  std::string name;  // "news.ycombinator.com", "Germany"
  double value = 0;
  std::optional<std::string> code;  // a country's: "DE"

  bool operator==(const TopSlice&) const = default;
};

struct SiteTopOrigins {
  std::string siteID;
  std::vector<TopSlice> sources;    // sessions
  std::vector<TopSlice> countries;  // visitors

  bool operator==(const SiteTopOrigins&) const = default;
};

class TopOriginsTally {
 public:
  // Counts the points of the sites `siteIDs` on the days of `period`.
  TopOriginsTally(std::set<std::string> siteIDs, const Period& period);

  // One stored point; those of other sites, days, metrics or breakdowns are passed over.
  void add(std::string_view day, std::string_view subject, Metric metric,
           std::optional<std::string_view> breakdown, double value);

  // The sites with any source or country, in `order` (site ids; others are left out).
  std::vector<SiteTopOrigins> result(const std::vector<std::string>& order) const;

 private:
  std::set<std::string, std::less<>> sites_;
  std::string first_, last_;
  // (site, label) -> the sum.
  std::map<std::pair<std::string, std::string>, double, std::less<>> sums_;
};

}  // namespace quillmar

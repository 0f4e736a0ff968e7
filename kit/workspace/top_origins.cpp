#include "kit/workspace/top_origins.h"

#include <algorithm>

#include "kit/workspace/breakdown.h"
#include "kit/workspace/country_names.h"
#include "kit/workspace/slice_totals.h"

namespace quillmar {

TopOriginsTally::TopOriginsTally(std::set<std::string> siteIDs, const Period& period)
    : sites_(siteIDs.begin(), siteIDs.end()), first_(period.firstKey()), last_(period.lastKey()) {}

void TopOriginsTally::add(std::string_view day, std::string_view subject, Metric metric,
                          std::optional<std::string_view> breakdown, double value) {
  if (!breakdown || day < first_ || day > last_) return;
  for (std::string_view dimension : {Breakdown::source, Breakdown::country}) {
    if (!breakdown->starts_with(dimension) || metric != sliceMetric(dimension)) continue;
    if (Breakdown::nameless(Breakdown::slice(dimension, *breakdown))) return;
    const auto site = sites_.find(subject);
    if (site == sites_.end()) return;
    sums_[{*site, std::string(*breakdown)}] += value;
    return;
  }
}

std::vector<SiteTopOrigins> TopOriginsTally::result(const std::vector<std::string>& order) const {
  std::vector<SiteTopOrigins> sites;
  for (const std::string& id : order) {
    SiteTopOrigins site{.siteID = id};
    // One site's labels are neighbours in the map.
    for (auto entry = sums_.lower_bound(std::pair(id, std::string()));
         entry != sums_.end() && entry->first.first == id; ++entry) {
      const std::string& label = entry->first.second;
      if (label.starts_with(Breakdown::source)) {
        site.sources.push_back({.name = std::string(Breakdown::slice(Breakdown::source, label)),
                                .value = entry->second});
      } else {
        const std::string code(Breakdown::slice(Breakdown::country, label));
        site.countries.push_back({.name = std::string(englishCountryName(code).value_or(code)),
                                  .value = entry->second,
                                  .code = code});
      }
    }
    for (std::vector<TopSlice>* slices : {&site.sources, &site.countries}) {
      std::sort(slices->begin(), slices->end(), [](const TopSlice& a, const TopSlice& b) {
        return a.value != b.value ? a.value > b.value : a.name < b.name;
      });
      if (slices->size() > topOriginCount) slices->resize(topOriginCount);
    }
    if (!site.sources.empty() || !site.countries.empty()) sites.push_back(std::move(site));
  }
  return sites;
}

}  // namespace quillmar

#pragma once

// Finding the record a change names, and the room checks every list of the workspace shares.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/network/analytics_error.h"

namespace quillmar {

// The record of `records` with `id`, or throws AnalyticsError::missing("No " + noun + " " + id
// + ".").
template <typename Record>
Record& recordWithID(std::vector<Record>& records, const std::string& id, std::string_view noun) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [&](const Record& record) { return record.id == id; });
  if (found == records.end()) {
    throw AnalyticsError::missing("No " + std::string(noun) + " " + id + ".");
  }
  return *found;
}

template <typename Record>
std::set<std::string> idsOf(const std::vector<Record>& records) {
  std::set<std::string> ids;
  for (const Record& record : records) ids.insert(record.id);
  return ids;
}

// Refuses one more record when `place` holds `limit` of them already.
inline void checkRoom(std::size_t count, std::size_t limit, std::string_view place,
                      std::string_view records) {
  if (count < limit) return;
  throw AnalyticsError::notAllowed("A " + std::string(place) + " holds at most " +
                                   std::to_string(limit) + " " + std::string(records) + ".");
}

}  // namespace quillmar

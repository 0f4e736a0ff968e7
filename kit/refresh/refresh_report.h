#pragma once

// The outcome of one refresh of all sources: which sources were fetched and stored, which
// failed and why, and how many data points were stored. A plain value; the refresher makes it,
// the window application keeps the last one and the agent server returns it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillmar {

struct RefreshReport {
  std::vector<std::string> updated;           // source names, in the order they finished
  std::map<std::string, std::string> failed;  // source name -> the error's description
  std::int64_t points = 0;                    // points fetched and merged by this refresh

  bool operator==(const RefreshReport&) const = default;
};

}  // namespace quillmar

#pragma once

// A user-defined page of widgets, and the one every new workspace starts with.

#include <string>
#include <vector>

#include "kit/workspace/widget.h"

namespace quillmar {

struct Dashboard {
  std::string id;  // unique among the dashboards
  std::string name;
  std::vector<Widget> widgets;  // in display order

  bool operator==(const Dashboard&) const = default;
};

// "My dashboard" with visitors, App Store downloads and top sites over 30 days.
const Dashboard& starterDashboard();

}  // namespace quillmar

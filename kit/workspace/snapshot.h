#pragma once

// What the phone companion receives: the active parts of the workspace and its recent points.

#include <vector>

#include "kit/workspace/dashboard.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/site.h"
#include "kit/workspace/social_account.h"
#include "kit/workspace/store_app.h"
#include "kit/workspace/timestamp.h"

namespace quillmar {

struct Snapshot {
  Timestamp refreshedAt;
  std::vector<Site> sites;  // the sites that are not archived, in workspace order
  std::vector<StoreApp> apps;
  std::vector<SocialAccount> socials;
  std::vector<Dashboard> dashboards;
  std::vector<DataPoint> points;

  bool operator==(const Snapshot&) const = default;
};

}  // namespace quillmar

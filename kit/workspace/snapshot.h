#pragma once

// What the phone companion receives: the active parts of the workspace, its recent points and
// the notes on those days. The notes came later: a snapshot without them is one without notes,
// and one without notes leaves the key out. So with each site's top sources and countries.
//
// The points are those the phone reads: whole ones, pages, platforms and ratings. The daily
// slices of where visits came from, of search queries and of proceeds per currency stay on this
// computer: they would make the snapshot several times larger, and the phone has the top
// origins instead.

#include <optional>
#include <string_view>
#include <vector>

#include "kit/workspace/dashboard.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/note.h"
#include "kit/workspace/site.h"
#include "kit/workspace/social_account.h"
#include "kit/workspace/store_app.h"
#include "kit/workspace/timestamp.h"
#include "kit/workspace/top_origins.h"

namespace quillmar {

struct Snapshot {
  Timestamp refreshedAt;
  std::vector<Site> sites;  // the sites that are not archived, in workspace order
  std::vector<StoreApp> apps;
  std::vector<SocialAccount> socials;
  std::vector<Dashboard> dashboards;
  std::vector<DataPoint> points;
  std::vector<Note> notes;  // those that cover a day of the points' days, in workspace order
  // The sites' top sources and countries over the last days, for the sites with any, in the
  // order of `sites`.
  std::vector<SiteTopOrigins> origins;

  bool operator==(const Snapshot&) const = default;
};

// Whether the snapshot carries the points broken down by `breakdown` (none for a whole point).
bool snapshotCarries(std::optional<std::string_view> breakdown);

}  // namespace quillmar

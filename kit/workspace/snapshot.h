#pragma once

// What the phone companion receives: the active parts of the workspace, its recent points and
// the notes on those days. The notes came later: a snapshot without them is one without notes,
// and one without notes leaves the key out. So with each site's top sources and countries.
//
// The points are those the phone reads: whole ones, pages, platforms and ratings. The daily
// slices of where visits came from, of search queries and of proceeds per currency stay on this
// computer: they would make the snapshot several times larger, and the phone has the top
// origins instead. Proceeds travel as each app's days in the one currency money is shown in,
// and each app's newest reviews with them (both left out when there are none).

#include <optional>
#include <string_view>
#include <vector>

#include "kit/workspace/customer_review.h"
#include "kit/workspace/dashboard.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/note.h"
#include "kit/workspace/site.h"
#include "kit/workspace/social_account.h"
#include "kit/workspace/store_app.h"
#include "kit/workspace/timestamp.h"
#include "kit/workspace/top_origins.h"

namespace quillmar {

// An app's proceeds of each day it earned something, converted into `SnapshotProceeds::currency`
// at each day's rates; days without any are left out.
struct AppProceedsDays {
  struct Day {
    std::string day;
    double value = 0;

    bool operator==(const Day&) const = default;
  };
  std::string appID;
  std::vector<Day> days;     // ascending
  bool approximate = false;  // some amount was converted from another currency

  bool operator==(const AppProceedsDays&) const = default;
};

struct SnapshotProceeds {
  inline static constexpr int days = 30;  // ending yesterday

  std::string currency;               // ISO 4217
  std::vector<AppProceedsDays> apps;  // in workspace order, those that earned something

  bool operator==(const SnapshotProceeds&) const = default;
};

// An app's newest reviews, newest first.
struct NewestReviews {
  inline static constexpr std::size_t count = 5;

  std::string appID;
  std::vector<CustomerReview> reviews;

  bool operator==(const NewestReviews&) const = default;
};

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
  // What the apps earned in the last SnapshotProceeds::days days; none when nothing.
  std::optional<SnapshotProceeds> proceeds;
  // The newest reviews of the apps with any, in workspace order.
  std::vector<NewestReviews> reviews;

  bool operator==(const Snapshot&) const = default;
};

// Whether the snapshot carries the points broken down by `breakdown` (none for a whole point).
bool snapshotCarries(std::optional<std::string_view> breakdown);

}  // namespace quillmar

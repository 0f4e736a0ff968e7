#pragma once

// One refresh of every source into the workspace store: the Google Analytics sites (all at
// once), then App Store Connect downloads, then App Store ratings, then the phone snapshot.
// A failing source never stops the others; the report says what was stored and what failed.
//
// A value holding references to the store and the optional publisher, which must outlive it.
// `run` blocks its caller until the refresh is done and may be called from any thread; the
// callers decide whether two refreshes may overlap.

#include <chrono>
#include <functional>
#include <vector>

#include "kit/refresh/refresh_report.h"
#include "kit/refresh/snapshot_sync.h"
#include "kit/sources/app_store_connect.h"
#include "kit/sources/app_store_ratings.h"
#include "kit/sources/google_analytics.h"
#include "kit/workspace/history_days.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

class Refresher {
 public:
  using Report = RefreshReport;

  static constexpr int refreshDays = 90;  // the days a refresh asks for, window and agent alike
  static constexpr int retentionDays = historyDays;  // keepDays of every merge
  static constexpr int snapshotDays = 90;    // range of the phone snapshot
  static constexpr int topPagesDays = 30;  // the span of one stored top-pages total
  static constexpr int topPagesLimit = 10;
  static constexpr int appStoreRefetchTail = 3;  // the last days of the window, always asked again
  static constexpr std::string_view ratingsCountry = "us";
  // The longest a whole refresh may take. Each request has its own time-out and may be retried,
  // which alone could stretch a refresh to an hour; past this, the sources still waiting fail.
  static constexpr std::chrono::minutes timeLimit{10};

  // The clients a refresh asks.
  struct Sources {
    GoogleAnalytics ga;
    AppStoreConnect asc;
    AppStoreRatings ratings;
  };

  // With the clients on the shared HTTP session and the credentials in `keychain`.
  Refresher(WorkspaceStore& store, SnapshotSync* cloud,
            const Keychain& keychain = Keychain::system());
  Refresher(WorkspaceStore& store, SnapshotSync* cloud, Sources sources);

  // Refreshes the last `days` days of every source. Never throws: each failure is in the report
  // under its source's name. Requests still running when `limit` has passed end, and the sources
  // not done by then fail with a text that says the refresh ran out of time.
  Report run(int days, std::chrono::milliseconds limit = timeLimit) const;

 private:
  void refreshSites(const Workspace& workspace, int days, Report& report) const;
  void refreshDownloads(const Workspace& workspace, int days, Report& report) const;
  void refreshRatings(const Workspace& workspace, Report& report) const;
  void publishSnapshot(Report& report) const;
  // Fetches with `fetch` and stores the points, or records why either failed.
  void fetchAndStore(const std::string& source,
                     const std::function<std::vector<DataPoint>()>& fetch, Report& report) const;
  // Merges `points` and records the source as updated, or records why it failed.
  void store(const std::string& source, const std::vector<DataPoint>& points, Report& report) const;

  WorkspaceStore& store_;
  SnapshotSync* cloud_;
  Sources sources_;
};

}  // namespace quillmar

#pragma once

// One refresh of every source into the workspace store, in the order of its list (by default
// dataSources: the Google Analytics sites and their search queries, App Store Connect downloads,
// the apps' reviews, App Store ratings), then
// Quillmar's notes of tracking that stopped or resumed (tracking_notes.h), then the phone
// snapshot. A failing source never stops the others; the report says what was stored
// and what failed.
//
// A value holding references to the store and the optional publisher, which must outlive it.
// `run` blocks its caller until the refresh is done and may be called from any thread; the
// callers decide whether two refreshes may overlap.

#include <chrono>
#include <string_view>
#include <vector>

#include "kit/platform/services.h"
#include "kit/refresh/refresh_report.h"
#include "kit/refresh/snapshot_sync.h"
#include "kit/refresh/source.h"
#include "kit/workspace/history_days.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

class Refresher {
 public:
  using Report = RefreshReport;

  static constexpr int refreshDays = 90;  // the days a refresh asks for, window and agent alike
  static constexpr int retentionDays = historyDays;  // keepDays of every merge
  static constexpr int snapshotDays = 90;            // range of the phone snapshot
  static constexpr int topPagesDays = 30;            // the span of one stored top-pages total
  static constexpr int topPagesLimit = 10;
  static constexpr int appStoreRefetchTail = 3;  // the last days of the window, always asked again
  static constexpr std::string_view ratingsCountry = "us";
  // The longest a whole refresh may take. Each request has its own time-out and may be retried,
  // which alone could stretch a refresh to an hour; past this, the sources still waiting fail.
  static constexpr std::chrono::minutes timeLimit{10};

  // With dataSources(services), whose keyring and session must outlive the refresher.
  Refresher(WorkspaceStore& store, SnapshotSync* cloud, const Services& services);
  Refresher(WorkspaceStore& store, SnapshotSync* cloud, std::vector<Source> sources);

  // Refreshes the last `days` days of every source. Never throws: each failure is in the report
  // under its source's name. Requests still running when `limit` has passed end, and the sources
  // not done by then fail with a text that says the refresh ran out of time.
  Report run(int days, std::chrono::milliseconds limit = timeLimit) const;

 private:
  void publishSnapshot(Report& report) const;
  void noteTrackingChanges() const;

  WorkspaceStore& store_;
  SnapshotSync* cloud_;
  std::vector<Source> sources_;
};

}  // namespace quillmar

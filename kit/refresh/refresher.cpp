#include "kit/refresh/refresher.h"

#include "kit/insights/change_detection.h"
#include "kit/insights/tracking_notes.h"
#include "kit/network/request_deadline.h"
#include "kit/refresh/data_sources.h"
#include "kit/system/desktop_currency.h"
#include "kit/workspace/period.h"

namespace quillmar {
namespace {

// "10 minutes", or for a limit under a minute its seconds, rounded up.
std::string described(std::chrono::milliseconds limit) {
  using namespace std::chrono;
  const bool inMinutes = limit >= minutes(1);
  const long long count =
      inMinutes ? duration_cast<minutes>(limit).count() : ceil<seconds>(limit).count();
  return std::to_string(count) + (inMinutes ? " minute" : " second") + (count == 1 ? "" : "s");
}

std::string outOfTime(std::chrono::milliseconds limit) {
  return "The refresh took longer than " + described(limit) +
         " and was stopped before this source was done.";
}

}  // namespace

Refresher::Refresher(WorkspaceStore& store, SnapshotSync* cloud, const Services& services)
    : Refresher(store, cloud, dataSources(services)) {}

Refresher::Refresher(WorkspaceStore& store, SnapshotSync* cloud, std::vector<Source> sources)
    : store_(store), cloud_(cloud), sources_(std::move(sources)) {}

Refresher::Report Refresher::run(int days, std::chrono::milliseconds limit) const {
  const RequestDeadline deadline(RequestDeadline::Clock::now() + limit, outOfTime(limit));
  Report report;
  Workspace workspace;
  try {
    workspace = store_.load();
  } catch (const std::exception&) {
    // An unreadable workspace refreshes as a new one would: nothing to fetch, but the
    // snapshot is still attempted.
  }
  const Source::Run sourceRun(workspace, days, store_, report);
  for (const Source& source : sources_) source.refresh(sourceRun);
  noteTrackingChanges();
  if (workspace.settings.shareWithIPhone && cloud_) publishSnapshot(report);
  return report;
}

void Refresher::noteTrackingChanges() const {
  try {
    const DailyTotals totals(store_.loadPointTable());
    const Clock& clock = store_.clock();
    const std::string yesterday = Period::lastDays(1, clock).lastKey();
    const auto note = [&](Workspace& workspace) {
      return noteTracking(workspace, detectChanges(totals, workspace, clock), totals, yesterday);
    };
    // Written only when there is something new, so a quiet refresh leaves the workspace be.
    Workspace probe = store_.load();
    if (note(probe)) store_.update([&](Workspace& workspace) { note(workspace); });
  } catch (const std::exception&) {
    // These notes are an aside: a workspace or data file the refresh could not read or write is
    // reported by the sources that use them.
  }
}

void Refresher::publishSnapshot(Report& report) const {
  try {
    cloud_->publish(store_.snapshot(snapshotDays, desktopCurrencyCode()));
  } catch (const std::exception& error) {
    report.failed["iCloud sync"] = error.what();
  }
}

}  // namespace quillmar

#include "kit/refresh/refresher.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

#include "kit/network/request_deadline.h"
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

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "An unknown error occurred.";
  }
}

// A site's three reports joined, or the first error.
struct SiteResult {
  std::string name;
  std::variant<std::vector<DataPoint>, std::exception_ptr> outcome;
};

// Results of the site tasks in the order they finish.
class CompletionQueue {
 public:
  void push(SiteResult result) {
    {
      std::lock_guard lock(mutex_);
      results_.push_back(std::move(result));
    }
    ready_.notify_one();
  }
  SiteResult pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !results_.empty(); });
    SiteResult result = std::move(results_.front());
    results_.pop_front();
    return result;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<SiteResult> results_;
};

}  // namespace

Refresher::Refresher(WorkspaceStore& store, SnapshotSync* cloud, const Keychain& keychain)
    : Refresher(store, cloud,
                Sources{.ga = GoogleAnalytics(GoogleAuth(HttpSession::shared(), keychain)),
                        .asc = AppStoreConnect(HttpSession::shared(), keychain),
                        .ratings = AppStoreRatings()}) {}

Refresher::Refresher(WorkspaceStore& store, SnapshotSync* cloud, Sources sources)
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
  refreshSites(workspace, days, report);
  if (!workspace.apps.empty()) {
    refreshDownloads(workspace, days, report);
    refreshRatings(workspace, report);
  }
  if (workspace.settings.shareWithIPhone && cloud_) publishSnapshot(report);
  return report;
}

void Refresher::store(const std::string& source, const std::vector<DataPoint>& points,
                      Report& report) const {
  try {
    store_.merge(points, retentionDays);
  } catch (const std::exception& error) {
    report.failed[source] = error.what();
    return;
  }
  report.updated.push_back(source);
  report.points += std::int64_t(points.size());
}

void Refresher::fetchAndStore(const std::string& source,
                              const std::function<std::vector<DataPoint>()>& fetch,
                              Report& report) const {
  std::vector<DataPoint> points;
  try {
    points = fetch();
  } catch (const std::exception& error) {
    report.failed[source] = error.what();
    return;
  }
  store(source, points, report);
}

void Refresher::refreshSites(const Workspace& workspace, int days, Report& report) const {
  CompletionQueue finished;
  std::vector<std::jthread> tasks;
  for (const Site& site : activeSites(workspace)) {
    if (!site.ga4PropertyID) continue;
    tasks.emplace_back([this, site, days, &finished, deadline = RequestDeadline::current()] {
      // The site's requests keep the refresh's deadline.
      const RequestDeadline inherited(deadline->end(), deadline->failure());
      SiteResult result{.name = site.name};
      try {
        std::vector<DataPoint> points = sources_.ga.dailyMetrics(site, days);
        const std::vector<DataPoint> pages =
            sources_.ga.topPages(site, topPagesDays, topPagesLimit);
        const std::vector<DataPoint> events =
            sources_.ga.keyEvents(site, GoogleAnalytics::keyEventNames(), days);
        points.insert(points.end(), pages.begin(), pages.end());
        points.insert(points.end(), events.begin(), events.end());
        result.outcome = std::move(points);
      } catch (...) {
        result.outcome = std::current_exception();
      }
      finished.push(std::move(result));
    });
  }
  // Merged one at a time, as the sites finish.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    SiteResult result = finished.pop();
    if (const auto* error = std::get_if<std::exception_ptr>(&result.outcome)) {
      report.failed[result.name] = describe(*error);
    } else {
      store(result.name, std::get<std::vector<DataPoint>>(result.outcome), report);
    }
  }
}

void Refresher::refreshDownloads(const Workspace& workspace, int days, Report& report) const {
  if (!sources_.asc.isConfigured()) return;

  // Days that already have a first-download count are not asked again, except the last few,
  // whose numbers the service may still revise.
  std::set<std::string> covered;
  try {
    store_.visitPoints([&](const PointFields& point) {
      if (point.metric == Metric::appDownloads) covered.emplace(point.day);
    });
  } catch (const std::exception&) {
    covered.clear();  // an unreadable file counts as no points
  }
  const std::vector<std::string> window = Period::lastDays(days, store_.clock()).dayKeys();
  std::vector<std::string> wanted;
  for (std::size_t i = 0; i < window.size(); ++i) {
    const bool inTail = int(i) >= int(window.size()) - appStoreRefetchTail;
    if (inTail || covered.empty() || !covered.contains(window[i])) wanted.push_back(window[i]);
  }

  fetchAndStore(
      "App Store downloads", [&] { return sources_.asc.downloads(workspace.apps, wanted); },
      report);
}

void Refresher::refreshRatings(const Workspace& workspace, Report& report) const {
  fetchAndStore(
      "App Store ratings", [&] { return sources_.ratings.lookup(workspace.apps, ratingsCountry); },
      report);
}

void Refresher::publishSnapshot(Report& report) const {
  try {
    cloud_->publish(store_.snapshot(snapshotDays));
  } catch (const std::exception& error) {
    report.failed["iCloud sync"] = error.what();
  }
}

}  // namespace quillmar

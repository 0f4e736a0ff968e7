#include "kit/refresh/data_sources.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

#include "kit/network/request_deadline.h"
#include "kit/refresh/refresher.h"
#include "kit/workspace/period.h"

namespace quillmar {
namespace {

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

void refreshSites(const GoogleAnalytics& ga, const Source::Run& run) {
  CompletionQueue finished;
  std::vector<std::jthread> tasks;
  for (const Site& site : activeSites(run.workspace())) {
    if (!site.ga4PropertyID) continue;
    tasks.emplace_back(
        [&ga, site, days = run.days(), &finished, deadline = RequestDeadline::current()] {
          // The site's requests keep the refresh's deadline.
          const RequestDeadline inherited(deadline->end(), deadline->failure());
          SiteResult result{.name = site.name};
          try {
            std::vector<DataPoint> points = ga.dailyMetrics(site, days);
            const std::vector<DataPoint> pages =
                ga.topPages(site, Refresher::topPagesDays, Refresher::topPagesLimit);
            const std::vector<DataPoint> events =
                ga.keyEvents(site, GoogleAnalytics::keyEventNames(), days);
            points.insert(points.end(), pages.begin(), pages.end());
            points.insert(points.end(), events.begin(), events.end());
            result.outcome = std::move(points);
          } catch (...) {
            result.outcome = std::current_exception();
          }
          finished.push(std::move(result));
        });
  }
  // Kept one at a time, as the sites finish.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    SiteResult result = finished.pop();
    if (const auto* error = std::get_if<std::exception_ptr>(&result.outcome)) {
      run.fail(result.name, describe(*error));
    } else {
      run.keep(result.name, std::get<std::vector<DataPoint>>(result.outcome));
    }
  }
}

// The days of the window to ask for: those without a first-download count yet, and the last
// few, whose numbers the service may still revise.
std::vector<std::string> wantedDays(const Source::Run& run) {
  std::set<std::string> covered;
  try {
    run.store().visitPoints([&](const PointFields& point) {
      if (point.metric == Metric::appDownloads) covered.emplace(point.day);
    });
  } catch (const std::exception&) {
    covered.clear();  // an unreadable file counts as no points
  }
  const std::vector<std::string> window =
      Period::lastDays(run.days(), run.store().clock()).dayKeys();
  std::vector<std::string> wanted;
  for (std::size_t i = 0; i < window.size(); ++i) {
    const bool inTail = int(i) >= int(window.size()) - Refresher::appStoreRefetchTail;
    if (inTail || covered.empty() || !covered.contains(window[i])) wanted.push_back(window[i]);
  }
  return wanted;
}

}  // namespace

Source googleAnalyticsSource(GoogleAnalytics ga, const Keychain& keychain) {
  return {
      .name = "Google Analytics",
      .statusField = "google_signed_in",
      .isConfigured =
          [&keychain] { return keychain.read(Keychain::Item::googleRefreshToken).has_value(); },
      .refresh = [ga = std::move(ga)](const Source::Run& run) { refreshSites(ga, run); },
  };
}

Source appStoreDownloadsSource(AppStoreConnect asc) {
  return {
      .name = std::string(AppStoreConnect::serviceName),
      .statusField = "app_store_connect_key",
      .isConfigured = [asc] { return asc.isConfigured(); },
      .refresh =
          [asc](const Source::Run& run) {
            const std::vector<StoreApp>& apps = run.workspace().apps;
            if (apps.empty() || !asc.isConfigured()) return;
            const std::vector<std::string> days = wantedDays(run);
            run.fetch("App Store downloads", [&] { return asc.downloads(apps, days); });
          },
  };
}

Source appStoreRatingsSource(AppStoreRatings ratings) {
  return {
      .name = "App Store ratings",
      .statusField = {},
      .isConfigured = [] { return true; },
      .refresh =
          [ratings = std::move(ratings)](const Source::Run& run) {
            const std::vector<StoreApp>& apps = run.workspace().apps;
            if (apps.empty()) return;
            run.fetch("App Store ratings",
                      [&] { return ratings.lookup(apps, Refresher::ratingsCountry); });
          },
  };
}

std::vector<Source> dataSources(const Keychain& keychain) {
  std::vector<Source> sources;
  sources.push_back(googleAnalyticsSource(
      GoogleAnalytics(GoogleAuth(HttpSession::shared(), keychain)), keychain));
  sources.push_back(appStoreDownloadsSource(AppStoreConnect(HttpSession::shared(), keychain)));
  sources.push_back(appStoreRatingsSource(AppStoreRatings()));
  return sources;
}

}  // namespace quillmar

// A whole refresh against loopback fakes of every service: which sources are asked, what is
// stored, and what the report says.

#include "kit/refresh/refresher.h"

#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

#include "fakes/fake_euro_rates.h"
#include "fakes/fake_http_server.h"
#include "fakes/memory_cloud_database.h"
#include "fakes/memory_keychain.h"
#include "kit/refresh/data_sources.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/period.h"
#include "support/gzipped.h"
#include "support/sales_report_text.h"
#include "support/temp_folder.h"
#include "support/token_check.h"

namespace quillmar {
namespace {

using namespace std::chrono;
using Item = Keychain::Item;

const Calendar utc = Calendar::withZone("UTC");
const Timestamp today = sys_days{year{2025} / 3 / 15} + hours{10};

std::string reportPath(const std::string& property) {
  return "/v1beta/properties/" + property + ":runReport";
}

// One day of one site's daily report: a row for yesterday with the five totals.
std::string dailyAnswer() {
  return R"({"rows":[{"dimensionValues":[{"value":"20250314"}],"metricValues":[{"value":"5"},{"value":"1"},{"value":"6"},{"value":"9"},{"value":"4"}]}]})";
}

class RefresherTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  WorkspaceStore store{temp / "workspace", Clock::fixed(today, utc)};
  testing::FakeHttpServer google;
  testing::FakeHttpServer apple;
  testing::MemoryKeychain keychain;
  std::shared_ptr<testing::MemoryCloudDatabase> cloudDatabase =
      std::make_shared<testing::MemoryCloudDatabase>();
  SnapshotSync cloud{"iCloud.test", cloudDatabase, temp.path()};

  void SetUp() override {
    google.answer("/token", {{.body = R"({"access_token":"ya29.test"})"}});
    apple.answer(
        "/lookup",
        {{.body =
              R"({"results":[{"trackId":111,"averageUserRating":4.5,"userRatingCount":20}]})"}});
    apple.answer("/v1/salesReports", {{.status = 404}});
  }

  Refresher refresher(SnapshotSync* publisher) {
    const Clock clock = Clock::fixed(today, utc);
    auto noWait = [](std::chrono::seconds) {};
    return Refresher(
        store, publisher,
        {googleAnalyticsSource(
             GoogleAnalytics(GoogleAuth(HttpSession::shared(), keychain, google.url()),
                             HttpSession::shared(), {google.url(), google.url()}, noWait, clock)),
         appStoreDownloadsSource(
             AppStoreConnect(HttpSession::shared(), keychain, apple.url(), clock), keychain),
         appStoreRatingsSource(
             AppStoreRatings(HttpSession::shared(), apple.url(), noWait, clock))});
  }

  void configureAppStoreKey() {
    keychain.save("KEY", Item::appStoreKeyID);
    keychain.save("ISSUER", Item::appStoreIssuerID);
    keychain.save("8", Item::appStoreVendorNumber);
    static const std::string key = testing::makeKeyPair().privatePEM;
    keychain.save(key, Item::appStorePrivateKey);
  }

  std::vector<std::string> askedDays() const {
    std::vector<std::string> days;
    for (const auto& request : apple.requests("/v1/salesReports")) {
      for (const auto& [name, value] : request.queryItems()) {
        if (name == "filter[reportDate]") days.push_back(value);
      }
    }
    return days;
  }
};

TEST_F(RefresherTest, SitesRunTogetherAndOneFailureStopsNoOther) {
  keychain.save("refresh", Item::googleRefreshToken);
  store.update([](Workspace& w) {
    w.sites = {{.id = "a", .name = "Alpha", .ga4PropertyID = "1"},
               {.id = "b", .name = "Beta", .ga4PropertyID = "2"},
               {.id = "c", .name = "Gamma", .ga4PropertyID = "3"},
               {.id = "old", .name = "Old", .ga4PropertyID = "4", .archived = true},
               {.id = "bare", .name = "Bare"}};
    w.settings.shareWithIPhone = false;
  });
  for (const std::string property : {"1", "3"})
    google.answer(reportPath(property), {{.body = dailyAnswer()}, {.body = "{}"}});
  google.answer(reportPath("2"), {{.status = 403, .body = R"({"error":{"message":"denied"}})"}});

  const Refresher::Report report = refresher(&cloud).run(7);
  std::vector<std::string> updated = report.updated;
  std::sort(updated.begin(), updated.end());
  EXPECT_EQ(updated, (std::vector<std::string>{"Alpha", "Gamma"}));
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_EQ(report.failed.at("Beta").rfind("Request failed (403): ", 0), 0u);
  EXPECT_EQ(report.points, std::int64_t(store.loadPoints().size()));
  EXPECT_GT(report.points, 0);
  EXPECT_TRUE(google.requests(reportPath("4")).empty());
  EXPECT_TRUE(apple.requests().empty());      // no apps: no App Store request
  EXPECT_TRUE(cloudDatabase->calls.empty());  // sharing off
}

TEST_F(RefresherTest, PastItsTimeLimitTheSourcesStillWaitingFail) {
  keychain.save("refresh", Item::googleRefreshToken);
  configureAppStoreKey();
  store.update([](Workspace& w) {
    w.sites = {{.id = "a", .name = "Alpha", .ga4PropertyID = "1"}};
    w.apps = {{.id = "111", .name = "App"}};
    w.settings.shareWithIPhone = false;
  });
  // A service that keeps the request waiting far beyond the refresh's limit.
  google.answer(reportPath("1"), {{.body = dailyAnswer(), .delay = minutes(10)}});
  const std::string outOfTime =
      "The refresh took longer than 1 second and was stopped before this source was done.";
  const Refresher::Report report = refresher(nullptr).run(7, milliseconds(300));
  EXPECT_EQ(report.failed, (std::map<std::string, std::string>{{"Alpha", outOfTime},
                                                               {"App Store downloads", outOfTime},
                                                               {"App Store ratings", outOfTime}}));
  EXPECT_TRUE(report.updated.empty());
  EXPECT_TRUE(apple.requests().empty());  // nothing is sent once the time is up
}

TEST_F(RefresherTest, MissingGoogleSignInFailsEverySiteWithItsText) {
  store.update(
      [](Workspace& w) { w.sites = {{.id = "a", .name = "Alpha", .ga4PropertyID = "1"}}; });
  const Refresher::Report report = refresher(nullptr).run(7);
  EXPECT_EQ(report.failed, (std::map<std::string, std::string>{
                               {"Alpha", "Sign in to Google in Settings → Sources & keys."}}));
  EXPECT_TRUE(google.requests().empty());
}

TEST_F(RefresherTest, AppsWithoutAKeyStillGetRatings) {
  store.update([](Workspace& w) { w.apps = {{.id = "111", .name = "Tide"}}; });
  const Refresher::Report report = refresher(nullptr).run(7);
  EXPECT_EQ(report.updated, std::vector<std::string>{"App Store ratings"});
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(report.points, 2);
  EXPECT_TRUE(apple.requests("/v1/salesReports").empty());
}

TEST_F(RefresherTest, AnAppsNewVersionIsNotedOnItsReleaseDayOnce) {
  // Apple's lookup answer (https://performance-partners.apple.com/search-api) lists each
  // software result's fields without a reference table; an app's "version" and its
  // "currentVersionReleaseDate", an ISO 8601 time, appear as described at
  // https://app.unpkg.com/nativescript-store-update@1.0.2/files/interfaces/app-store-result.interface.d.ts
  apple.answer("/lookup", {{.body = R"({"resultCount":1,"results":[{"trackId":111,)"
                                    R"("averageUserRating":4.5,"userRatingCount":20,)"
                                    R"("version":"2.4","currentVersionReleaseDate":)"
                                    R"("2025-03-12T07:00:00Z"}]})"}});
  store.update([](Workspace& w) { w.apps = {{.id = "111", .name = "Tide"}}; });
  refresher(nullptr).run(7);
  refresher(nullptr).run(7);  // the same version again: no second note
  const Workspace workspace = store.load();
  ASSERT_EQ(workspace.notes.size(), 1u);
  EXPECT_EQ(workspace.notes[0].text, "Tide 2.4 released");
  EXPECT_EQ(workspace.notes[0].day, "2025-03-12");
  EXPECT_EQ(workspace.notes[0].subjects, std::vector<std::string>{"111"});
  EXPECT_TRUE(workspace.notes[0].automatic());
}

TEST_F(RefresherTest, ARefreshNotesASiteWhoseNumbersStoppedOnce) {
  store.update([](Workspace& w) {
    w.sites = {{.id = "blog", .name = "Blog"}, {.id = "shop", .name = "Shop"}};
  });
  std::vector<DataPoint> points;
  for (const std::string& day : Period::lastDays(60, store.clock()).dayKeys()) {
    // The blog has no visitors from 12 March; the shop's show that the days are complete.
    points.push_back({.day = day,
                      .subject = "blog",
                      .metric = Metric::users,
                      .value = day >= "2025-03-12" ? 0.0 : 800.0});
    points.push_back({.day = day, .subject = "shop", .metric = Metric::users, .value = 700});
  }
  store.merge(points, 400);
  const Refresher quiet(store, nullptr, std::vector<Source>{});
  quiet.run(7);
  quiet.run(7);
  const Workspace workspace = store.load();
  ASSERT_EQ(workspace.notes.size(), 1u);
  EXPECT_EQ(workspace.notes[0].text, "Tracking stopped on Blog");
  EXPECT_EQ(workspace.notes[0].day, "2025-03-12");
}

TEST_F(RefresherTest, AppStoreDaysAreTheGapsAndTheLastThree) {
  configureAppStoreKey();
  store.update([](Workspace& w) { w.apps = {{.id = "111", .name = "Tide"}}; });
  const std::vector<std::string> window = Period::lastDays(10, DayKey::of(today, utc)).dayKeys();

  refresher(nullptr).run(10);  // nothing stored yet: every day
  EXPECT_EQ(askedDays(), window);

  std::vector<DataPoint> history;
  for (const std::string& day : window) {
    if (day != window[4])
      history.push_back({.day = day,
                         .subject = "111",
                         .metric = Metric::appDownloads,
                         .breakdown = "platform:iOS",
                         .value = 1});
  }
  store.merge(history, 400);
  const std::size_t before = askedDays().size();
  const Refresher::Report report = refresher(nullptr).run(10);
  const std::vector<std::string> all = askedDays();
  const std::vector<std::string> asked(all.begin() + std::ptrdiff_t(before), all.end());
  EXPECT_EQ(asked, (std::vector<std::string>{window[4], window[7], window[8], window[9]}));
  EXPECT_EQ(report.updated, (std::vector<std::string>{"App Store downloads", "App Store ratings"}));
}

TEST_F(RefresherTest, ProceedsBringTheirRatesTheHistoryFirstAndTheDailyFileAfter) {
  configureAppStoreKey();
  store.update([](Workspace& w) { w.apps = {{.id = "111", .name = "Tide"}}; });
  testing::FakeEuroRates bank;
  bank.publish("2025-03-13", {{"USD", "1.0877"}});
  bank.publish("2025-03-14", {{"USD", "1.0890"}});
  const Clock clock = Clock::fixed(today, utc);
  auto run = [&] {
    return Refresher(store, nullptr,
                     {appStoreDownloadsSource(
                         AppStoreConnect(HttpSession::shared(), keychain, apple.url(), clock),
                         keychain, EuroRatesFeed(HttpSession::shared(), bank.url()))})
        .run(1);
  };

  // A report without proceeds needs no rates.
  apple.answer("/v1/salesReports",
               {{.body = testing::gzipped(testing::salesReport({{"111", "1", "2", "iPhone"}}))}});
  EXPECT_EQ(run().updated, std::vector<std::string>{"App Store downloads"});
  EXPECT_TRUE(bank.server().requests().empty());

  apple.answer("/v1/salesReports",
               {{.body = testing::gzipped(testing::salesReport({{.appID = "111",
                                                                 .productType = "1",
                                                                 .units = "2",
                                                                 .device = "iPhone",
                                                                 .proceeds = "0.70",
                                                                 .currency = "EUR"}}))}});
  EXPECT_EQ(run().updated, (std::vector<std::string>{"App Store downloads", "Exchange rates"}));
  EXPECT_EQ(run().updated, (std::vector<std::string>{"App Store downloads", "Exchange rates"}));
  EXPECT_EQ(
      store.loadRates(),
      (EuroRates{.days = {{"2025-03-13", {{"USD", 1.0877}}}, {"2025-03-14", {{"USD", 1.0890}}}}}));
  std::vector<std::string> paths;
  for (const auto& request : bank.server().requests()) paths.push_back(request.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/stats/eurofxref/eurofxref-hist-90d.xml",
                                             "/stats/eurofxref/eurofxref-daily.xml"}));

  // A failing bank fails its own entry only.
  const Refresher::Report report =
      Refresher(store, nullptr,
                {appStoreDownloadsSource(
                    AppStoreConnect(HttpSession::shared(), keychain, apple.url(), clock), keychain,
                    EuroRatesFeed(HttpSession::shared(), bank.url() + "/gone"))})
          .run(1);
  EXPECT_EQ(report.updated, std::vector<std::string>{"App Store downloads"});
  EXPECT_EQ(report.failed.count("Exchange rates"), 1u);
}

TEST_F(RefresherTest, TheProgramsSourcesRefreshSitesThenDownloadsReviewsThenRatings) {
  keychain.save("refresh", Item::googleRefreshToken);
  configureAppStoreKey();
  store.update([](Workspace& w) {
    w.sites = {{.id = "a", .name = "Alpha", .ga4PropertyID = "1"}};
    w.apps = {{.id = "111", .name = "Tide"}};
    w.settings.shareWithIPhone = false;
  });
  google.answer(reportPath("1"), {{.body = "{}"}});
  apple.answer("/v1/apps/111/customerReviews", {{.body = R"({"data": [], "links": {}})"}});
  // The clients take their addresses when they are made.
  const std::map<std::string, std::string> addresses{{"QUILLMAR_GOOGLE_TOKEN_URL", google.url()},
                                                     {"QUILLMAR_GA_DATA_URL", google.url()},
                                                     {"QUILLMAR_ASC_URL", apple.url()},
                                                     {"QUILLMAR_APPSTORE_LOOKUP_URL", apple.url()}};
  for (const auto& [name, url] : addresses) ::setenv(name.c_str(), url.c_str(), 1);
  const Refresher refresher(store, nullptr, Services(keychain, HttpSession::shared()));
  for (const auto& [name, url] : addresses) ::unsetenv(name.c_str());

  const Refresher::Report report = refresher.run(7);
  EXPECT_EQ(report.updated, (std::vector<std::string>{"Alpha", "App Store downloads",
                                                      "App Store reviews", "App Store ratings"}));
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(apple.requests("/v1/salesReports").size(), 7u);
}

TEST_F(RefresherTest, SnapshotIsPublishedWhenSharingAndItsFailureIsReported) {
  store.update([](Workspace& w) { w.sites = {{.id = "bare", .name = "Bare"}}; });
  EXPECT_TRUE(refresher(&cloud).run(7).failed.empty());
  EXPECT_EQ(cloudDatabase->records.size(), 1u);
  EXPECT_TRUE(refresher(nullptr).run(7).failed.empty());  // no publisher: nothing to report

  cloudDatabase->failSaves = true;
  const Refresher::Report report = refresher(&cloud).run(7);
  EXPECT_EQ(report.failed,
            (std::map<std::string, std::string>{{"iCloud sync", "The network is not available"}}));
}

TEST_F(RefresherTest, UnreadableWorkspaceRefreshesAsANewOne) {
  testing::writeText(store.folder() / "workspace.json", "{");
  const Refresher::Report report = refresher(&cloud).run(7);
  EXPECT_TRUE(report.updated.empty());
  EXPECT_EQ(report.failed.size(),
            1u);  // the snapshot was attempted and could not read the workspace
  EXPECT_TRUE(report.failed.contains("iCloud sync"));
  EXPECT_TRUE(google.requests().empty());
}

}  // namespace
}  // namespace quillmar

#include "kit/refresh/data_sources.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

#include "kit/changes/note_changes.h"
#include "kit/network/analytics_error.h"
#include "kit/network/request_deadline.h"
#include "kit/refresh/refresher.h"
#include "kit/sources/app_store_key.h"
#include "kit/sources/search_console_property.h"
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
  std::size_t dropped = 0;  // rows left out for impossible numbers
};

constexpr std::string_view kGoogleTitle = "Google Analytics";

std::string quotaReached(const std::string& site) {
  return "Google Analytics quota reached for " + site + "; the next refresh tries again.";
}

// Lists a site's failure. Google's refusal of the stored sign-in also marks the sign-in as
// lapsed, and an exhausted quota gets its own sentence: the property was asked nothing more.
void failSite(const Source::Run& run, const std::string& site, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AnalyticsError& refused) {
    if (refused.kind() == AnalyticsError::Case::http && refused.serviceCode() == "invalid_grant") {
      run.signInLapsed(std::string(kGoogleTitle));
      return run.fail(site, refused.what(), std::string(GoogleAuth::signInLapsedSentence));
    }
    if (refused.kind() == AnalyticsError::Case::http && refused.status() == 429 &&
        refused.serviceCode() == "RESOURCE_EXHAUSTED") {
      return run.fail(site, quotaReached(site));
    }
    run.fail(site, refused);
  } catch (const std::exception& other) {
    run.fail(site, other);
  } catch (...) {
    run.fail(site, describe(error));
  }
}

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
            std::size_t& dropped = result.dropped;
            std::vector<DataPoint> points = ga.dailyMetrics(site, days, &dropped);
            const std::vector<DataPoint> pages =
                ga.topPages(site, Refresher::topPagesDays, Refresher::topPagesLimit, &dropped);
            const std::vector<DataPoint> events =
                ga.keyEvents(site, GoogleAnalytics::keyEventNames(), days, &dropped);
            const std::vector<DataPoint> origins = ga.trafficBreakdowns(site, days, &dropped);
            points.insert(points.end(), pages.begin(), pages.end());
            points.insert(points.end(), events.begin(), events.end());
            points.insert(points.end(), origins.begin(), origins.end());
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
      failSite(run, result.name, *error);
    } else {
      run.keep(result.name, std::get<std::vector<DataPoint>>(result.outcome), result.dropped);
    }
  }
}

// Stores each filled-in field in its item.
void saveEach(Keychain& keychain, const SourceForm::Values& values) {
  for (const auto& [item, value] : values) keychain.save(value, item);
}

constexpr std::string_view kSecretNeeded =
    "Enter the client secret too: Google's Desktop app clients need it. It is on the client's "
    "page in the Google Cloud console.";

// What the stored Google client lacks for a sign-in.
enum class ClientPart { none, id, secret };

ClientPart missingClientPart(const std::map<Keychain::Item, std::string>& stored) {
  auto filled = [&](Keychain::Item item) {
    const auto found = stored.find(item);
    return found != stored.end() && !found->second.empty();
  };
  if (filled(Keychain::Item::googleClientID)) {
    return filled(Keychain::Item::googleClientSecret) ? ClientPart::none : ClientPart::secret;
  }
  return GoogleAuth::defaultClientIsPlaceholder ? ClientPart::id : ClientPart::none;
}

// A client ID saved alone would be refused at Google's token endpoint.
std::optional<SourceForm::Problem> clientProblem(const SourceForm::Values& values) {
  if (values.contains(Keychain::Item::googleClientID) &&
      !values.contains(Keychain::Item::googleClientSecret)) {
    return SourceForm::Problem{std::string(kSecretNeeded), Keychain::Item::googleClientSecret};
  }
  return std::nullopt;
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

Source googleAnalyticsSource(GoogleAnalytics ga) {
  using Item = Keychain::Item;
  return {
      .title = std::string(kGoogleTitle),
      .statusField = "google_signed_in",
      .required = {Item::googleRefreshToken},
      .configuredSentence = "Signed in (read-only)",
      .missingSentence = "Not signed in",
      .lapsedSentence = std::string(GoogleAuth::signInLapsedSentence),
      .signIn = SignInKind::google,
      .signInBlocked = [](const std::map<Item, std::string>& stored) -> std::optional<std::string> {
        switch (missingClientPart(stored)) {
          case ClientPart::none: return std::nullopt;
          case ClientPart::secret: return std::string(kSecretNeeded);
          case ClientPart::id: break;
        }
        return "Signing in needs the client ID of your own Google OAuth client (this build has "
               "none built in): enter it below.";
      },
      .fieldToFill = [](const std::map<Item, std::string>& stored) -> std::optional<Item> {
        switch (missingClientPart(stored)) {
          case ClientPart::none: return std::nullopt;
          case ClientPart::secret: return Item::googleClientSecret;
          case ClientPart::id: break;
        }
        return Item::googleClientID;
      },
      .firstRunStep = "Connect Google Analytics",
      .form =
          SourceForm{
              .title = "Your Google OAuth client",
              .explanation =
                  "In the Google Cloud console, enable the Google Analytics Admin and Data APIs "
                  "(and the Google Search Console API for search queries), "
                  "create an OAuth client of the type \u201cDesktop app\u201d (APIs & Services "
                  "\u2192 Credentials) and enter its client ID and secret here.",
              .fields = {{.item = Item::googleClientID,
                          .label = "Client ID",
                          .placeholder = "1234567890-abc.apps.googleusercontent.com",
                          .showStored = true,
                          .check = [](const std::string& id) -> std::optional<std::string> {
                            if (id.ends_with(".apps.googleusercontent.com")) return std::nullopt;
                            return "A Google client ID ends with .apps.googleusercontent.com.";
                          }},
                         {.item = Item::googleClientSecret,
                          .label = "Client secret",
                          .placeholder = "GOCSPX-\u2026",
                          .kind = SourceField::Kind::secret}},
              .allRequired = false,
              .checkTogether = clientProblem,
              .incomplete = "Enter the client ID and the client secret.",
              .saveLabel = "Save Client",
              .replaceLabel = "Save Client",
              .save =
                  [](Keychain& keychain, const SourceForm::Values& values) {
                    if (const auto problem = clientProblem(values)) {
                      throw AnalyticsError::missing(problem->sentence);
                    }
                    saveEach(keychain, values);
                  },
          },
      .refresh = [ga = std::move(ga)](const Source::Run& run) { refreshSites(ga, run); },
  };
}

Source searchConsoleSource(SearchConsole console, const Keychain& keychain) {
  return {
      .refresh =
          [console = std::move(console), &keychain](const Source::Run& run) {
            std::vector<Site> sites;
            for (const Site& site : activeSites(run.workspace())) {
              if (site.url) sites.push_back(site);
            }
            if (sites.empty() || !keychain.read(Keychain::Item::googleRefreshToken)) return;
            const std::string listing(SearchConsole::serviceName);
            std::optional<std::vector<std::string>> properties;
            try {
              properties = console.properties();
            } catch (const std::exception& error) {
              return run.fail(listing, error);
            }
            for (const Site& site : sites) {
              if (!properties) {
                run.siteNote(site.id, std::string(SearchConsole::consentSentence));
                continue;
              }
              const std::optional<std::string> property =
                  searchConsoleProperty(*site.url, *properties);
              if (!property) {
                run.siteNote(site.id, std::string(SearchConsole::noPropertySentence));
                continue;
              }
              const std::string entry = site.name + " (" + listing + ")";
              std::size_t dropped = 0;
              std::optional<std::vector<DataPoint>> points;
              try {
                points = console.queries(site, *property, SearchConsole::refetchDays, &dropped);
              } catch (const std::exception& error) {
                run.fail(entry, error);
                continue;
              }
              if (points) {
                run.keep(entry, *points, dropped);
              } else {
                run.siteNote(site.id, std::string(SearchConsole::consentSentence));
              }
            }
          },
  };
}

Source appStoreDownloadsSource(AppStoreConnect asc, const Keychain& keychain,
                               std::optional<EuroRatesFeed> rates) {
  using Item = Keychain::Item;
  const std::vector<Item> required(AppStoreConnect::credentials.begin(),
                                   AppStoreConnect::credentials.end());
  return {
      .title = std::string(AppStoreConnect::serviceName),
      .statusField = "app_store_connect_key",
      .required = required,
      .configuredSentence = "API key saved",
      .missingSentence = "Add an API key with the Sales and Reports role",
      .hint = "Ask your agent to run set_app_store_key, or add the key below.",
      .firstRunStep = "Add the App Store Connect key",
      .form =
          SourceForm{
              .title = "App Store Connect key",
              .explanation = "In App Store Connect, create an API key with the Sales and Reports "
                             "role (Users and Access \u2192 Integrations) and download its .p8 "
                             "file",
              .fields = {{.item = Item::appStoreIssuerID,
                          .label = "Issuer ID",
                          .placeholder = "57246542-96fe-1a63-e053-0824d011072a",
                          .check = AppStoreKey::issuerIDProblem},
                         {.item = Item::appStoreKeyID,
                          .label = "Key ID",
                          .placeholder = "2X9R4HXF34",
                          .check = AppStoreKey::keyIDProblem},
                         {.item = Item::appStoreVendorNumber,
                          .label = "Vendor number",
                          .placeholder = "85012345"},
                         {.item = Item::appStorePrivateKey,
                          .label = "Private key",
                          .placeholder = "App Store Connect keys (*.p8)",
                          .kind = SourceField::Kind::keyFile}},
              .incomplete = "Fill in the issuer ID, the key ID and the vendor number, and "
                            "choose the .p8 file.",
              .saveLabel = "Save Key",
              .replaceLabel = "Replace Key",
              .save =
                  [](Keychain& keychain, const SourceForm::Values& values) {
                    // Saved as the agent's set_app_store_key saves it: the key checked first.
                    AppStoreKey{.keyID = values.at(Item::appStoreKeyID),
                                .issuerID = values.at(Item::appStoreIssuerID),
                                .vendorNumber = values.at(Item::appStoreVendorNumber),
                                .privateKey = values.at(Item::appStorePrivateKey)}
                        .save(keychain);
                  },
          },
      .refresh =
          [asc, &keychain, required, rates](const Source::Run& run) {
            const std::vector<StoreApp>& apps = run.workspace().apps;
            if (apps.empty() || !keychain.holdsAll(required)) return;
            const std::vector<std::string> days = wantedDays(run);
            bool earned = false;
            run.fetch("App Store downloads", [&](std::size_t& dropped) {
              std::vector<DataPoint> points = asc.downloads(apps, days, {}, &dropped);
              earned = std::any_of(points.begin(), points.end(), [](const DataPoint& point) {
                return point.metric == Metric::proceeds;
              });
              return points;
            });
            if (earned && rates) {
              run.keepRates("Exchange rates",
                            [&](const EuroRates& stored) { return rates->update(stored); });
            }
          },
  };
}

Source appStoreReviewsSource(AppStoreConnect asc, const Keychain& keychain) {
  const std::vector<Keychain::Item> required(AppStoreConnect::credentials.begin(),
                                             AppStoreConnect::credentials.end());
  return {
      .refresh =
          [asc = std::move(asc), &keychain, required](const Source::Run& run) {
            const std::vector<StoreApp>& apps = run.workspace().apps;
            if (apps.empty() || !keychain.holdsAll(required)) return;
            const std::string entry = "App Store reviews";
            const StoredReviews stored = run.store().loadReviews();
            std::vector<std::pair<std::string, std::vector<CustomerReview>>> fresh;
            std::string note;
            for (const StoreApp& app : apps) {
              try {
                fresh.emplace_back(app.id, asc.customerReviews(app.id, stored.newest(app.id)));
              } catch (const AnalyticsError& error) {
                if (!AppStoreConnect::refusesReviews(error)) {
                  run.fail(entry, error);
                  continue;
                }
                // The key is the same for every app: asking the others would only hear it again.
                note = std::string(AppStoreConnect::reviewsRoleSentence);
                break;
              } catch (const std::exception& error) {
                run.fail(entry, error);
              }
            }
            if (!fresh.empty() || !note.empty()) run.keepReviews(entry, fresh, note);
          },
  };
}

Source appStoreRatingsSource(AppStoreRatings ratings) {
  return {
      .refresh =
          [ratings = std::move(ratings)](const Source::Run& run) {
            const std::vector<StoreApp>& apps = run.workspace().apps;
            if (apps.empty()) return;
            // One lookup per storefront in use, in the order the apps first name them.
            std::vector<std::pair<std::string, std::vector<StoreApp>>> storefronts;
            for (const StoreApp& app : apps) {
              const std::string storefront = app.storefrontOrDefault();
              auto found = std::find_if(storefronts.begin(), storefronts.end(),
                                        [&](const auto& each) { return each.first == storefront; });
              if (found == storefronts.end()) {
                found = storefronts.insert(storefronts.end(), {storefront, {}});
              }
              found->second.push_back(app);
            }
            std::vector<std::pair<std::string, std::string>> unknown;  // app, storefront
            std::vector<AppRelease> releases;
            run.fetch("App Store ratings", [&](std::size_t& dropped) {
              std::vector<DataPoint> points;
              for (const auto& [storefront, tracked] : storefronts) {
                std::vector<std::string> notKnown;
                std::vector<DataPoint> found =
                    ratings.lookup(tracked, storefront, &notKnown, &dropped, &releases);
                points.insert(points.end(), found.begin(), found.end());
                for (std::string& id : notKnown) unknown.emplace_back(std::move(id), storefront);
              }
              return points;
            });
            for (const auto& [id, storefront] : unknown) run.appUnknown(id, storefront);
            if (!releases.empty()) {
              run.noteEvents("App Store ratings",
                             [&](Workspace& workspace) { noteReleases(workspace, releases); });
            }
          },
  };
}

std::vector<Source> dataSources(const Services& services) {
  std::vector<Source> sources;
  sources.push_back(googleAnalyticsSource(GoogleAnalytics(services)));
  sources.push_back(searchConsoleSource(SearchConsole(services), services.keychain()));
  sources.push_back(appStoreDownloadsSource(AppStoreConnect(services), services.keychain(),
                                            EuroRatesFeed(services)));
  sources.push_back(appStoreReviewsSource(AppStoreConnect(services), services.keychain()));
  sources.push_back(appStoreRatingsSource(AppStoreRatings(services)));
  return sources;
}

}  // namespace quillmar

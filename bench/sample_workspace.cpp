#include "bench/sample_workspace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "kit/sources/google_analytics.h"
#include "kit/sources/search_console.h"
#include "kit/sources/top_queries.h"
#include "kit/sources/top_slices.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/day_key.h"

namespace quillmar::bench {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Who a site is for. A local business is visited from its own country, through search,
// maps and social sites; a site for everyone from around the world, through links as well.
enum class Audience { local, global };

struct SiteName {
  std::string_view name;
  std::string_view host;
  Audience audience;
  // Whether the owner added the site to Search Console: many who set up analytics never do.
  bool searchConsole;
};

constexpr std::array<SiteName, 10> siteNames{{
    {"Northwind Docs", "docs.northwind.example", Audience::global, true},
    {"Larkspur Coffee", "larkspur-coffee.example", Audience::local, false},
    {"Fieldnote Journal", "fieldnote.example", Audience::global, true},
    {"Pinecrest Dental", "pinecrestdental.example", Audience::local, true},
    {"Tidewater Tours", "tidewatertours.example", Audience::local, true},
    {"Brightpath Learning", "brightpath.example", Audience::global, false},
    {"Copperleaf Studio", "copperleaf.example", Audience::local, false},
    {"Harbor Analytics Blog", "blog.harbor.example", Audience::global, true},
    {"Quietmoor Books", "quietmoor.example", Audience::local, true},
    {"Summit Gear Co", "summitgear.example", Audience::global, true},
}};

constexpr std::array<std::string_view, 4> appNames{"Fieldnote", "Tidewater Tides",
                                                   "Brightpath Flashcards", "Summit Trails"};

// The key events a typical site marks, with the share of visitors who trigger each.
struct KeyEvent {
  std::string_view name;
  double rate;
};

constexpr std::array<KeyEvent, 9> keyEvents{{
    {"sign_up", 0.02},
    {"purchase", 0.004},
    {"begin_checkout", 0.011},
    {"add_to_cart", 0.03},
    {"generate_lead", 0.006},
    {"contact", 0.003},
    {"file_download", 0.012},
    {"newsletter_subscribe", 0.008},
    {"start_trial", 0.005},
}};

// The pages of a site. Each morning's refresh stores the ten most viewed of them as their totals
// of the last 30 days, dated yesterday; those points set most of data.json's size.
constexpr std::size_t topPageCount = 10;
constexpr int topPageDays = 30;
constexpr std::array<std::string_view, 22> pagePaths{
    "/",
    "/pricing",
    "/features/dashboards",
    "/blog",
    "/about",
    "/contact",
    "/docs/getting-started/first-steps",
    "/docs/installation/linux-and-macos",
    "/blog/2025/how-we-cut-page-load-time-in-half",
    "/blog/2025/weekly-roundup-spring-edition",
    "/customers/case-studies",
    "/careers/open-positions",
    "/integrations/google-analytics",
    "/docs/api/authentication-and-tokens",
    "/blog/2024/a-beginners-guide-to-key-events",
    "/changelog",
    "/security/responsible-disclosure",
    "/docs/faq/billing-and-invoices",
    "/blog/2025/ten-questions-from-our-users",
    "/legal/privacy-policy",
    "/legal/terms-of-service",
    "/status",
};

struct Platform {
  std::string_view breakdown;
  double share;
};

// Where a site's visits come from, each slice with its usual share: channel groups, referring
// sources and countries. A day keeps its ten largest sources and countries, as a refresh does;
// a source or country that brought nobody that day has no row, as the report lists none.
struct Share {
  std::string_view slice;
  double share;
  // A link on another site brings its visits in bursts: most days next to none, then many on
  // the day it is posted or shared.
  bool bursty = false;
};

constexpr std::array<Share, 7> channelShares{{
    {"Organic Search", 0.42},
    {"Direct", 0.24},
    {"Referral", 0.12},
    {"Organic Social", 0.08},
    {"Email", 0.05},
    {"Paid Search", 0.05},
    {"Unassigned", 0.04},
}};

constexpr std::array<Share, 20> globalSources{{
    {"google", 0.38},
    {"(direct)", 0.24},
    {"bing", 0.04},
    {"duckduckgo", 0.03},
    {"news.ycombinator.com", 0.03, true},
    {"reddit.com", 0.025, true},
    {"newsletter", 0.02, true},
    {"t.co", 0.02, true},
    {"chatgpt.com", 0.01},
    {"linkedin.com", 0.015, true},
    {"github.com", 0.015},
    {"facebook.com", 0.012, true},
    {"yahoo", 0.01},
    {"ecosia.org", 0.008},
    {"stackoverflow.com", 0.008},
    {"medium.com", 0.006, true},
    {"producthunt.com", 0.005, true},
    {"baidu", 0.004},
    {"yandex", 0.004},
    {"perplexity.ai", 0.003},
}};

constexpr std::array<Share, 12> localSources{{
    {"google", 0.52},
    {"(direct)", 0.3},
    {"bing", 0.05},
    {"facebook.com", 0.04, true},
    {"instagram.com", 0.025, true},
    {"yelp.com", 0.015},
    {"duckduckgo", 0.01},
    {"yahoo", 0.008},
    {"tripadvisor.com", 0.006},
    {"nextdoor.com", 0.004, true},
    {"chatgpt.com", 0.003},
    {"newsletter", 0.003, true},
}};

constexpr std::array<Share, 18> globalCountries{{
    {"US", 0.34},
    {"GB", 0.08},
    {"DE", 0.07},
    {"IN", 0.06},
    {"CA", 0.05},
    {"FR", 0.04},
    {"NL", 0.03},
    {"AU", 0.03},
    {"BR", 0.03},
    {"ES", 0.025},
    {"JP", 0.02},
    {"SE", 0.02},
    {"PL", 0.02},
    {"IT", 0.02},
    {"CH", 0.015},
    {"MX", 0.012},
    {"KR", 0.01},
    {"(not set)", 0.005},
}};

// A local business's visitors are nearly all from home: the rest are travellers, people abroad
// looking ahead, and crawlers.
constexpr std::array<Share, 11> localCountries{{
    {"US", 0.97},
    {"CA", 0.008},
    {"GB", 0.005},
    {"MX", 0.004},
    {"(not set)", 0.003},
    {"IN", 0.003},
    {"DE", 0.002},
    {"PH", 0.002},
    {"FR", 0.001},
    {"AU", 0.001},
    {"JP", 0.001},
}};

constexpr std::array<Platform, 3> platforms{{
    {"platform:iOS", 0.72},
    {"platform:iPadOS", 0.18},
    {"platform:macOS", 0.10},
}};

// Monday first. Websites peak midweek and drop at weekends; apps are fetched more at weekends.
constexpr std::array<double, 7> siteWeek{1.05, 1.1, 1.1, 1.04, 0.95, 0.7, 0.66};
constexpr std::array<double, 7> appWeek{0.92, 0.9, 0.93, 0.97, 1.05, 1.2, 1.16};

double weekFactor(const std::array<double, 7>& week, sys_days day) {
  return week[std::chrono::weekday{day}.iso_encoding() - 1];
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine_);
  }
  // A size spread evenly over orders of magnitude, as traffic between sites is.
  double logUniform(double low, double high) {
    return std::exp(uniform(std::log(low), std::log(high)));
  }
  // A multiplicative day-to-day wobble around 1.
  double noise(double spread) { return std::lognormal_distribution<double>(0, spread)(engine_); }
  // An integer count with the given mean, as small counts of real events come.
  double count(double mean) {
    return mean <= 0 ? 0 : double(std::poisson_distribution<long>(mean)(engine_));
  }
  long integer(long low, long high) {
    return std::uniform_int_distribution<long>(low, high)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

// Appends the points of one subject and day.
class DayPoints {
 public:
  DayPoints(std::vector<DataPoint>& points, std::string subject, std::string day)
      : points_(points), subject_(std::move(subject)), day_(std::move(day)) {}

  void add(Metric metric, double value, std::optional<std::string_view> breakdown = {},
           std::optional<std::string_view> event = {}) {
    points_.push_back(
        {.day = day_,
         .subject = subject_,
         .metric = metric,
         .breakdown = breakdown ? std::optional<std::string>(*breakdown) : std::nullopt,
         .event = event ? std::optional<std::string>(*event) : std::nullopt,
         .value = value});
  }
  const std::string& day() const { return day_; }

 private:
  std::vector<DataPoint>& points_;
  std::string subject_;
  std::string day_;
};

Site makeSite(int index, Random& random) {
  const SiteName& named = siteNames[std::size_t(index) % siteNames.size()];
  const std::string suffix = index < int(siteNames.size()) ? "" : " " + std::to_string(index + 1);
  return Site{.id = "site-" + std::to_string(index + 1),
              .name = std::string(named.name) + suffix,
              .url = Url::parse("https://" + std::string(named.host) + "/"),
              .ga4PropertyID = std::to_string(random.integer(300'000'000, 499'999'999)),
              .colorIndex = index % 8};
}

StoreApp makeApp(int index, int siteCount, Random& random) {
  const std::string_view name = appNames[std::size_t(index) % appNames.size()];
  const std::string suffix = index < int(appNames.size()) ? "" : " " + std::to_string(index + 1);
  StoreApp app{.id = std::to_string(random.integer(1'100'000'000, 6'499'999'999)),
               .name = std::string(name) + suffix};
  // Most apps belong to one of the sites.
  if (siteCount > 0) app.siteID = "site-" + std::to_string(index * 3 % siteCount + 1);
  return app;
}

// One day's channels, sources and countries of a site, the sources and countries folded as a
// refresh folds them.
void addOrigins(const std::string& day, const std::string& subject, Audience audience, double users,
                double sessions, Random& random, std::vector<DataPoint>& points) {
  std::vector<DataPoint> origins;
  auto slices = [&](std::span<const Share> shares, std::string_view dimension, Metric metric,
                    double total) {
    for (const Share& share : shares) {
      double mean = total * share.share * random.noise(0.3);
      // About one day in ten a link brings ten days' worth; the other days a trickle.
      if (share.bursty) mean *= random.uniform(0, 1) < 0.095 ? 10 : 0.05;
      const double value = random.count(mean);
      if (value > 0)
        origins.push_back({.day = day,
                           .subject = subject,
                           .metric = metric,
                           .breakdown = Breakdown::label(dimension, share.slice),
                           .value = value});
    }
  };
  const bool local = audience == Audience::local;
  slices(channelShares, Breakdown::channel, Metric::sessions, sessions);
  slices(channelShares, Breakdown::channel, Metric::users, users);
  slices(local ? std::span<const Share>(localSources) : std::span<const Share>(globalSources),
         Breakdown::source, Metric::sessions, sessions);
  slices(local ? std::span<const Share>(localCountries) : std::span<const Share>(globalCountries),
         Breakdown::country, Metric::users, users);
  origins = keepTopSlices(std::move(origins), Breakdown::source, GoogleAnalytics::topSlices);
  origins = keepTopSlices(std::move(origins), Breakdown::country, GoogleAnalytics::topSlices);
  points.insert(points.end(), std::make_move_iterator(origins.begin()),
                std::make_move_iterator(origins.end()));
}

// What a site is searched for: its name alone and with a few words, and the topics of its pages.
// Each query has its usual share of the site's impressions and the position it usually holds.
constexpr std::array<std::string_view, 8> brandSuffixes{
    "", " login", " pricing", " reviews", " app", " support", " alternatives", " vs competitors"};
constexpr std::array<std::string_view, 41> topicQueries{
    "how to cut page load time",
    // People paste whole questions too.
    "why does google search console show impressions for my small business website but hardly any "
    "clicks",
    "best analytics dashboard for small sites",
    "google analytics 4 key events",
    "what is a key event in ga4",
    "website visitors by country",
    "referral traffic sources explained",
    "organic search vs direct traffic",
    "how to read search console queries",
    "weekly website report template",
    "track app store downloads",
    "self hosted web analytics",
    "privacy friendly analytics",
    "compare site traffic month over month",
    "why did my website traffic drop",
    "traffic spike from hacker news",
    "bounce rate vs engagement rate",
    "ga4 engaged sessions meaning",
    "how many visitors does a small blog get",
    "linux analytics app",
    "desktop dashboard for websites",
    "seo checklist for a new site",
    "page views per session average",
    "how to find top pages in ga4",
    "utm parameters newsletter",
    "measure newsletter clicks",
    "app store connect sales report",
    "ios app downloads per day",
    "ratings count app store api",
    "search console position meaning",
    "impressions but no clicks",
    "improve click through rate",
    "best time to publish a blog post",
    "website analytics for agencies",
    "export analytics to csv",
    "dashboard widgets ideas",
    "mcp server analytics",
    "ai agent read analytics",
    "core web vitals basics",
    "sitemap submit google",
    "robots txt example",
};

// A query seen fewer times than a few dozen over this many days is anonymized.
constexpr double anonymizedDays = 90;
constexpr double anonymizedBelow = 36;

// One day's search queries of a site, folded as a Search Console refresh folds them. A query
// Google showed nobody that day has no row, as Search Console lists none.
void addQueries(const std::string& day, const Site& site, double organicSessions, Random& random,
                std::vector<DataPoint>& points) {
  struct Query {
    std::string text;
    double share;
    double position;
  };
  // The same queries every day of a site: drawn from a generator of its own.
  Random fixed(std::hash<std::string>{}(site.id));
  std::string brand = site.name;
  for (char& c : brand) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::vector<Query> queries;
  for (const std::string_view suffix : brandSuffixes) {
    queries.push_back({brand + std::string(suffix), 0, fixed.uniform(1, suffix.empty() ? 1.3 : 3)});
  }
  for (const std::string_view topic : topicQueries) {
    queries.push_back({std::string(topic), 0, fixed.logUniform(2, 45)});
  }
  for (std::size_t i = 0; i < queries.size(); ++i) {
    queries[i].share = 1.0 / std::pow(double(i + 1), 0.8) * fixed.uniform(0.5, 1.5);
  }
  // Clicks fall steeply with the position: about 30% at the top, 3% at 10.
  const auto clickRate = [](double position) { return 0.3 / std::pow(position, 1.0); };
  double expected = 0;
  for (const Query& query : queries) expected += query.share * clickRate(query.position);
  const double impressions = 0.9 * organicSessions / std::max(expected, 1e-9);

  std::vector<QueryNumbers> rows;
  for (const Query& query : queries) {
    // Search Console leaves out the queries that few people searched for over two to three
    // months, not even adding them to a rest: "anonymized queries" (see
    // https://developers.google.com/search/blog/2022/10/performance-data-deep-dive).
    if (impressions * query.share * anonymizedDays < anonymizedBelow) continue;
    const double shown = random.count(impressions * query.share * random.noise(0.3));
    if (shown == 0) continue;
    const double position = std::max(1.0, query.position * random.noise(0.1));
    const double clicks = std::min(shown, random.count(shown * clickRate(position)));
    rows.push_back({.day = day,
                    .query = query.text,
                    .clicks = clicks,
                    .impressions = shown,
                    .position = std::round(position * 100) / 100});
  }
  const std::vector<DataPoint> kept =
      keepTopQueries(std::move(rows), site.id, SearchConsole::topQueries);
  points.insert(points.end(), kept.begin(), kept.end());
}

void addSitePoints(const Site& site, const SiteName& kind, const SampleOptions& options,
                   Random& random, std::vector<DataPoint>& points) {
  const double baseUsers = random.logUniform(150, 6000);
  const double yearlyGrowth = random.uniform(-0.1, 0.6);
  const double pagesPerSession = random.uniform(1.8, 3.2);

  // Top pages follow a Zipf curve; the listed pages take most, not all, of the views.
  std::array<double, pagePaths.size()> pageShare{};
  for (std::size_t i = 0; i < pageShare.size(); ++i) pageShare[i] = 1.0 / double(i + 1);
  const double total = std::accumulate(pageShare.begin(), pageShare.end(), 0.0);
  for (double& share : pageShare) share *= 0.85 / total;

  // Each page's views per day, newest last, and their sum over the last 30 of them.
  std::vector<std::array<double, pagePaths.size()>> pageDays;
  std::array<double, pagePaths.size()> pageTotals{};
  for (int ago = options.days; ago >= 1; --ago) {
    const sys_days day = options.today - days{ago};
    const double years = double(options.days - ago) / 365.0;
    DayPoints out(points, site.id, DayKey(day).text());

    const double users = std::round(baseUsers * std::exp(yearlyGrowth * years) *
                                    weekFactor(siteWeek, day) * random.noise(0.12));
    const double sessions = std::round(users * random.uniform(1.2, 1.45));
    const double pageViews = std::round(sessions * pagesPerSession * random.noise(0.05));
    out.add(Metric::users, users);
    out.add(Metric::newUsers, std::round(users * random.uniform(0.6, 0.8)));
    out.add(Metric::sessions, sessions);
    out.add(Metric::pageViews, pageViews);
    out.add(Metric::engagedSessions, std::round(sessions * random.uniform(0.5, 0.65)));

    for (const KeyEvent& event : keyEvents) {
      out.add(Metric::keyEvent, random.count(users * event.rate), std::nullopt, event.name);
    }
    std::array<double, pagePaths.size()>& views = pageDays.emplace_back();
    for (std::size_t i = 0; i < pagePaths.size(); ++i) {
      views[i] = std::max(std::round(pageViews * pageShare[i] * random.noise(0.15)), 1.0);
      pageTotals[i] += views[i];
      if (pageDays.size() > std::size_t(topPageDays)) {
        pageTotals[i] -= pageDays[pageDays.size() - 1 - topPageDays][i];
      }
    }
    // What the next morning's refresh stores for this day: the ten largest 30-day totals.
    std::array<std::size_t, pagePaths.size()> order{};
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pageTotals[a] > pageTotals[b]; });
    for (std::size_t rank = 0; rank < topPageCount; ++rank) {
      out.add(Metric::pageViews, pageTotals[order[rank]],
              "page:" + std::string(pagePaths[order[rank]]));
    }
    if (options.trafficOrigins)
      addOrigins(out.day(), site.id, kind.audience, users, sessions, random, points);
    // Search Console's numbers end two days before the others.
    if (options.searchQueries && kind.searchConsole && ago > 2) {
      addQueries(out.day(), site, sessions * channelShares[0].share, random, points);
    }
  }
}

// Returns each day's expected downloads, oldest first.
std::vector<double> addAppPoints(const StoreApp& app, const SampleOptions& options, Random& random,
                                 std::vector<DataPoint>& points) {
  std::vector<double> expected;
  const double baseDownloads = random.logUniform(20, 800);
  const double redownloadRate = random.uniform(0.15, 0.35);
  double rating = random.uniform(4.2, 4.8);
  double ratingCount = std::round(random.logUniform(50, 5000));

  for (int ago = options.days; ago >= 1; --ago) {
    const sys_days day = options.today - days{ago};
    DayPoints out(points, app.id, DayKey(day).text());
    const double mean = baseDownloads * weekFactor(appWeek, day) * random.noise(0.2);
    expected.push_back(mean);

    for (auto [metric, rate] : {std::pair{Metric::appDownloads, 1.0},
                                std::pair{Metric::appRedownloads, redownloadRate}}) {
      double sum = 0;
      for (const Platform& platform : platforms) {
        const double value = random.count(mean * rate * platform.share);
        out.add(metric, value, platform.breakdown);
        sum += value;
      }
      out.add(metric, sum);
    }

    // About one download in a hundred leaves a rating; the average drifts slowly.
    rating = std::clamp(rating + random.uniform(-0.01, 0.01), 1.0, 5.0);
    ratingCount += random.count(mean * 0.01);
    out.add(Metric::rating, std::round(rating * 100) / 100, "average");
    out.add(Metric::rating, ratingCount, "count");
  }
  return expected;
}

// The currencies the sample's proceeds are paid in, each with its share of the sales and the
// euro rate it starts from.
struct PaidCurrency {
  std::string_view code;
  double share;
  double euroRate;
};
constexpr std::array<PaidCurrency, 5> paidCurrencies{{
    {"USD", 0.5, 1.08},
    {"EUR", 0.22, 1.0},
    {"GBP", 0.12, 0.85},
    {"JPY", 0.09, 162.0},
    {"AUD", 0.07, 1.65},
}};

// The bank's rates of every weekday from `first` to `last`, each currency drifting a little from
// the day before.
EuroRates makeRates(sys_days first, sys_days last, Random& random) {
  EuroRates rates;
  std::array<double, paidCurrencies.size()> now{};
  for (std::size_t i = 0; i < now.size(); ++i) now[i] = paidCurrencies[i].euroRate;
  for (sys_days day = first; day <= last; day += days{1}) {
    if (std::chrono::weekday{day}.iso_encoding() > 5) continue;
    EuroRates::Day& quoted = rates.days[DayKey(day).text()];
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (paidCurrencies[i].code == kEuro) continue;
      now[i] *= random.noise(0.003);
      const double scale = now[i] > 100 ? 100 : 10'000;
      quoted.emplace(paidCurrencies[i].code, std::round(now[i] * scale) / scale);
    }
  }
  return rates;
}

// What one app earns, as its daily reports would show: a few downloads in a hundred buy
// something in the app, some subscribe, and renewals follow the subscribers it has; now and then
// a purchase is refunded (negative units). Proceeds are Apple's share taken off, per currency at
// the day's rates, in whole cents (whole yen). Draws from a generator of its own, so the other
// numbers of the sample stay as they are without money.
void addAppMoney(const StoreApp& app, const SampleOptions& options,
                 const std::vector<double>& expected, const EuroRates& rates,
                 std::vector<DataPoint>& points) {
  Random random(options.seed * 7919 + std::hash<std::string>{}(app.id));
  const double buyRate = random.uniform(0.01, 0.05);
  const double subscribeRate = random.uniform(0.002, 0.01);
  const double purchaseProceeds = random.uniform(1.4, 4.2);      // in dollars, per unit
  const double subscriptionProceeds = random.uniform(2.1, 7.0);  // per month
  double subscribers = expected.empty() ? 0 : expected.front() * subscribeRate * 30;
  for (int ago = options.days; ago >= 1; --ago) {
    const sys_days day = options.today - days{ago};
    const std::string key = DayKey(day).text();
    DayPoints out(points, app.id, key);
    const double downloads = expected[std::size_t(options.days - ago)];
    double purchases = 0, subscriptions = 0;
    for (const Platform& platform : platforms) {
      const double bought = random.count(downloads * buyRate * platform.share) -
                            random.count(downloads * buyRate * platform.share * 0.02);
      const double started = random.count(downloads * subscribeRate * platform.share);
      const double renewed = random.count(subscribers / 30 * platform.share);
      if (bought != 0) out.add(Metric::inAppPurchases, bought, platform.breakdown);
      if (started + renewed != 0)
        out.add(Metric::subscriptions, started + renewed, platform.breakdown);
      purchases += bought;
      subscriptions += started + renewed;
    }
    subscribers = subscribers * 0.995 + subscriptions / 30;
    const double dollars = purchases * purchaseProceeds + subscriptions * subscriptionProceeds;
    if (dollars == 0) continue;
    // The euro rates of the day, or of the last weekday before it.
    const auto quoted = std::prev(rates.days.upper_bound(key));
    for (const PaidCurrency& currency : paidCurrencies) {
      const double rate = currency.code == kEuro ? 1 : quoted->second.find(currency.code)->second;
      const double amount =
          dollars * currency.share * random.noise(0.3) / quoted->second.at("USD") * rate;
      const double cents = currency.code == "JPY" ? 1 : 100;
      if (const double value = std::round(amount * cents) / cents; value != 0)
        out.add(Metric::proceeds, value, Breakdown::label(Breakdown::currency, currency.code));
    }
  }
}

// What an agent would have logged setting the sample up the evening before `today`, newest
// first, with fixed ids so that the same options give the same log.
std::vector<AgentAction> makeAgentLog(const Workspace& workspace, std::chrono::sys_days today) {
  using namespace std::chrono_literals;
  std::vector<AgentAction> log;
  auto add = [&](std::string client, std::string tool, std::string summary) {
    const std::size_t number = log.size() + 1;
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012zu", number);
    log.push_back({.id = *Uuid::parse(id),
                   .at = Timestamp(today - 1 * 24h + 18h + std::chrono::minutes(2 * number)),
                   .client = std::move(client),
                   .tool = std::move(tool),
                   .summary = std::move(summary)});
  };
  for (const Site& site : workspace.sites) {
    add("claude-code", "add_site",
        "Added " + site.name + " (GA4 " + site.ga4PropertyID.value_or("") + ")");
  }
  for (const StoreApp& app : workspace.apps) {
    add("claude-code", "add_app", "Added app " + app.name + " (" + app.id + ")");
  }
  add("codex", "add_widget", "Added \u201cVisitors this month\u201d to main");
  std::reverse(log.begin(), log.end());
  return log;
}

}  // namespace

SampleWorkspace makeSampleWorkspace(const SampleOptions& options) {
  Random random(options.seed);
  SampleWorkspace sample;
  for (int i = 0; i < options.sites; ++i) sample.workspace.sites.push_back(makeSite(i, random));
  for (int i = 0; i < options.apps; ++i) {
    sample.workspace.apps.push_back(makeApp(i, options.sites, random));
  }
  sample.workspace.agentLog = makeAgentLog(sample.workspace, options.today);

  const std::size_t perSiteDay = 5 + keyEvents.size() + topPageCount;
  const std::size_t perAppDay = 2 * (platforms.size() + 1) + 2;
  sample.points.reserve(
      std::size_t(std::max(options.days, 0)) *
      (std::size_t(options.sites) * perSiteDay + std::size_t(options.apps) * perAppDay));
  for (std::size_t i = 0; i < sample.workspace.sites.size(); ++i) {
    addSitePoints(sample.workspace.sites[i], siteNames[i % siteNames.size()], options, random,
                  sample.points);
  }
  std::vector<std::vector<double>> expected;
  for (const StoreApp& app : sample.workspace.apps) {
    expected.push_back(addAppPoints(app, options, random, sample.points));
  }
  if (options.money) {
    Random drift(options.seed + 1);
    // From a week before the first day: a weekend's proceeds take Friday's rates.
    sample.rates =
        makeRates(options.today - days{options.days + 7}, options.today - days{1}, drift);
    for (std::size_t i = 0; i < expected.size(); ++i)
      addAppMoney(sample.workspace.apps[i], options, expected[i], sample.rates, sample.points);
  }
  return sample;
}

}  // namespace quillmar::bench

// The driver of a notable change on generated sites whose visits come from a believable mix of
// sources, channels and countries with seeded noise: a spike from one link names the link, a
// spike spread over the whole mix names nothing, a fall of one channel names the channel.

#include "kit/insights/change_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "kit/insights/change_detection.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/day_key.h"

namespace quillmar {
namespace {

using namespace std::chrono;

// Today is Wednesday 12 March 2025: the latest complete day is Tuesday the 11th.
const sys_days today = sys_days{2025y / 3 / 12};
const sys_days yesterday = today - days{1};
const Clock clock = Clock::fixed(today + 15h, Calendar::withZone("UTC"));

struct Source {
  std::string name, channel;
  double share;
};
// No source, channel or country has half of the visits.
const std::vector<Source> mix{
    {"google", "Organic Search", 0.15},
    {"bing", "Organic Search", 0.10},
    {"duckduckgo", "Organic Search", 0.10},
    {"ecosia", "Organic Search", 0.10},
    {"(direct)", "Direct", 0.25},
    {"github.com", "Referral", 0.10},
    {"stackoverflow.com", "Referral", 0.08},
    {"t.co", "Social", 0.07},
    {"reddit.com", "Social", 0.05},
};
const std::vector<std::pair<std::string, double>> countries{
    {"US", 0.30}, {"DE", 0.20}, {"GB", 0.15},       {"FR", 0.10},
    {"NL", 0.10}, {"SE", 0.10}, {"(not set)", 0.05}};
const std::map<std::string, std::string> channelOf{{"news.ycombinator.com", "Referral"}};

// A day's visitors by source; the planted change rewrites yesterday's.
using Visitors = std::map<std::string, double>;
using Plant = std::function<void(Visitors&)>;

// A site of `level` visitors a day with a weekly rhythm, 60 days of history, each source with
// its own noise, stored as the refresh stores it: the day's totals and its breakdown points.
std::vector<DataPoint> site(double level, std::uint64_t seed, const Plant& plant) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(1.0, 0.08);
  std::vector<DataPoint> points;
  for (int back = 59; back >= 0; --back) {
    const sys_days day = yesterday - days{back};
    const std::string key = DayKey(day).text();
    const unsigned weekday = std::chrono::weekday(day).c_encoding();
    const double rhythm = weekday == 0 || weekday == 6 ? 0.6 : 1.0;
    Visitors visitors;
    for (const Source& source : mix)
      visitors[source.name] = level * rhythm * source.share * std::max(0.0, noise(random));
    if (back == 0) plant(visitors);

    const auto add = [&](Metric metric, const std::string& breakdown, double value) {
      points.push_back(
          {.day = key,
           .subject = "alpha",
           .metric = metric,
           .breakdown = breakdown.empty() ? std::nullopt : std::optional<std::string>(breakdown),
           .value = std::round(value)});
    };
    double total = 0;
    std::map<std::string, double> channels;
    for (const auto& [name, value] : visitors) {
      total += value;
      add(Metric::sessions, Breakdown::label(Breakdown::source, name), value * 1.3);
      const auto known = std::find_if(mix.begin(), mix.end(),
                                      [&](const Source& source) { return source.name == name; });
      channels[known != mix.end() ? known->channel : channelOf.at(name)] += value;
    }
    for (const auto& [name, value] : channels) {
      add(Metric::users, Breakdown::label(Breakdown::channel, name), value);
      add(Metric::sessions, Breakdown::label(Breakdown::channel, name), value * 1.3);
    }
    for (const auto& [code, share] : countries)
      add(Metric::users, Breakdown::label(Breakdown::country, code), total * share);
    add(Metric::users, "", total);
    add(Metric::sessions, "", total * 1.3);
    add(Metric::pageViews, "", total * 2.5);
  }
  return points;
}

std::vector<Finding> findings(const std::vector<DataPoint>& points) {
  Workspace workspace{.dashboards = {}};
  workspace.sites.push_back({.id = "alpha", .name = "Alpha Site"});
  return detectChanges(DailyTotals(points), workspace, clock);
}

TEST(ChangeDriverTest, ANotableChangeNamesTheSliceThatMadeUpMostOfIt) {
  struct Case {
    const char* what;
    double level;
    Plant plant;
    bool rise;           // a spike or a new high; else a drop or a new low
    std::string driver;  // empty: nothing named
    std::string says;    // a part of the sentence
  };
  const Case cases[] = {
      {"one link brought 260 more visitors", 40,
       [](Visitors& visitors) { visitors["news.ycombinator.com"] += 260; }, true,
       "source:news.ycombinator.com", "), mostly from news.ycombinator.com (+"},
      {"three times the visitors from everywhere", 400,
       [](Visitors& visitors) {
         for (auto& [name, value] : visitors) value *= 3;
       },
       true, "", " on Tuesday, its most on record ("},
      {"search engines sent a tenth of their visitors", 2000,
       [](Visitors& visitors) {
         for (const Source& source : mix)
           if (source.channel == "Organic Search") visitors[source.name] *= 0.1;
       },
       false, "channel:Organic Search", "), mostly from Organic Search (−"},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      const auto found = findings(site(c.level, seed, c.plant));
      ASSERT_EQ(found.size(), 1u) << c.what << ", seed " << seed;
      const ChangeKind kind = found[0].kind;
      EXPECT_EQ(kind == ChangeKind::spike || kind == ChangeKind::high, c.rise) << c.what;
      EXPECT_EQ(found[0].driver, c.driver) << c.what << ": " << found[0].sentence;
      EXPECT_NE(found[0].sentence.find(c.says), std::string::npos)
          << c.what << ": " << found[0].sentence;
      if (c.driver.empty()) continue;
      // The named part is the larger part of the change, in the same direction.
      const double change = found[0].value - found[0].usual;
      EXPECT_GE(found[0].driverChange / change, driverShare) << c.what;
      EXPECT_LE(std::abs(found[0].driverChange), std::abs(change) * 1.1) << c.what;
    }
  }
}

TEST(ChangeDriverTest, TheSentenceNamesTheDriverAndItsPart) {
  const auto found = findings(site(40, 7, [](Visitors& visitors) {
    visitors = {{"(direct)", 10}, {"google", 30}, {"news.ycombinator.com", 260}};
  }));
  ASSERT_EQ(found.size(), 1u);
  const double part = found[0].driverChange;
  EXPECT_EQ(found[0].sentence, "Alpha Site had 300 visitors on Tuesday (a usual Tuesday: ≈" +
                                   FindingFormats::plainNumber(std::round(found[0].usual)) +
                                   "), mostly from news.ycombinator.com (+" +
                                   FindingFormats::plainNumber(part) + ").");
  EXPECT_GT(part, 240);

  // A country by its English name unless the caller names it otherwise, a code that names no
  // country as it is; direct visits in words.
  Finding finding = found[0];
  const struct {
    std::string driver;
    std::string named;
  } cases[] = {
      {"country:US", "United States"},
      {"country:KR", "South Korea"},
      {"country:XK", "Kosovo"},
      {"country:ZZ", "ZZ"},
      {"country:de", "de"},
      {"source:(direct)", "direct visits"},
  };
  for (const auto& c : cases) {
    finding.driver = c.driver;
    EXPECT_NE(findingSentence(finding, {}).find("mostly from " + c.named + " (+"),
              std::string::npos)
        << c.driver;
  }
  FindingFormats formats;
  formats.country = [](std::string_view code) {
    return code == "DE" ? std::string("Deutschland") : std::string(code);
  };
  finding.driver = "country:DE";
  EXPECT_NE(findingSentence(finding, formats).find("mostly from Deutschland (+"),
            std::string::npos);
}

TEST(ChangeDriverTest, BreakdownsCollectedOnTooFewDaysNameNothing) {
  // The breakdown points began two days ago: the day before holds too little to compare with.
  std::vector<DataPoint> points =
      site(40, 3, [](Visitors& visitors) { visitors["news.ycombinator.com"] += 260; });
  const std::string since = DayKey(yesterday - days{1}).text();
  std::erase_if(points,
                [&](const DataPoint& point) { return point.breakdown && point.day < since; });
  const auto found = findings(points);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].driver, "");
}

}  // namespace
}  // namespace quillmar

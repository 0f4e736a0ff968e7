#pragma once

// What a site's screen shows, as plain numbers: the site (none when it is archived or gone,
// and then nothing is shown), the heading's subtitle, the four tiles (which do not follow the
// chosen metric), the chosen metric's daily values over the period and the top pages. Main
// thread (reads the model).

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/screen_period.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/site.h"

namespace quillmar {

// A labelled value of a bar list.
using BarRow = std::pair<std::string, double>;

struct SiteFigures {
  std::optional<Site> site;
  QString subtitle;                  // "Google Analytics 4 · property 123456789"
  std::vector<PeriodTile> tiles;     // Visitors, New visitors, Sessions, Page views
  std::vector<std::string> dayKeys;  // the period, oldest first
  std::vector<double> trend;         // the chosen metric per day
  std::vector<BarRow> topPages;

  static SiteFigures of(const AppModel& model, const std::string& siteID, Metric metric);
};

// The site's daily values of `metric` (its totals, not its page points) over `days`.
std::vector<double> siteTrend(const AppModel& model, const std::string& siteID, Metric metric,
                              const std::vector<std::string>& days);

inline constexpr Metric siteMetrics[] = {Metric::users, Metric::sessions, Metric::pageViews};
inline constexpr std::size_t topPageCount = 10;

}  // namespace quillmar

#pragma once

// What the App Store screen shows, as plain numbers: one series per download platform (every
// distinct breakdown of the stored download points, in ascending text order, even one whose
// points all lie outside the period), each the day's downloads of all apps together, coloured
// by its position in the palette (the eighth platform takes the first colour again). Main
// thread (reads the model).

#include <string>
#include <vector>

#include "ui/theme/dynamic_color.h"

namespace quillmar {

class AppModel;

struct PlatformSeries {
  std::string id;    // the breakdown: "platform:iPhone"
  std::string name;  // without "platform:": "iPhone"
  DynamicColor color;
  std::vector<double> values;  // per day of the period

  bool operator==(const PlatformSeries&) const = default;
};

struct AppStoreFigures {
  std::vector<std::string> dayKeys;  // the period, oldest first
  std::vector<PlatformSeries> platforms;

  static AppStoreFigures of(const AppModel& model);
};

}  // namespace quillmar

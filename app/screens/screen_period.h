#pragma once

// The period a data screen shows and the number tiles it heads with: the model's last days
// (the whole days before today, oldest first, ending with yesterday) and a tile's label,
// value and previous value. Plain values and functions; main thread (they read the model).

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "kit/workspace/metric.h"

namespace quillmar {

class AppModel;

// The day keys of the `count` days before today by the model's clock (at least one day).
std::vector<std::string> lastDays(const AppModel& model, int count);

// A number tile: this period's value against the period of equal length just before.
struct PeriodTile {
  QString label;
  double value = 0;
  double previous = 0;

  bool operator==(const PeriodTile&) const = default;
};

// `name`, " · " and the days: "Visitors · 30 days".
QString periodLabel(const QString& name, int days);
// The tile of `metric`'s total over every subject (no subject) or one, for `days` days against
// the `days` before.
PeriodTile totalTile(const AppModel& model, Metric metric, const std::optional<std::string>& subject,
                     int days, const QString& name);

QString metricLabel(Metric metric);

}  // namespace quillmar

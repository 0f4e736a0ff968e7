#pragma once

// The number tiles a data screen heads with: a tile's label, its value over the screen's period
// (the model's last days, ending with yesterday) and its value over the period before. Plain
// values and functions; main thread (they read the model).

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "kit/workspace/metric.h"

namespace quillmar {

class AppModel;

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

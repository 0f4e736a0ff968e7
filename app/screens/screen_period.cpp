#include "app/screens/screen_period.h"

#include "app/model/app_model.h"
#include "kit/workspace/day_key.h"

namespace quillmar {

std::vector<std::string> lastDays(const AppModel& model, int count) {
  const Clock& clock = model.store().clock();
  return DayKey::lastDays(count, clock.now(), clock.calendar());
}

QString periodLabel(const QString& name, int days) {
  return QStringLiteral("%1 \u00b7 %2 days").arg(name).arg(days);
}

PeriodTile totalTile(const AppModel& model, Metric metric, const std::optional<std::string>& subject,
                     int days, const QString& name) {
  return {periodLabel(name, days), model.total(metric, subject, days),
          model.total(metric, subject, days, days)};
}

QString metricLabel(Metric metric) {
  const std::string_view text = label(metric);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace quillmar

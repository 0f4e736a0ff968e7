#include "app/screens/screen_period.h"

#include "app/model/app_model.h"

namespace quillmar {

QString periodLabel(const QString& name, int days) {
  return QStringLiteral("%1 \u00b7 %2 days").arg(name).arg(days);
}

PeriodTile totalTile(const AppModel& model, Metric metric, const std::optional<std::string>& subject,
                     int days, const QString& name) {
  const Period period = model.period(days);
  return {periodLabel(name, days), model.total(metric, subject, period),
          model.total(metric, subject, period.before())};
}

QString metricLabel(Metric metric) {
  const std::string_view text = label(metric);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace quillmar

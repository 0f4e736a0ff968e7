#include "app/screens/app_store_figures.h"

#include <algorithm>

#include "app/model/app_model.h"
#include "app/screens/screen_period.h"
#include "kit/workspace/breakdown.h"
#include "ui/theme/tide.h"

namespace quillmar {

AppStoreFigures AppStoreFigures::of(const AppModel& model) {
  AppStoreFigures figures{.dayKeys = model.period(model.range()).dayKeys()};
  long long position = 0;
  for (std::string& label : model.totals().labels(Metric::appDownloads)) {
    PlatformSeries series{
        .name = std::string(Breakdown::slice(Breakdown::platform, label)),
        .color = Tide::paletteColor(position++),
        .values = model.totals().labelled(Metric::appDownloads, {}, label, figures.dayKeys, true)};
    series.id = std::move(label);
    figures.platforms.push_back(std::move(series));
  }
  return figures;
}

}  // namespace quillmar

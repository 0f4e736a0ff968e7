#include "app/screens/app_store_figures.h"

#include <algorithm>

#include "app/screens/screen_period.h"
#include "app/model/app_model.h"
#include "ui/theme/tide.h"

namespace quillmar {

AppStoreFigures AppStoreFigures::of(const AppModel& model) {
  constexpr std::size_t prefixLength = std::string_view("platform:").size();
  AppStoreFigures figures{.dayKeys = lastDays(model, model.range())};
  long long position = 0;
  for (std::string& label : model.totals().labels(Metric::appDownloads)) {
    PlatformSeries series{
        .name = label.substr(std::min(prefixLength, label.size())),
        .color = Tide::paletteColor(position++),
        .values = model.totals().labelled(Metric::appDownloads, {}, label, figures.dayKeys, true)};
    series.id = std::move(label);
    figures.platforms.push_back(std::move(series));
  }
  return figures;
}

}  // namespace quillmar

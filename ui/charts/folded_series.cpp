#include "ui/charts/folded_series.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/theme/tide.h"

namespace quillmar {
namespace {

double sumOf(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) {
    if (std::isfinite(value)) sum += value;
  }
  return sum;
}

bool coloursDistinct(const std::vector<Series>& series) {
  for (std::size_t i = 0; i < series.size(); ++i) {
    for (std::size_t j = i + 1; j < series.size(); ++j) {
      if (series[i].color == series[j].color) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<Series> foldedSeries(std::vector<Series> series) {
  if (series.size() <= Tide::palette.size() && coloursDistinct(series)) return series;

  std::vector<std::size_t> bySize(series.size());
  std::iota(bySize.begin(), bySize.end(), 0);
  std::vector<double> sums;
  for (const Series& one : series) sums.push_back(sumOf(one.values));
  std::stable_sort(bySize.begin(), bySize.end(),
                   [&](std::size_t a, std::size_t b) { return sums[a] > sums[b]; });
  std::vector<bool> kept(series.size(), false);
  std::vector<DynamicColor> taken;
  std::size_t keptCount = 0;
  for (std::size_t index : bySize) {
    if (keptCount == largestKept) break;
    const DynamicColor& color = series[index].color;
    if (std::find(taken.begin(), taken.end(), color) != taken.end()) continue;
    taken.push_back(color);
    kept[index] = true;
    ++keptCount;
  }

  std::vector<Series> drawn;
  Series other{.id = otherSeriesID, .name = QStringLiteral("Other"), .color = otherSeriesColor};
  for (std::size_t i = 0; i < series.size(); ++i) {
    if (kept[i]) {
      drawn.push_back(std::move(series[i]));
      continue;
    }
    const std::vector<double>& values = series[i].values;
    if (other.values.size() < values.size()) other.values.resize(values.size(), 0);
    for (std::size_t day = 0; day < values.size(); ++day) {
      if (std::isfinite(values[day])) other.values[day] += values[day];
    }
  }
  drawn.push_back(std::move(other));
  return drawn;
}

}  // namespace quillmar

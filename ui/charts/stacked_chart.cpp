#include "ui/charts/stacked_chart.h"

#include <QPainter>

namespace quillmar {

StackedChart::StackedChart(std::vector<std::string> days, std::vector<Series> series, bool bars,
                           QWidget* parent)
    : QWidget(parent), days_(std::move(days)), series_(std::move(series)), bars_(bars) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  dataChanged();
}

StackedChart::~StackedChart() = default;

void StackedChart::setData(std::vector<std::string> days, std::vector<Series> series) {
  days_ = std::move(days);
  series_ = std::move(series);
  dataChanged();
}

void StackedChart::setBars(bool bars) {
  bars_ = bars;
  update();
}

QRectF StackedChart::plotRect() const {
  return QRectF(rect());
}

std::vector<QRectF> StackedChart::legendRects() const {
  return std::vector<QRectF>(series_.size());
}

QSize StackedChart::sizeHint() const {
  return {400, 240};
}

QSize StackedChart::minimumSizeHint() const {
  return {120, 80};
}

void StackedChart::dataChanged() {
  update();
}

void StackedChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
}

void StackedChart::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
}

}  // namespace quillmar

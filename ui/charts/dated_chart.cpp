#include "ui/charts/dated_chart.h"

#include <QEvent>

#include "ui/charts/chart_axes.h"
#include "ui/charts/time_axis.h"

namespace quillmar {

DatedChart::DatedChart(std::vector<std::string> days, QWidget* parent)
    : QWidget(parent), days_(std::move(days)) {}

DatedChart::~DatedChart() = default;

void DatedChart::dataChanged() {
  axis_ = std::make_unique<TimeAxis>(
      days_, Calendar::current(), currentTime(),
      marksWholeDays() ? TimeAxis::Marks::days : TimeAxis::Marks::points);
  forgetLayout();
  describe();
  update();
}

const ChartFormats& DatedChart::formats() const {
  if (!formats_) formats_ = std::make_unique<ChartFormats>(ChartFormats::current(axis_->calendar()));
  return *formats_;
}

void DatedChart::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::LocaleChange:
      formats_.reset();
      dataChanged();
      break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
      forgetLayout();
      update();
      break;
    case QEvent::PaletteChange: update(); break;
    default: break;
  }
  QWidget::changeEvent(event);
}

}  // namespace quillmar

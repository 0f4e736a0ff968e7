#include "ui/charts/trend_chart.h"

#include <QPainter>

namespace quillmar {

TrendChart::TrendChart(std::vector<std::string> days, std::vector<double> values,
                       DynamicColor color, QString label, QWidget* parent)
    : QWidget(parent),
      days_(std::move(days)),
      values_(std::move(values)),
      color_(color),
      label_(std::move(label)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  dataChanged();
}

TrendChart::~TrendChart() = default;

void TrendChart::setData(std::vector<std::string> days, std::vector<double> values) {
  days_ = std::move(days);
  values_ = std::move(values);
  dataChanged();
}

void TrendChart::setColor(DynamicColor color) {
  color_ = color;
  update();
}

void TrendChart::setLabel(QString label) {
  label_ = std::move(label);
  describe();
}

void TrendChart::setSelected(std::optional<std::string> day) {
  if (day == selected_) return;
  selected_ = std::move(day);
  update();
}

QRectF TrendChart::plotRect() const {
  return QRectF(rect());
}

QSize TrendChart::sizeHint() const {
  return {400, 240};
}

QSize TrendChart::minimumSizeHint() const {
  return {120, 80};
}

void TrendChart::dataChanged() {
  describe();
  update();
}

void TrendChart::describe() {
  setAccessibleName(label_);
}

void TrendChart::selectAt(QPointF) {}

void TrendChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(color_.resolve(palette()));
}

void TrendChart::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
}

void TrendChart::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
}

void TrendChart::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
}

void TrendChart::keyPressEvent(QKeyEvent* event) {
  QWidget::keyPressEvent(event);
}

void TrendChart::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
}

void TrendChart::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
}

void TrendChart::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
}

}  // namespace quillmar

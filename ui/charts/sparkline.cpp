#include "ui/charts/sparkline.h"

#include <QPainter>

namespace quillmar {

Sparkline::Sparkline(std::vector<double> values, DynamicColor color, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), color_(color) {
  setFixedSize(fixedWidth, fixedHeight);
}

void Sparkline::setData(std::vector<double> values) {
  values_ = std::move(values);
  update();
}

void Sparkline::setColor(DynamicColor color) {
  color_ = color;
  update();
}

void Sparkline::paintEvent(QPaintEvent*) {
  QPainter painter(this);
}

void Sparkline::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
}

}  // namespace quillmar

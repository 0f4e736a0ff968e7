#include "ui/widgets/focus_row.h"

#include <QPainter>

#include "ui/theme/tide.h"

namespace quillmar {

FocusRow::FocusRow(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void FocusRow::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void FocusRow::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void FocusRow::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Tide::accent.resolve(palette(), 0.6), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

}  // namespace quillmar

#include "ui/widgets/delta_label.h"

#include <QPainter>

#include <cmath>

#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"

namespace quillmar {

DeltaLabel::DeltaLabel(double current, double previous, QWidget* parent)
    : QWidget(parent),
      current_(current),
      previous_(previous),
      label_(changeLabel(current, previous)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(QString::fromStdString(label_.text));
}

void DeltaLabel::setValues(double current, double previous) {
  current_ = current;
  previous_ = previous;
  label_ = changeLabel(current, previous);
  setAccessibleName(QString::fromStdString(label_.text));
  updateGeometry();
  update();
}

QFont DeltaLabel::fontFor(const ChangeLabel& label, const QFont& surroundings) {
  // The words ("new", "–") keep the surrounding font; every percentage, +0% in its muted colour
  // too, is set in the figures of the others, so that a column of them lines up.
  if (label.tone == ChangeLabel::Tone::muted && !label.text.ends_with('%')) return surroundings;
  QFont font = Tide::mono(12);
  font.setWeight(QFont::DemiBold);
  return font;
}

QColor DeltaLabel::colorFor(const ChangeLabel& label, const QPalette& palette) {
  switch (label.tone) {
    case ChangeLabel::Tone::positive: return Tide::positive.resolve(palette);
    case ChangeLabel::Tone::negative: return Tide::negative.resolve(palette);
    case ChangeLabel::Tone::muted: break;
  }
  return Tide::muted.resolve(palette);
}

QSize DeltaLabel::sizeHint() const {
  // Rounded up: a box of the rounded-down advance would cut the last glyph short.
  const QFontMetricsF metrics(fontFor(label_, font()));
  return {int(std::ceil(metrics.horizontalAdvance(QString::fromStdString(label_.text)))),
          int(std::ceil(metrics.height()))};
}

void DeltaLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(fontFor(label_, font()));
  painter.setPen(colorFor(label_, palette()));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(label_.text));
}

}  // namespace quillmar

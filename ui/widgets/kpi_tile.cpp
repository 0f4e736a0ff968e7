#include "ui/widgets/kpi_tile.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/delta_label.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"

namespace quillmar {
namespace {

const QString priorPeriod = QStringLiteral("vs prior period");

struct TileFonts {
  QFont caption = Tide::textStyle(Tide::TextStyle::caption);
  QFont value = Tide::display(30);
};

}  // namespace

KPITile::KPITile(QString label, double value, double previous, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), value_(value), previous_(previous) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KPITile::setValues(double value, double previous) {
  value_ = value;
  previous_ = previous;
  updateGeometry();
  update();
}

QString KPITile::valueText() const {
  return Tide::compactNumber(value_);
}

QSize KPITile::sizeHint() const {
  const TileFonts fonts;
  const QFontMetrics caption(fonts.caption), value(fonts.value);
  const ChangeLabel change = this->change();
  const QFontMetrics delta(DeltaLabel::fontFor(change, fonts.caption));
  const int changeRow = std::max(caption.height(), delta.height());
  const int changeWidth = delta.horizontalAdvance(QString::fromStdString(change.text)) +
                          itemSpacing + caption.horizontalAdvance(priorPeriod);
  const int width = std::max(
      {caption.horizontalAdvance(label_), value.horizontalAdvance(valueText()), changeWidth});
  return {width + 2 * inset,
          caption.height() + value.height() + changeRow + 2 * rowSpacing + 2 * inset};
}

QSize KPITile::minimumSizeHint() const {
  return {2 * inset, sizeHint().height()};
}

void KPITile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colors = palette();

  QPainterPath background;
  background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  painter.fillPath(background, Tide::tile.resolve(colors));

  const TileFonts fonts;
  const QFontMetrics caption(fonts.caption), value(fonts.value);
  const int left = inset, width = this->width() - 2 * inset;
  int top = inset;
  auto drawLine = [&](const QFont& font, const QColor& color, int x, int y, int w, int h,
                      const QString& text) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, w));
  };

  drawLine(fonts.caption, Tide::muted.resolve(colors), left, top, width, caption.height(), label_);
  top += caption.height() + rowSpacing;
  drawLine(fonts.value, Tide::ink.resolve(colors), left, top, width, value.height(), valueText());
  top += value.height() + rowSpacing;

  const ChangeLabel change = this->change();
  const QFont deltaFont = DeltaLabel::fontFor(change, fonts.caption);
  const QFontMetrics delta(deltaFont);
  const int rowHeight = std::max(caption.height(), delta.height());
  const QString changeText = QString::fromStdString(change.text);
  const int changeWidth = std::min(width, delta.horizontalAdvance(changeText));
  drawLine(deltaFont, DeltaLabel::colorFor(change, colors), left, top, changeWidth, rowHeight,
           changeText);
  const int restLeft = left + changeWidth + itemSpacing;
  drawLine(fonts.caption, Tide::muted.resolve(colors), restLeft, top,
           std::max(0, left + width - restLeft), rowHeight, priorPeriod);
}

}  // namespace quillmar

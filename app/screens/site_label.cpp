#include "app/screens/site_label.h"

#include <QPainter>

#include "ui/theme/tide.h"

namespace quillmar {

SiteLabel::SiteLabel(Site site, QWidget* parent) : QWidget(parent), site_(std::move(site)) {
  setAccessibleName(QString::fromStdString(site_.name));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SiteLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  // A pixel or two more than the advance, so the name is never cut by rounding.
  return {dotSize + spacing + metrics.horizontalAdvance(QString::fromStdString(site_.name)) + 2,
          std::max(dotSize, metrics.height())};
}

void SiteLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Tide::siteColor(site_).resolve(palette()));
  painter.drawEllipse(QRectF(0, (height() - dotSize) / 2.0, dotSize, dotSize));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  const QRect text = rect().adjusted(dotSize + spacing, 0, 0, 0);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font()).elidedText(QString::fromStdString(site_.name),
                                                   Qt::ElideRight, text.width()));
}

}  // namespace quillmar

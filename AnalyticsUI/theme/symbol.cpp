#include "AnalyticsUI/theme/symbol.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quillmar::Tide {

QIcon symbol(const QString& name, const DynamicColor& color) {
  QFile file(":/quillmar/icons/" + name + ".svg");
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The icons stroke with the text colour of their surroundings; here that is `color`.
  QByteArray svg = file.readAll();
  svg.replace("currentColor", color.resolve(currentAppearance()).name().toLatin1());
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace quillmar::Tide

#include "ui/theme/icon.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quillmar::Tide {

QIcon icon(const QString& name, const DynamicColor& color) {
  QFile file(":/quillmar/icons/" + name + ".svg");
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The icons stroke with the text colour of their surroundings; here that is `color`.
  QByteArray svg = file.readAll();
  svg.replace("currentColor", color.resolve(currentAppearance()).name().toLatin1());
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QIcon result;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    result.addPixmap(pixmap);
  }
  return result;
}

}  // namespace quillmar::Tide

#pragma once

// Pictures of charts for the chart tests: a widget drawn offscreen into an image in the light or
// dark appearance, and the colour questions a person would ask of it.

#include <cmath>
#include <cstdlib>

#include <QImage>
#include <QPalette>
#include <QWidget>

#include "ui/theme/dynamic_color.h"
#include "ui/theme/tide.h"

namespace quillmar::testing {

inline QPalette paletteFor(Appearance appearance) {
  QPalette palette;
  const QColor window = Tide::surface.resolve(appearance);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::Base, window);
  return palette;
}

// `widget` at `size` drawn over the `surface` colour of `appearance`.
inline QImage picture(QWidget& widget, QSize size, Appearance appearance = Appearance::light) {
  widget.setPalette(paletteFor(appearance));
  widget.resize(size);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Tide::surface.resolve(appearance));
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// The largest difference of one colour channel.
inline int distance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

inline QColor pixel(const QImage& image, double x, double y) {
  return image.pixelColor(int(std::floor(x)), int(std::floor(y)));
}

// `color` at `opacity` over `background`, as the painter blends it.
inline QColor blended(QColor color, double opacity, QColor background) {
  const auto mix = [&](int top, int bottom) {
    return int(std::lround(top * opacity + bottom * (1 - opacity)));
  };
  return QColor(mix(color.red(), background.red()), mix(color.green(), background.green()),
                mix(color.blue(), background.blue()));
}

}  // namespace quillmar::testing

#pragma once

// For tests of how the window looks in each appearance: the colour an icon is drawn in. Main
// thread only.

#include <QColor>
#include <QIcon>
#include <QImage>

namespace quillmar::testing {

// The colour of the first fully opaque pixel of the icon's 32-pixel picture; invalid when
// there is none.
inline QColor inkOf(const QIcon& icon) {
  const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.alpha() == 255) return pixel;
    }
  }
  return {};
}

}  // namespace quillmar::testing

#include "ui/theme/dynamic_color.h"

#include <QGuiApplication>

namespace quillmar {

Appearance appearanceOf(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

Appearance currentAppearance() {
  return appearanceOf(QGuiApplication::palette());
}

QColor DynamicColor::resolve(Appearance appearance, double opacity) const {
  QColor color = QColor::fromRgb(appearance == Appearance::dark ? dark : light);
  color.setAlphaF(float(opacity));
  return color;
}

}  // namespace quillmar

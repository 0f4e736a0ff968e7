#pragma once

// A colour with one value for the light appearance and one for the dark, chosen when it is
// drawn from the palette of the widget being drawn (a dark window background means the dark
// appearance). So a change of the application palette recolours everything on its next paint.
// An immutable value; resolve on the thread that paints (the main thread).

#include <QColor>
#include <QPalette>

namespace quillmar {

enum class Appearance { light, dark };

// Dark when the window background is darker than mid-grey; light otherwise.
Appearance appearanceOf(const QPalette& palette);
// The appearance of the application palette.
Appearance currentAppearance();

struct DynamicColor {
  QRgb light = 0;
  QRgb dark = 0;

  QColor resolve(Appearance appearance, double opacity = 1) const;
  QColor resolve(const QPalette& palette, double opacity = 1) const {
    return resolve(appearanceOf(palette), opacity);
  }

  bool operator==(const DynamicColor&) const = default;
};

}  // namespace quillmar

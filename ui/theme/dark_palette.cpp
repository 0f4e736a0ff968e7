#include "ui/theme/dark_palette.h"

namespace quillmar::Tide {

QPalette darkPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(24, 30, 33));
  palette.setColor(QPalette::WindowText, QColor(226, 238, 236));
  palette.setColor(QPalette::Base, QColor(17, 22, 25));
  palette.setColor(QPalette::Text, QColor(226, 238, 236));
  palette.setColor(QPalette::Button, QColor(34, 42, 46));
  palette.setColor(QPalette::ButtonText, QColor(226, 238, 236));
  palette.setColor(QPalette::PlaceholderText, QColor(136, 162, 162));
  return palette;
}

}  // namespace quillmar::Tide

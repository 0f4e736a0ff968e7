#include "ui/widgets/themed_label.h"

#include <QEvent>

namespace quillmar {

ThemedLabel::ThemedLabel(const QString& text, const QFont& font, const DynamicColor& color,
                         QWidget* parent)
    : QLabel(text, parent), color_(color) {
  // Names and summaries come from the workspace file: never read them as markup.
  setTextFormat(Qt::PlainText);
  setFont(font);
  applyColor();
}

void ThemedLabel::setColor(const DynamicColor& color) {
  color_ = color;
  applyColor();
}

void ThemedLabel::applyColor() {
  // Set as the text role only: the palette's window colour still says which appearance is on.
  QPalette colors = palette();
  const QColor resolved = color_.resolve(colors);
  if (colors.color(QPalette::WindowText) == resolved) return;
  colors.setColor(QPalette::WindowText, resolved);
  setPalette(colors);
}

void ThemedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) applyColor();
  QLabel::changeEvent(event);
}

}  // namespace quillmar

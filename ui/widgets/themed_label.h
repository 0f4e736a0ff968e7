#pragma once

// A label of plain text in one font and one colour of the theme. The colour is resolved from the
// label's own palette, so a switch between the light and dark appearance recolours it. Main thread
// only.

#include <QLabel>

#include "ui/theme/dynamic_color.h"

namespace quillmar {

class ThemedLabel : public QLabel {
  Q_OBJECT

 public:
  ThemedLabel(const QString& text, const QFont& font, const DynamicColor& color,
              QWidget* parent = nullptr);

  const DynamicColor& color() const { return color_; }
  void setColor(const DynamicColor& color);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyColor();

  DynamicColor color_;
};

}  // namespace quillmar

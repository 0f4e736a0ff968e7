#pragma once

// A tiny trend line without axes, 80 by 26 points, beside a number that says the same thing:
// the values one after the other as a line over a faint area reaching down to zero. Screen
// readers skip it, since the text next to it already says what it shows.
//
// Draws only the values it is given. Main thread only; nothing throws.

#include <vector>

#include <QWidget>

#include "ui/theme/dynamic_color.h"

namespace quillmar {

class Sparkline : public QWidget {
  Q_OBJECT

 public:
  Sparkline(std::vector<double> values, DynamicColor color, QWidget* parent = nullptr);

  // Replaces what is drawn, keeping the widget.
  void setData(std::vector<double> values);
  void setColor(DynamicColor color);

  const std::vector<double>& values() const { return values_; }
  const DynamicColor& color() const { return color_; }

  static constexpr int fixedWidth = 80;
  static constexpr int fixedHeight = 26;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::vector<double> values_;
  DynamicColor color_;
};

}  // namespace quillmar

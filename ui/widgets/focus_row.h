#pragma once

// A row of a list that is reached with Tab, as one item: it takes the focus by Tab and click and
// draws the theme's accent ring round itself while it has it, in either appearance. Rows of the
// notes and reviews cards are made of it. Main thread only.

#include <QWidget>

namespace quillmar {

class FocusRow : public QWidget {
 public:
  explicit FocusRow(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmar

#pragma once

// A tool button that opens its menu when pressed, with a down arrow after its text in room of
// its own. The style's own mark for such a button sits in its bottom corner, where a text that
// fills the button runs into it. Reads to screen readers as the menu button it is. Main thread
// only.

#include <QToolButton>

namespace quillmar {

class MenuButton : public QToolButton {
  Q_OBJECT

 public:
  explicit MenuButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Where the text is drawn (centred in it), and the arrow after it.
  QRect labelRect() const;
  QRect arrowRect() const;

  // The text's room keeps the style's margins, which part it from the arrow.
  static constexpr int arrowSize = 8;
  static constexpr int trailingMargin = 6;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmar

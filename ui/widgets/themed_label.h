#pragma once

// A label of plain text in one font and one colour of the theme. The colour is resolved from the
// label's own palette, so a switch between the light and dark appearance recolours it. With an
// elide mode set, a single-line label may be made narrower than its text: it then shows the
// text cut short with an ellipsis, and its tool tip and accessible name keep the whole text.
// Main thread only.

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

  // Replaces the text (and the tool tip of a cut-short label).
  void setText(const QString& text);
  // Where the text is cut when the label is too narrow; Qt::ElideNone (the default) never cuts
  // it, and the label is then at least as wide as its text.
  void setElideMode(Qt::TextElideMode mode);
  Qt::TextElideMode elideMode() const { return elideMode_; }
  // The text as it is shown at the label's width.
  QString shownText() const;

  // The width the label asks for when there is room, at least that of its text: a column
  // header asks for its column's width this way.
  void setPreferredWidth(int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyColor();
  // The tool tip and accessible name of a label that may be cut short.
  void updateToolTip();

  DynamicColor color_;
  Qt::TextElideMode elideMode_ = Qt::ElideNone;
  int preferredWidth_ = 0;
};

}  // namespace quillmar

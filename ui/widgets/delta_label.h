#pragma once

// One line that tells how a value changed against the period before: "+12%" in `positive`,
// "−25%" in `negative`, "+0%" in `muted` (all in the semibold monospaced face), or "new" and "–"
// in `muted` in the font of its surroundings. Drawn by hand from its two fields, and named by its
// text for screen readers; recoloured on every paint. Main thread only, like every widget.

#include <QWidget>

#include "ui/widgets/change_label.h"

namespace quillmar {

class DeltaLabel : public QWidget {
  Q_OBJECT

 public:
  DeltaLabel(double current, double previous, QWidget* parent = nullptr);

  void setValues(double current, double previous);
  double current() const { return current_; }
  double previous() const { return previous_; }
  const ChangeLabel& label() const { return label_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // How a change label is drawn beside text in `surroundings`, for views that draw it inline.
  static QFont fontFor(const ChangeLabel& label, const QFont& surroundings);
  static QColor colorFor(const ChangeLabel& label, const QPalette& palette);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double current_;
  double previous_;
  ChangeLabel label_;
};

}  // namespace quillmar

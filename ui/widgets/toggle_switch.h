#pragma once

// An on/off setting drawn as a switch: its text at the leading edge, a rounded track with a
// knob at the trailing edge, the track in the accent when on. Behaves (and reads to screen
// readers) as the check box it is: click or Space flips it. Main thread only.

#include <QCheckBox>

namespace quillmar {

class ToggleSwitch : public QCheckBox {
  Q_OBJECT

 public:
  explicit ToggleSwitch(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int trackWidth = 32;
  static constexpr int trackHeight = 18;
  static constexpr int textGap = 12;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;
};

}  // namespace quillmar

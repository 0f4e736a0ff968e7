#pragma once

// "Show the compared period", the switch under a screen's chart that adds to it the days the
// range is compared with; the window keeps one choice for every screen that has it. Main thread
// only.

#include <QWidget>

namespace quillmar {

class ToggleSwitch;

// The switch, set to `on`.
ToggleSwitch* comparedSwitch(bool on);
// One area for a card: `chart`, and `toggle` under it at the leading edge.
QWidget* chartWithSwitch(QWidget* chart, QWidget* toggle);

}  // namespace quillmar

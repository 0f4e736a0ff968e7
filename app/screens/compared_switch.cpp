#include "app/screens/compared_switch.h"

#include <QVBoxLayout>

#include "ui/widgets/toggle_switch.h"

namespace quillmar {

ToggleSwitch* comparedSwitch(bool on) {
  auto* toggle = new ToggleSwitch(QStringLiteral("Show the compared period"));
  toggle->setChecked(on);
  return toggle;
}

QWidget* chartWithSwitch(QWidget* chart, QWidget* toggle) {
  auto* area = new QWidget;
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(chart);
  layout->addWidget(toggle, 0, Qt::AlignLeft);
  return area;
}

}  // namespace quillmar

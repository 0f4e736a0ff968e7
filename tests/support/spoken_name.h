#pragma once

// What a screen reader says a widget is called: its name through Qt's accessibility layer,
// which a widget may give otherwise than by setAccessibleName.

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace quillmar::testing {

inline QString spokenName(const QWidget* widget) {
  QAccessibleInterface* element =
      QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
  return element ? element->text(QAccessible::Name) : QString();
}

}  // namespace quillmar::testing

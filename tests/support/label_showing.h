#pragma once

// Finds the label that shows a given text, for the tests that look at where a widget's texts
// are laid out.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace quillmar::testing {

// The first label under `within` whose text is `text`, or null.
inline QLabel* labelShowing(const QWidget& within, const QString& text) {
  for (QLabel* label : within.findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

}  // namespace quillmar::testing

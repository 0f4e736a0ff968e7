#pragma once

// Asking before a change that cannot be undone: a window-modal question over `parent` with the
// button that makes the change (named `confirmText`) and Cancel, which is the default, so Enter
// alone changes nothing. Not blocking: `confirmed` runs once the person agrees. The question
// deletes itself when answered; it is returned so a caller (or a test) can reach its buttons.
// Main thread only.

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace quillmar {

QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& text,
                          const QString& confirmText, std::function<void()> confirmed);

}  // namespace quillmar

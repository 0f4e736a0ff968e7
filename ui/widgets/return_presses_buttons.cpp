#include "ui/widgets/return_presses_buttons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace quillmar {
namespace {

class ReturnPressesButtons : public QObject {
 public:
  explicit ReturnPressesButtons(QWidget& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != &window_) return false;
    auto* button = qobject_cast<QAbstractButton*>(focused);
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
        !button->isEnabled()) {
      return false;
    }
    button->click();
    return true;
  }

 private:
  QWidget& window_;
};

}  // namespace

void letReturnPressButtons(QWidget& window) {
  window.installEventFilter(new ReturnPressesButtons(window));
}

}  // namespace quillmar

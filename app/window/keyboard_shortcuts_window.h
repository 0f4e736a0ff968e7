#pragma once

// The Help menu's "Keyboard Shortcuts" window: every command that has keys, with its keys, in
// the order given. Built from the actions themselves, so it lists exactly what the keys do.
// Escape closes it. Owned by whoever creates it; main thread only.

#include <QList>
#include <QWidget>

class QAction;
class QTableWidget;

namespace quillmar {

class KeyboardShortcutsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit KeyboardShortcutsWindow(const QList<QAction*>& actions, QWidget* parent = nullptr);

  QTableWidget& table() const { return *table_; }

 private:
  QTableWidget* table_;
};

}  // namespace quillmar

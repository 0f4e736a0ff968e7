#pragma once

// The "Check for Updates…" menu command: enabled exactly while a check may start, and choosing
// it asks the updater for a user-initiated check. Only placed in a menu when updates are
// configured. Main thread only.

#include <QAction>

#include "app/updates/updater.h"

namespace quillmar {

class CheckForUpdatesAction : public QAction {
  Q_OBJECT

 public:
  CheckForUpdatesAction(Updater& updater, QObject* parent = nullptr);
};

}  // namespace quillmar

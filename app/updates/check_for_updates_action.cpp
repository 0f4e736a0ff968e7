#include "app/updates/check_for_updates_action.h"

namespace quillmar {

CheckForUpdatesAction::CheckForUpdatesAction(AppUpdates& updates, QObject* parent)
    : QAction(QStringLiteral("Check for Updates\u2026"), parent) {
  setMenuRole(QAction::ApplicationSpecificRole);
  setEnabled(updates.canCheck());
  connect(&updates, &AppUpdates::canCheckChanged, this, &QAction::setEnabled);
  connect(this, &QAction::triggered, &updates, [&updates] {
    if (Updater* updater = updates.controller()) updater->checkForUpdates();
  });
}

}  // namespace quillmar

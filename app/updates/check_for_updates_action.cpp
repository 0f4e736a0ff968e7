#include "app/updates/check_for_updates_action.h"

namespace quillmar {

CheckForUpdatesAction::CheckForUpdatesAction(Updater& updater, QObject* parent)
    : QAction(QStringLiteral("Check for Updates\u2026"), parent) {
  setMenuRole(QAction::ApplicationSpecificRole);
  setEnabled(updater.canCheckForUpdates());
  connect(&updater, &Updater::canCheckForUpdatesChanged, this, &QAction::setEnabled);
  connect(this, &QAction::triggered, &updater, &Updater::checkForUpdates);
}

}  // namespace quillmar

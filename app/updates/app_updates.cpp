#include "app/updates/app_updates.h"

namespace quillmar {

AppUpdates::AppUpdates(const BuildSettings& settings, std::string currentVersion,
                       HttpSession& session, QObject* parent)
    : QObject(parent) {
  if (!settings.updateFeedURL || !settings.updatePublicKey) return;
  controller_ = new Updater({*settings.updateFeedURL, *settings.updatePublicKey},
                            std::move(currentVersion), session, this);
  connect(controller_, &Updater::canCheckForUpdatesChanged, this, &AppUpdates::setCanCheck);
  setCanCheck(controller_->canCheckForUpdates());
}

void AppUpdates::setCanCheck(bool canCheck) {
  if (canCheck == canCheck_) return;
  canCheck_ = canCheck;
  emit canCheckChanged(canCheck);
}

}  // namespace quillmar

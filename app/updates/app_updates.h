#pragma once

// Whether this build offers update checks, and whether one may start now. Updates are offered
// only when the build's settings name both the feed address and the signing key; then the
// updater exists for the life of the application and `canCheck` follows it. Without them
// there is no updater and `canCheck` stays false.
//
// Created once with the application; main thread only.

#include <QObject>

#include <memory>
#include <string>

#include "app/updates/build_settings.h"
#include "app/updates/updater.h"

namespace quillmar {

class AppUpdates : public QObject {
  Q_OBJECT

 public:
  AppUpdates(const BuildSettings& settings, std::string currentVersion, HttpSession& session,
             QObject* parent = nullptr);

  bool canCheck() const { return canCheck_; }
  // The updater, or null when updates are not configured.
  Updater* controller() const { return controller_; }

 signals:
  void canCheckChanged(bool canCheck);

 private:
  void setCanCheck(bool canCheck);

  bool canCheck_ = false;
  Updater* controller_ = nullptr;  // a child of this object
};

}  // namespace quillmar

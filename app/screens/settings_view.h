#pragma once

// The settings window's content, under the headings "Agents", "iPhone", "Notifications",
// "Refresh" and "Money": switches for what agents may do and whether refreshes publish the phone
// snapshot, a stepper for the hour of the daily refresh with its label beside it, and the
// currency money is shown in ("Show money in": the desktop's own, or one the European Central
// Bank quotes, or the euro); then a button "Sources & keys…" that asks
// for that screen of the main window. Each control shows the model's workspace settings; a
// change writes that one field through the kit's settings change, run by the model off the main
// thread (so a write waiting for another process's folder lock never freezes the window; a
// running agent server sees it on its next read, and a field another process changed meanwhile
// is kept), and the model reads the file again. A write that fails is dropped: the control then
// shows the stored value again. Beside the iPhone switch, "Set up on Sources & keys" shows
// while no CloudKit container is set up and signed in (the keyring is read on a background
// thread whenever the view is shown). Main thread only.

#include <QWidget>

#include <functional>

#include "app/background/background_work.h"
#include "app/model/app_model.h"
#include "kit/workspace/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quillmar {

class SettingsView : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

  static constexpr int formWidth = 420;
  static constexpr int inset = 20;
  static constexpr int stepperWidth = 22;  // the arrows alone

  QCheckBox* agentsCanWriteSwitch() const { return agentsCanWrite_; }
  QCheckBox* agentsCanSetKeysSwitch() const { return agentsCanSetKeys_; }
  QCheckBox* shareWithIPhoneSwitch() const { return shareWithIPhone_; }
  QCheckBox* notifyChangesSwitch() const { return notifyChanges_; }
  QCheckBox* notifyLowRatingsSwitch() const { return notifyLowRatings_; }
  // Steps from 0 to 23; shows only its arrows.
  QSpinBox* refreshHourStepper() const { return refreshHour_; }
  // Beside the stepper: "Daily refresh at 9:00 AM" for the hour 9, in the desktop locale's form.
  QLabel* refreshHourLabel() const { return refreshHourLabel_; }
  // "Show money in": first the desktop's own currency (no value stored), then every currency
  // the window can convert to, each with its ISO code as Qt::UserRole.
  QComboBox* currencyChoice() const { return currency_; }
  // "Sources & keys…": reports `sourcesRequested`.
  QPushButton* sourcesButton() const { return sources_; }
  // "Set up on Sources & keys", shown while sharing cannot publish.
  QLabel* setUpNote() const { return setUpNote_; }
  // Reads the keyring again; `cloudStateRead` follows once the note shows it.
  void recheckCloud();

 signals:
  void sourcesRequested();
  void cloudStateRead();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void addHeading(const QString& text);
  QCheckBox* addSwitch(bool Settings::*field);
  void write(AppModel::Change change);
  void showSettings();
  void showHour(int hour);
  void addCurrencyChoice();

  AppModel& model_;
  QCheckBox* agentsCanWrite_;
  QCheckBox* agentsCanSetKeys_;
  QCheckBox* shareWithIPhone_;
  QCheckBox* notifyChanges_;
  QCheckBox* notifyLowRatings_;
  QSpinBox* refreshHour_;
  QLabel* refreshHourLabel_;
  QComboBox* currency_;
  QPushButton* sources_;
  QLabel* setUpNote_;
  BackgroundWork work_{this};
};

}  // namespace quillmar

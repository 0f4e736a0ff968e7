#include "app/screens/settings_view.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/window/app_model.h"

namespace quillmar {

SettingsView::SettingsView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(10);
  setFixedWidth(formWidth);

  agentsCanWrite_ = addSwitch(QStringLiteral("Let agents make changes"), &Settings::agentsCanWrite);
  agentsCanSetKeys_ = addSwitch(QStringLiteral("Let agents set keys"), &Settings::agentsCanSetKeys);
  shareWithIPhone_ =
      addSwitch(QStringLiteral("Share with iPhone through iCloud"), &Settings::shareWithIPhone);

  // A stepper whose text is its label: "Daily refresh at 9:00".
  refreshHour_ = new QSpinBox(this);
  refreshHour_->setPrefix(QStringLiteral("Daily refresh at "));
  refreshHour_->setSuffix(QStringLiteral(":00"));
  refreshHour_->setRange(0, 23);
  refreshHour_->setSingleStep(1);
  refreshHour_->setWrapping(false);
  refreshHour_->setKeyboardTracking(false);
  refreshHour_->setAccessibleName(QStringLiteral("Daily refresh hour"));
  connect(refreshHour_, &QSpinBox::valueChanged, this,
          [this](int hour) { write([hour](Settings& settings) { settings.refreshHour = hour; }); });
  layout->addWidget(refreshHour_, 0, Qt::AlignLeft);
  layout->addStretch(1);

  connect(&model_, &AppModel::workspaceChanged, this, &SettingsView::showSettings);
  showSettings();
}

QCheckBox* SettingsView::addSwitch(const QString& text, bool Settings::*field) {
  auto* box = new QCheckBox(text, this);
  connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
    write([field, on](Settings& settings) { settings.*field = on; });
  });
  layout()->addWidget(box);
  return box;
}

void SettingsView::write(const std::function<void(Settings&)>& change) {
  try {
    model_.store().update([&](Workspace& workspace) { change(workspace.settings); });
  } catch (const std::exception&) {
    // Nothing is shown: the reload below puts the stored value back into the control.
  }
  model_.reload();
  // A failed write leaves the file, and so the model, as it was: no change signal comes.
  showSettings();
}

void SettingsView::showSettings() {
  const Settings& settings = model_.workspace().settings;
  for (auto [box, on] : {std::pair{agentsCanWrite_, settings.agentsCanWrite},
                         std::pair{agentsCanSetKeys_, settings.agentsCanSetKeys},
                         std::pair{shareWithIPhone_, settings.shareWithIPhone}}) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  }
  const QSignalBlocker quiet(refreshHour_);
  refreshHour_->setValue(settings.refreshHour);
}

}  // namespace quillmar

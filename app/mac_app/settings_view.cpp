#include "app/mac_app/settings_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/mac_app/app_model.h"

namespace quillmar {
namespace {

QString yesNo(bool value) {
  return value ? QStringLiteral("on") : QStringLiteral("off");
}

}  // namespace

SettingsView::SettingsView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  text_ = new QLabel(this);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text_);
  layout->addStretch(1);
  connect(&model_, &AppModel::workspaceChanged, this, &SettingsView::updateText);
  updateText();
}

void SettingsView::updateText() {
  const Settings& settings = model_.workspace().settings;
  text_->setText(QStringLiteral("Daily refresh from %1:00\n"
                                "Agents can change the workspace: %2\n"
                                "Agents can store keys: %3\n"
                                "Share with iPhone: %4\n\n"
                                "Workspace folder: %5")
                     .arg(settings.refreshHour)
                     .arg(yesNo(settings.agentsCanWrite), yesNo(settings.agentsCanSetKeys),
                          yesNo(settings.shareWithIPhone),
                          QString::fromStdString(model_.store().folder().string())));
}

}  // namespace quillmar

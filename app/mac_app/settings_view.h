#pragma once

// The content of the settings window. For now it shows the workspace's settings and folder;
// editing them arrives with the settings screen. Follows the model's workspace. Main thread
// only.

#include <QWidget>

class QLabel;

namespace quillmar {

class AppModel;

class SettingsView : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

 private:
  void updateText();

  AppModel& model_;
  QLabel* text_;
};

}  // namespace quillmar

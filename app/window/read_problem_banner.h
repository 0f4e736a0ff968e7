#pragma once

// The line across the top of the detail area that says a workspace file cannot be read: each
// file's problem as the store words it (the file's path and what is wrong), in the negative
// colour, and what that means for the person. It stays while the problem does and goes once
// the file reads well again; hidden while there is none. Main thread only.

#include <QWidget>

namespace quillmar {

class AppModel;
class ThemedLabel;

class ReadProblemBanner : public QWidget {
  Q_OBJECT

 public:
  explicit ReadProblemBanner(AppModel& model, QWidget* parent = nullptr);

  // The problems shown, one per line.
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showProblems();

  AppModel& model_;
  ThemedLabel* problems_;
};

}  // namespace quillmar

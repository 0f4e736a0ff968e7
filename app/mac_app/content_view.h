#pragma once

// The content of the main window. For now one overview page: the title, the number tiles of
// the selected range against the period before, and how the last refresh went; the sidebar
// and the other screens take its place as they are built. Redraws from the model's change
// signals. Main thread only.

#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace quillmar {

class AppModel;
class KPITile;

class ContentView : public QWidget {
  Q_OBJECT

 public:
  explicit ContentView(AppModel& model, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void updateTiles();
  void updateStatus();
  void updateColors();

  AppModel& model_;
  QLabel* title_;
  QLabel* subtitle_;
  QLabel* status_;
  std::vector<KPITile*> tiles_;
};

}  // namespace quillmar

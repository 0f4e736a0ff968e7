#pragma once

// The overview screen as it stands for now: the number tiles of the selected range against the
// period before, over all sites and apps, and how the last refresh went. Follows the model.
// Main thread only.

#include <QWidget>

#include <vector>

namespace quillmar {

class AppModel;
class Heading;
class KPITile;
class ThemedLabel;

class OverviewView : public QWidget {
  Q_OBJECT

 public:
  explicit OverviewView(AppModel& model, QWidget* parent = nullptr);

  const std::vector<KPITile*>& tiles() const { return tiles_; }

 private:
  void updateTiles();
  void updateStatus();

  AppModel& model_;
  Heading* heading_;
  ThemedLabel* status_;
  std::vector<KPITile*> tiles_;
};

}  // namespace quillmar

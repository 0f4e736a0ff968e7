#pragma once

// The number tiles at the head of a screen, side by side in one row that they share evenly; where
// that would make each narrower than `minTileWidth`, they go on as few rows as keep them that
// wide, each row as full as the first (five tiles: three and two). Hidden tiles take no place. The
// row takes the tiles as its children. Main thread only.

#include <QWidget>

#include <vector>

class QGridLayout;

namespace quillmar {

class TileRow : public QWidget {
  Q_OBJECT

 public:
  explicit TileRow(QWidget* parent = nullptr);

  // Appends `tile`, which the row takes as its child.
  void addTile(QWidget* tile);
  // How many tiles go on one row now.
  int columns() const { return columns_; }
  // Lays the tiles out again, e.g. after one was shown or hidden.
  void arrange();

  static constexpr int spacing = 12;
  // A tile's title ("Average rating · 30 days") and comparison line ("+1% vs 5 Nov – 4 Dec")
  // fit whole from this width.
  static constexpr int minTileWidth = 180;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QGridLayout* grid_;
  std::vector<QWidget*> tiles_;
  int columns_ = 0;
  int placed_ = -1;  // the tiles shown when last laid out
};

}  // namespace quillmar

#include "ui/widgets/tile_row.h"

#include <QGridLayout>

#include <algorithm>

namespace quillmar {

TileRow::TileRow(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(spacing);
}

void TileRow::addTile(QWidget* tile) {
  tile->setParent(this);
  tiles_.push_back(tile);
  arrange();
}

void TileRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void TileRow::arrange() {
  std::vector<QWidget*> shown;
  for (QWidget* tile : tiles_) {
    if (!tile->isHidden()) shown.push_back(tile);
  }
  const int count = std::max(1, int(shown.size()));
  const int fitting = std::clamp((width() + spacing) / (minTileWidth + spacing), 1, count);
  const int rows = (count + fitting - 1) / fitting;
  const int columns = (count + rows - 1) / rows;
  if (columns == columns_ && int(shown.size()) == placed_) return;
  columns_ = columns;
  placed_ = int(shown.size());
  for (QWidget* tile : tiles_) grid_->removeWidget(tile);
  for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnStretch(column, 0);
  for (std::size_t i = 0; i < shown.size(); ++i)
    grid_->addWidget(shown[i], int(i) / columns, int(i) % columns);
  for (int column = 0; column < columns; ++column) grid_->setColumnStretch(column, 1);
}

}  // namespace quillmar

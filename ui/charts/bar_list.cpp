#include "ui/charts/bar_list.h"

#include <algorithm>

#include <QVBoxLayout>

namespace quillmar {

BarList::BarList(std::vector<BarListRow> rows, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(rowSpacing);
  setData(std::move(rows));
}

BarList::~BarList() = default;

void BarList::setData(std::vector<BarListRow> rows) {
  rows_ = std::move(rows);
  update();
}

double BarList::scaleMaximum() const {
  double maximum = 1;
  for (const BarListRow& row : rows_) maximum = std::max(maximum, row.value);
  return maximum;
}

}  // namespace quillmar

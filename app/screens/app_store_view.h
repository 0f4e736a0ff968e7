#pragma once

// The App Store screen: first downloads of every tracked app per day of the selected range,
// stacked by device platform (as App Store Connect names it) with a legend in platform order.
// Derived from the model whenever its points or range change; changes nothing. Main thread
// only.

#include <QWidget>

#include "app/screens/app_store_figures.h"

namespace quillmar {

class AppModel;
class StackedChart;

class AppStoreView : public QWidget {
  Q_OBJECT

 public:
  explicit AppStoreView(AppModel& model, QWidget* parent = nullptr);

  const AppStoreFigures& figures() const { return figures_; }
  const StackedChart& chart() const { return *chart_; }

  static constexpr int chartHeight = 240;

 private:
  void redraw();

  AppModel& model_;
  AppStoreFigures figures_;
  StackedChart* chart_;
};

}  // namespace quillmar

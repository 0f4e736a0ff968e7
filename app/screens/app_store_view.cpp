#include "app/screens/app_store_view.h"

#include <QVBoxLayout>

#include "app/model/app_model.h"
#include "app/screens/subject_changes.h"
#include "ui/charts/stacked_chart.h"
#include "ui/widgets/card.h"
#include "ui/widgets/heading.h"

namespace quillmar {

AppStoreView::AppStoreView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), chart_(new StackedChart({}, {}, true)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  layout->addWidget(new Heading(
      QStringLiteral("App Store"),
      QStringLiteral("App Store Connect sales reports \u00b7 first downloads and redownloads")));
  layout->addWidget(new SubjectChanges(model_, SubjectKind::app, {}));
  chart_->setFixedHeight(chartHeight);
  layout->addWidget(new Card(QStringLiteral("Downloads per day by platform"),
                             QStringLiteral("All apps"), chart_));
  connect(&model_, &AppModel::pointsChanged, this, &AppStoreView::redraw);
  connect(&model_, &AppModel::rangeChanged, this, &AppStoreView::redraw);
  redraw();
}

void AppStoreView::redraw() {
  figures_ = AppStoreFigures::of(model_);
  std::vector<Series> series;
  for (const PlatformSeries& platform : figures_.platforms) {
    series.push_back({.id = platform.id,
                      .name = QString::fromStdString(platform.name),
                      .color = platform.color,
                      .values = platform.values});
  }
  chart_->setData(figures_.dayKeys, std::move(series));
}

}  // namespace quillmar

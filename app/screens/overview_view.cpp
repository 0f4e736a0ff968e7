#include "app/screens/overview_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/themed_label.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "app/window/app_model.h"
#include "ui/widgets/heading.h"

namespace quillmar {
namespace {

constexpr Metric tileMetrics[] = {Metric::users, Metric::sessions, Metric::pageViews,
                                  Metric::appDownloads};

QString reportLine(const AppModel& model) {
  if (model.refreshing()) return QStringLiteral("Refreshing\u2026");
  const auto& report = model.lastReport();
  if (!report) return QStringLiteral("Not refreshed since Quillmar started.");
  QString line = QStringLiteral("Last refresh: %1 updated, %2 points stored.")
                     .arg(report->updated.size())
                     .arg(report->points);
  for (const auto& [source, problem] : report->failed) {
    line += QStringLiteral("\n%1: %2")
                .arg(QString::fromStdString(source), QString::fromStdString(problem));
  }
  return line;
}

}  // namespace

OverviewView::OverviewView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  heading_ = new Heading(QStringLiteral("Overview"), {}, this);
  layout->addWidget(heading_);

  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  for (Metric metric : tileMetrics) {
    auto* tile = new KPITile(
        QString::fromUtf8(label(metric).data(), qsizetype(label(metric).size())), 0, 0, this);
    tiles_.push_back(tile);
    row->addWidget(tile);
  }
  status_ = new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::callout), Tide::muted, this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  connect(&model_, &AppModel::pointsChanged, this, &OverviewView::updateTiles);
  connect(&model_, &AppModel::rangeChanged, this, &OverviewView::updateTiles);
  connect(&model_, &AppModel::workspaceChanged, this, &OverviewView::updateTiles);
  connect(&model_, &AppModel::refreshingChanged, this, &OverviewView::updateStatus);
  connect(&model_, &AppModel::lastReportChanged, this, &OverviewView::updateStatus);
  updateTiles();
  layout->addLayout(row);
  layout->addWidget(status_);
  layout->addStretch(1);
  updateStatus();
}

void OverviewView::updateTiles() {
  const int days = model_.range();
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setValues(model_.total(tileMetrics[i], std::nullopt, days),
                         model_.total(tileMetrics[i], std::nullopt, days, days));
  }
  const std::size_t sites = model_.activeSites().size();
  const QString subtitle = QStringLiteral("Last %1 days against the %1 days before \u00b7 %2 %3")
                               .arg(days)
                               .arg(sites)
                               .arg(sites == 1 ? QStringLiteral("site") : QStringLiteral("sites"));
  heading_->setSubtitle(subtitle);
}

void OverviewView::updateStatus() {
  status_->setText(reportLine(model_));
}

}  // namespace quillmar

#include "app/mac_app/content_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "AnalyticsUI/theme/kpi_tile.h"
#include "AnalyticsUI/theme/tide.h"
#include "AnalyticsUI/theme/tide_fonts.h"
#include "app/mac_app/app_model.h"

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

ContentView::ContentView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(8);

  title_ = new QLabel(QStringLiteral("Overview"), this);
  title_->setFont(Tide::display(28));
  subtitle_ = new QLabel(this);
  subtitle_->setFont(Tide::textStyle(Tide::TextStyle::callout));
  layout->addWidget(title_);
  layout->addWidget(subtitle_);
  layout->addSpacing(12);

  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  for (Metric metric : tileMetrics) {
    auto* tile = new KPITile(
        QString::fromUtf8(label(metric).data(), qsizetype(label(metric).size())), 0, 0, this);
    tiles_.push_back(tile);
    row->addWidget(tile);
  }
  layout->addLayout(row);
  layout->addSpacing(12);

  status_ = new QLabel(this);
  status_->setFont(Tide::textStyle(Tide::TextStyle::callout));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  layout->addStretch(1);

  connect(&model_, &AppModel::pointsChanged, this, &ContentView::updateTiles);
  connect(&model_, &AppModel::rangeChanged, this, &ContentView::updateTiles);
  connect(&model_, &AppModel::workspaceChanged, this, &ContentView::updateTiles);
  connect(&model_, &AppModel::refreshingChanged, this, &ContentView::updateStatus);
  connect(&model_, &AppModel::lastReportChanged, this, &ContentView::updateStatus);
  updateTiles();
  updateStatus();
  updateColors();
}

void ContentView::updateTiles() {
  const int days = model_.range();
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setValues(model_.total(tileMetrics[i], std::nullopt, days),
                         model_.total(tileMetrics[i], std::nullopt, days, days));
  }
  const std::size_t sites = model_.activeSites().size();
  subtitle_->setText(QStringLiteral("Last %1 days against the %1 days before \u00b7 %2 %3")
                         .arg(days)
                         .arg(sites)
                         .arg(sites == 1 ? QStringLiteral("site") : QStringLiteral("sites")));
}

void ContentView::updateStatus() {
  status_->setText(reportLine(model_));
}

void ContentView::updateColors() {
  const QPalette& colors = palette();
  title_->setStyleSheet(QStringLiteral("color: %1").arg(Tide::ink.resolve(colors).name()));
  for (QLabel* label : {subtitle_, status_}) {
    label->setStyleSheet(QStringLiteral("color: %1").arg(Tide::muted.resolve(colors).name()));
  }
}

void ContentView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) updateColors();
  QWidget::changeEvent(event);
}

void ContentView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Tide::surface.resolve(palette()));
}

}  // namespace quillmar

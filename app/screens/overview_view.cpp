#include "app/screens/overview_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "app/screens/findings_list.h"
#include "app/screens/site_label.h"
#include "app/model/change_findings.h"
#include "app/model/app_model.h"
#include "kit/workspace/file_stamp.h"
#include "ui/charts/sparkline.h"
#include "ui/charts/stacked_chart.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/card.h"
#include "ui/widgets/delta_label.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/name_elision.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

// When data.json was last replaced: the last time any process (this window's refresh, or an
// agent's) stored numbers.
QString storedLine(const AppModel& model) {
  if (model.refreshing()) return QStringLiteral("Refreshing\u2026");
  const FileStamp stamp = FileStamp::of(model.store().dataFile());
  if (!stamp.exists) return QStringLiteral("No numbers stored yet.");
  const Timestamp stored = std::chrono::floor<std::chrono::seconds>(
      std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(stamp.modified)));
  return QStringLiteral("Numbers stored %1.").arg(Tide::activityTime(stored));
}

QString failedLine(const AppModel& model) {
  const auto& report = model.lastReport();
  if (model.refreshing() || !report || report->failed.empty()) return {};
  QStringList sources;
  for (const auto& [source, problem] : report->failed) sources << QString::fromStdString(source);
  return QStringLiteral("Last refresh failed for %1 (see Sources & keys).")
      .arg(sources.join(QStringLiteral(", ")));
}

}  // namespace

OverviewView::OverviewView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      heading_(new Heading(QStringLiteral("Overview"), {}, this)),
      stored_(new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::caption), Tide::muted, this)),
      failed_(new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::caption), Tide::negative, this)),
      chart_(new StackedChart({}, {}, false)),
      findings_(ChangeFindings::of(model)),
      changes_(new FindingsList) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);

  auto* top = new QVBoxLayout;
  top->setSpacing(4);
  top->addWidget(heading_);
  auto* status = new QHBoxLayout;
  status->setSpacing(8);
  status->addWidget(stored_);
  status->addWidget(failed_, 1);
  failed_->setWordWrap(true);
  top->addLayout(status);
  layout->addLayout(top);

  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(12);
  for (int i = 0; i < 4; ++i) {
    tiles_.push_back(new KPITile({}, 0, 0, this));
    tiles->addWidget(tiles_.back());
  }
  layout->addLayout(tiles);

  layout->addWidget(new Card(QStringLiteral("What changed"),
                             QStringLiteral("Latest day and last 7 days, every site and app"),
                             changes_, this));
  connect(changes_, &FindingsList::opened, this, &OverviewView::opened);
  connect(&findings_, &ChangeFindings::changed, this, &OverviewView::showChanges);
  connect(&model_, &AppModel::rangeChanged, this, &OverviewView::showChanges);

  chart_->setFixedHeight(chartHeight);
  layout->addWidget(new Card(QStringLiteral("Daily visitors by site"), QStringLiteral("Stacked"),
                             chart_, this));
  table_ = new Card(QStringLiteral("Every site"), QString(), makeTable(), this);
  layout->addWidget(table_);

  connect(&model_, &AppModel::pointsChanged, this, &OverviewView::redraw);
  connect(&model_, &AppModel::pointsChanged, this, &OverviewView::updateStatus);
  connect(&model_, &AppModel::rangeChanged, this, &OverviewView::redraw);
  connect(&model_, &AppModel::workspaceChanged, this, &OverviewView::redraw);
  connect(&model_, &AppModel::refreshingChanged, this, &OverviewView::updateStatus);
  connect(&model_, &AppModel::lastReportChanged, this, &OverviewView::updateStatus);
  redraw();
  updateStatus();
  showChanges();
}

QWidget* OverviewView::makeTable() {
  auto* table = new QWidget;
  table->setAccessibleName(QStringLiteral("Sites by visitors"));
  rowLayout_ = new QVBoxLayout(table);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  rowLayout_->setSpacing(rowSpacing);
  return table;
}

QString OverviewView::status() const {
  return failed_->text().isEmpty() ? stored_->text() : stored_->text() + ' ' + failed_->text();
}

void OverviewView::redraw() {
  figures_ = OverviewFigures::of(model_);
  heading_->setSubtitle(figures_.subtitle);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setLabel(figures_.tiles[i].label);
    tiles_[i]->setValues(figures_.tiles[i].value, figures_.tiles[i].previous);
  }
  std::vector<Series> series;
  for (const OverviewSiteRow& row : figures_.sites) {
    series.push_back({.id = row.site.id,
                      .name = QString::fromStdString(row.site.name),
                      .color = Tide::siteColor(row.site),
                      .values = row.visitors});
  }
  chart_->setData(figures_.dayKeys, std::move(series));
  table_->setSubtitle(figures_.tableSubtitle);
  rebuildRows();
}

void OverviewView::rebuildRows() {
  for (QWidget* row : rows_) delete row;
  rows_.clear();
  const QFont totalFont = Tide::mono(13);
  std::vector<SiteLabel*> names;
  std::vector<ThemedLabel*> totals;
  std::vector<DeltaLabel*> changes;
  QStringList siteNames;
  for (const OverviewSiteRow& site : figures_.sites) {
    siteNames << QString::fromStdString(site.site.name);
  }
  for (std::size_t index : figures_.ranking) {
    const OverviewSiteRow& site = figures_.sites[index];
    auto* row = new QWidget;
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(columnSpacing);
    const QString name = QString::fromStdString(site.site.name);
    names.push_back(new SiteLabel(site.site, elisionAmong(name, siteNames), row));
    cells->addWidget(names.back());
    cells->addWidget(new Sparkline(site.visitors, Tide::siteColor(site.site), row));
    totals.push_back(new ThemedLabel(Tide::plainNumber(site.total), totalFont, Tide::ink, row));
    cells->addWidget(totals.back());
    auto* change = new DeltaLabel(site.total, site.previous, row);
    changes.push_back(change);
    cells->addWidget(change);
    cells->addStretch(1);
    // A screen reader reads the row as its cells: name, visitors, change.
    row->setAccessibleName(QStringLiteral("%1, %2, %3")
                               .arg(names.back()->accessibleName(), totals.back()->text(),
                                    change->accessibleName()));
    rowLayout_->addWidget(row);
    rows_.push_back(row);
  }
  // Line the cells up in columns, as a grid would. The name column asks for the longest name
  // and gives way first when the screen is narrow, every row alike, the other cells being as
  // wide in every row.
  int nameWidth = 0, totalWidth = 0, changeWidth = 0;
  for (const SiteLabel* name : names) nameWidth = std::max(nameWidth, name->sizeHint().width());
  for (const ThemedLabel* total : totals) {
    totalWidth = std::max(totalWidth, total->sizeHint().width());
  }
  for (const DeltaLabel* change : changes) {
    changeWidth = std::max(changeWidth, change->sizeHint().width());
  }
  for (SiteLabel* name : names) name->setPreferredWidth(nameWidth);
  for (ThemedLabel* total : totals) total->setFixedWidth(totalWidth);
  for (DeltaLabel* change : changes) change->setFixedWidth(changeWidth);
}

void OverviewView::showChanges() {
  const auto& all = findings_.all();
  changes_->setFindings(
      std::vector<Finding>(all.begin(), all.begin() + std::ptrdiff_t(std::min(all.size(), changeCount))),
      QStringLiteral("Nothing unusual in the last %1 days.").arg(model_.range()));
}

void OverviewView::updateStatus() {
  stored_->setText(storedLine(model_));
  const QString failed = failedLine(model_);
  failed_->setText(failed);
  failed_->setVisible(!failed.isEmpty());
}

}  // namespace quillmar

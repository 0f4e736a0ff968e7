#include "app/screens/overview_view.h"
#include "app/screens/compared_switch.h"
#include "app/screens/screen_range.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/model/app_model.h"
#include "app/model/change_findings.h"
#include "app/screens/findings_list.h"
#include "app/screens/google_sign_in_problem.h"
#include "app/screens/money_text.h"
#include "app/screens/no_numbers.h"
#include "app/screens/note_actions.h"
#include "app/screens/site_label.h"
#include "app/screens/table_row_button.h"
#include "kit/insights/change_detection.h"
#include "kit/refresh/refresh_problems.h"
#include "kit/workspace/file_stamp.h"
#include "kit/workspace/percent_change.h"
#include "ui/charts/sparkline.h"
#include "ui/charts/stacked_chart.h"
#include "ui/export/csv_export.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/card.h"
#include "ui/widgets/change_label.h"
#include "ui/widgets/delta_label.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/name_elision.h"
#include "ui/widgets/tab_order.h"
#include "ui/widgets/themed_label.h"
#include "ui/widgets/tile_row.h"
#include "ui/widgets/toggle_switch.h"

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

// The last refresh's problems other than the Google sign-in (which has its own line).
QString failedLine(const std::vector<RefreshProblem>& problems) {
  QStringList sources;
  for (const RefreshProblem& problem : problems) {
    if (!problem.fixedByGoogleSignIn) sources << QString::fromStdString(problem.source);
  }
  if (sources.isEmpty()) return {};
  return QStringLiteral("Last refresh failed for %1 (see Sources & keys).")
      .arg(sources.join(QStringLiteral(", ")));
}

}  // namespace

namespace {

// The sites the chart draws: notes about them, or about every subject, are its notes.
std::vector<std::string> activeSiteIDs(const AppModel& model) {
  std::vector<std::string> ids;
  for (const Site& site : model.activeSites()) ids.push_back(site.id);
  return ids;
}

// The chart's card title, which names the chart for screen readers too.
QString chartTitle() {
  return QStringLiteral("Daily visitors by site");
}

// What a setup button opens, by its action's name; empty for one not known here.
QString setupDescription(const QAction* action) {
  if (!action) return {};
  if (action->objectName() == QLatin1String("addSites")) {
    return QStringLiteral("Choose Google Analytics properties to track as sites");
  }
  if (action->objectName() == QLatin1String("addApp")) {
    return QStringLiteral("Track an App Store app by its ID or store link");
  }
  return {};
}

}  // namespace

OverviewView::OverviewView(AppModel& model, bool comparing, QWidget* parent)
    : QWidget(parent),
      model_(model),
      heading_(new Heading(QStringLiteral("Overview"), {}, this)),
      stored_(new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::caption), Tide::muted, this)),
      failed_(new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::caption), Tide::negative, this)),
      chart_(new StackedChart({}, {}, false)),
      compare_(comparedSwitch(comparing)),
      findings_(ChangeFindings::of(model)),
      changes_(new FindingsList) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);

  auto* top = new QVBoxLayout;
  top->setSpacing(4);
  top->addWidget(heading_);
  statusRow_ = new QHBoxLayout;
  statusRow_->setSpacing(8);
  statusRow_->addWidget(stored_);
  statusRow_->addWidget(failed_, 1);
  failed_->setWordWrap(true);
  top->addLayout(statusRow_);
  statusLines_ = new QVBoxLayout;
  top->addLayout(statusLines_);
  layout->addLayout(top);

  auto* tileRow = new TileRow(this);
  tileRow->setAccessibleName(QStringLiteral("Tiles"));
  tileRow_ = tileRow;
  // The fifth, the apps' proceeds, shows once any app has earned something.
  for (int i = 0; i < 5; ++i) {
    tiles_.push_back(new KPITile({}, 0, 0, tileRow));
    if (i == 4) tiles_.back()->hide();
    tileRow->addTile(tiles_.back());
  }
  layout->addWidget(tileRow);
  CsvExport::install(*tileRow, QStringLiteral("Tiles"), [this] { return tilesCsvTable(); });

  layout->addWidget(new Card(QStringLiteral("What changed"),
                             QStringLiteral("Latest day and last 7 days, every site and app"),
                             changes_, this));
  connect(changes_, &FindingsList::opened, this, &OverviewView::opened);
  connect(&findings_, &ChangeFindings::changed, this, &OverviewView::showChanges);
  connect(&model_, &AppModel::workspaceChanged, this, &OverviewView::showChanges);
  connect(&model_, &AppModel::pointsChanged, this, &OverviewView::showChanges);
  connect(&model_, &AppModel::workspaceChanged, this, &OverviewView::showChanges);
  connect(&model_, &AppModel::readProblemsChanged, this, &OverviewView::showChanges);

  chart_->setFixedHeight(chartHeight);
  chart_->setLabel(chartTitle());
  chartNotes_ = new ChartNotes(model_, *chart_, activeSiteIDs(model_));
  connect(compare_, &QCheckBox::toggled, this, [this](bool on) {
    drawCompared();
    emit comparingChanged(on);
  });
  layout->addWidget(
      new Card(chartTitle(), QStringLiteral("Stacked"), chartWithSwitch(chart_, compare_), this));
  QWidget* table = makeTable();
  table_ = new Card(QStringLiteral("Every site"), QString(), table, this);
  CsvExport::install(*table, {}, [this] { return sitesCsvTable(); });
  layout->addWidget(table_);

  connect(&model_, &AppModel::pointsChanged, this, &OverviewView::redraw);
  connect(&model_, &AppModel::pointsChanged, this, &OverviewView::updateStatus);
  connect(&model_, &AppModel::rangeChanged, this, &OverviewView::redraw);
  connect(&model_, &AppModel::workspaceChanged, this, &OverviewView::redraw);
  connect(&model_, &AppModel::ratesChanged, this, &OverviewView::redraw);
  connect(&model_, &AppModel::refreshingChanged, this, &OverviewView::updateStatus);
  connect(&model_, &AppModel::lastReportChanged, this, &OverviewView::updateStatus);
  redraw();
  updateStatus();
  showChanges();
}

void OverviewView::addSetup(QWidget* steps, QWidget* buttons) {
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->insertWidget(1, steps);
  // Screen readers take the children in their order: read the steps where they stand, after
  // the heading and before the tiles, not after the table they were created after.
  if (QWidget* next = column->itemAt(2)->widget()) steps->stackUnder(next);
  statusRow_->addWidget(buttons);
  // The buttons stand on the line under the heading, above the steps: read them there.
  buttons->stackUnder(steps);
  // Their tool tips only repeat their texts, which a screen reader would say twice: say what
  // each opens instead.
  for (QToolButton* button : buttons->findChildren<QToolButton*>()) {
    const QString description = setupDescription(button->defaultAction());
    if (!description.isEmpty()) button->setAccessibleDescription(description);
  }
  orderTabsAsLaidOut(*this);
}

QWidget* OverviewView::makeTable() {
  auto* table = new QWidget;
  table->setAccessibleName(QStringLiteral("Sites by visitors"));
  rowLayout_ = new QVBoxLayout(table);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  // The rows' own padding makes up the rest of the spacing between their cells.
  rowLayout_->setSpacing(rowSpacing - 2 * rowPadding);

  auto* header = new QWidget(table);
  auto* cells = new QHBoxLayout(header);
  cells->setContentsMargins(rowPadding, 0, rowPadding, 0);
  cells->setSpacing(columnSpacing);
  const QFont caption = Tide::textStyle(Tide::TextStyle::caption);
  for (const QString& title :
       {QStringLiteral("Site"), QStringLiteral("Daily visitors"), QStringLiteral("Visitors"),
        QStringLiteral("Change"), QStringLiteral("Top source")}) {
    headers_.push_back(new ThemedLabel(title, caption, Tide::muted, header));
    cells->addWidget(headers_.back());
  }
  cells->addStretch(1);
  rowLayout_->addWidget(header);
  // Without a site the card would be a title over nothing: say why, and how to add one.
  noSites_ = new ThemedLabel(QStringLiteral("No sites yet: add them with Add Sites\u2026, or ask "
                                            "your agent."),
                             caption, Tide::muted, table);
  noSites_->setWordWrap(true);
  noSites_->hide();
  rowLayout_->addWidget(noSites_);
  return table;
}

QStringList OverviewView::columnHeaders() const {
  QStringList texts;
  for (const ThemedLabel* header : headers_) texts << header->text();
  return texts;
}

namespace {

// A table's header and named periods: the first column, then the shown period's days ("2026-12-01
// to 2026-12-31"), and the compared period's with the change when there is one.
CsvTable comparedCsvTable(const std::string& first, const Period& period,
                          const std::optional<Period>& compared) {
  CsvTable table{.header = {first, csvPeriodName(period)},
                 .periods = {{period.firstKey(), period.lastKey()}}};
  if (compared) {
    table.header.insert(table.header.end(), {csvPeriodName(*compared), "change %"});
    table.periods.push_back({compared->firstKey(), compared->lastKey()});
  }
  return table;
}

// The change cells of a row: none without a comparison, empty when there is no change to show.
void addChange(std::vector<CsvCell>& row, double value, double previous, bool compared,
               bool changeShown) {
  if (!compared) return;
  row.emplace_back(previous);
  const std::optional<std::int64_t> change = percentChange(value, previous);
  if (!changeShown) {
    row.emplace_back(std::string());
  } else {
    row.push_back(change ? CsvCell(double(*change)) : CsvCell(changeLabel(value, previous).text));
  }
}

}  // namespace

CsvTable OverviewView::tilesCsvTable() const {
  CsvTable table = comparedCsvTable("metric", figures_.period, figures_.compared);
  for (const PeriodTile& tile : figures_.tiles) {
    std::vector<CsvCell> row{tile.label.toStdString(), tile.value};
    addChange(row, tile.value, tile.previous, figures_.compared.has_value(), tile.changeShown);
    table.rows.push_back(std::move(row));
  }
  return table;
}

CsvTable OverviewView::sitesCsvTable() const {
  CsvTable table = comparedCsvTable("site", figures_.period, figures_.compared);
  table.header.insert(table.header.end(), figures_.dayKeys.begin(), figures_.dayKeys.end());
  table.header.push_back("top source");
  for (std::size_t index : figures_.ranking) {
    const OverviewSiteRow& site = figures_.sites[index];
    std::vector<CsvCell> row{site.site.name, site.total};
    addChange(row, site.total, site.previous, figures_.compared.has_value(), site.changeShown);
    for (std::size_t day = 0; day < figures_.dayKeys.size(); ++day) {
      row.emplace_back(day < site.visitors.size() ? CsvCell(site.visitors[day])
                                                  : CsvCell(std::string()));
    }
    row.emplace_back(site.topSource);
    table.rows.push_back(std::move(row));
  }
  return table;
}

QString OverviewView::status() const {
  QString status = stored_->text();
  if (googleSignIn_) status += ' ' + GoogleSignInProblem::text;
  if (!failed_->text().isEmpty()) status += ' ' + failed_->text();
  return status;
}

void OverviewView::redraw() {
  figures_ = OverviewFigures::of(model_.workspace(), model_.totals(), screenRange(model_),
                                 {shownCurrency(model_.workspace().settings), model_.rates()});
  heading_->setSubtitle(figures_.subtitle);
  if (figures_.proceeds) showProceeds(*tiles_.back(), *figures_.proceeds);
  tiles_.back()->setVisible(figures_.proceeds.has_value());
  tileRow_->arrange();
  for (std::size_t i = 0; i < figures_.tiles.size(); ++i) {
    tiles_[i]->setLabel(figures_.tiles[i].label);
    tiles_[i]->setValues(figures_.tiles[i].value, figures_.tiles[i].previous);
    tiles_[i]->setComparison(figures_.tiles[i].against, figures_.tiles[i].changeShown);
    const auto& compared = figures_.tiles[i].compared;
    tiles_[i]->setComparedThrough(compared ? std::optional(compared->last) : std::nullopt);
  }
  // With nothing stored at all the days are not zeros but unknown: the chart says why.
  const bool nothingStored = model_.points().empty();
  std::vector<Series> series;
  for (const OverviewSiteRow& row : figures_.sites) {
    series.push_back({.id = row.site.id,
                      .name = QString::fromStdString(row.site.name),
                      .color = Tide::siteColor(row.site),
                      .values = nothingStored ? std::vector<double>{} : row.visitors});
  }
  chart_->setEmptyText(noNumbersText(model_));
  chart_->setData(figures_.dayKeys, std::move(series));
  drawCompared();
  chartNotes_->setSubjects(activeSiteIDs(model_));
  table_->setSubtitle(figures_.tableSubtitle);
  rebuildRows();
  orderTabsAsLaidOut(*this);
}

bool OverviewView::comparing() const {
  return compare_->isChecked();
}

void OverviewView::setComparing(bool on) {
  compare_->setChecked(on);
}

QCheckBox* OverviewView::compareSwitch() const {
  return compare_;
}

void OverviewView::drawCompared() {
  // Off-limits while the range is compared with nothing.
  compare_->setEnabled(!figures_.comparedDayKeys.empty());
  if (!comparing() || figures_.comparedDayKeys.empty() || model_.points().empty()) {
    chart_->setCompared({}, {});
    return;
  }
  chart_->setCompared(figures_.comparedVisitors, figures_.comparedDayKeys);
}

void OverviewView::rebuildRows() {
  // The row with the keyboard focus keeps it through new numbers, wherever its site moves.
  std::optional<std::string> focused;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i]->hasFocus()) focused = rowSites_[i];
  }
  for (QWidget* row : rows_) delete row;
  rows_.clear();
  rowSites_.clear();
  const QFont totalFont = Tide::mono(13);
  std::vector<SiteLabel*> names;
  std::vector<ThemedLabel*> totals;
  std::vector<DeltaLabel*> changes;
  std::vector<Sparkline*> sparklines;
  std::vector<ThemedLabel*> sources;
  QStringList siteNames;
  for (const OverviewSiteRow& site : figures_.sites) {
    siteNames << QString::fromStdString(site.site.name);
  }
  for (std::size_t index : figures_.ranking) {
    const OverviewSiteRow& site = figures_.sites[index];
    auto* row = new TableRowButton(rowLayout_->parentWidget());
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    cells->setSpacing(columnSpacing);
    const QString name = QString::fromStdString(site.site.name);
    names.push_back(new SiteLabel(site.site, elisionAmong(name, siteNames), row));
    cells->addWidget(names.back());
    sparklines.push_back(new Sparkline(site.visitors, Tide::siteColor(site.site), row));
    cells->addWidget(sparklines.back());
    totals.push_back(new ThemedLabel(Tide::plainNumber(site.total), totalFont, Tide::ink, row));
    cells->addWidget(totals.back());
    // "–" where there is nothing to compare with.
    auto* change = new DeltaLabel(
        site.total, site.changeShown ? site.previous : std::numeric_limits<double>::quiet_NaN(),
        row);
    changes.push_back(change);
    cells->addWidget(change);
    const QString source = QString::fromStdString(site.topSource);
    sources.push_back(new ThemedLabel(source.isEmpty() ? QStringLiteral("\u2013") : source,
                                      Tide::textStyle(Tide::TextStyle::body), Tide::ink, row));
    sources.back()->setElideMode(Qt::ElideMiddle);
    cells->addWidget(sources.back());
    cells->addStretch(1);
    // A screen reader reads the row as its cells: name, visitors, change, top source.
    QString spoken =
        QStringLiteral("%1, %2, %3")
            .arg(names.back()->accessibleName(), totals.back()->text(), change->accessibleName());
    if (!source.isEmpty()) spoken += QStringLiteral(", top source ") + source;
    row->setAccessibleName(spoken);
    // Queued: opening the site replaces this screen, row and all.
    connect(
        row, &QAbstractButton::clicked, this,
        [this, id = QString::fromStdString(site.site.id)] { emit opened(SubjectKind::site, id); },
        Qt::QueuedConnection);
    rowLayout_->addWidget(row);
    rows_.push_back(row);
    rowSites_.push_back(site.site.id);
    if (focused == site.site.id) {
      row->show();  // a hidden widget takes no focus, and the layout shows it only later
      row->setFocus(Qt::OtherFocusReason);
    }
  }
  // Line the cells and their headers up in columns, as a grid would. The name column asks for
  // the longest name and gives way first when the screen is narrow, its header alike; the other
  // cells are as wide in every row.
  int nameWidth = headers_[0]->sizeHint().width(), totalWidth = headers_[2]->sizeHint().width();
  int changeWidth = headers_[3]->sizeHint().width();
  const int sparklineWidth = std::max(headers_[1]->sizeHint().width(), Sparkline::fixedWidth);
  for (const SiteLabel* name : names) nameWidth = std::max(nameWidth, name->sizeHint().width());
  for (const ThemedLabel* total : totals) {
    totalWidth = std::max(totalWidth, total->sizeHint().width());
  }
  for (const DeltaLabel* change : changes) {
    changeWidth = std::max(changeWidth, change->sizeHint().width());
  }
  for (SiteLabel* name : names) name->setPreferredWidth(nameWidth);
  for (Sparkline* sparkline : sparklines) sparkline->setFixedWidth(sparklineWidth);
  for (ThemedLabel* total : totals) total->setFixedWidth(totalWidth);
  for (DeltaLabel* change : changes) change->setFixedWidth(changeWidth);
  headers_[0]->setElideMode(Qt::ElideRight);
  headers_[0]->setPreferredWidth(nameWidth);
  headers_[1]->setFixedWidth(sparklineWidth);
  headers_[2]->setFixedWidth(totalWidth);
  headers_[3]->setFixedWidth(changeWidth);
  // A long source name gives way in the middle rather than widening the table; a short one
  // shows whole, the name column giving way instead.
  int sourceWidth = headers_[4]->sizeHint().width();
  for (const ThemedLabel* source : sources)
    sourceWidth = std::max(sourceWidth, std::min(source->sizeHint().width(), maxSourceWidth));
  for (ThemedLabel* source : sources) source->setFixedWidth(sourceWidth);
  headers_[4]->setFixedWidth(sourceWidth);
  // No header over an empty table.
  headers_[0]->parentWidget()->setVisible(!rows_.empty());
  noSites_->setVisible(rows_.empty());
}

void OverviewView::showChanges() {
  const auto& all = findings_.all();
  // Without any numbers there is nothing to call usual or not.
  // The findings look at the latest day and week, whatever the range.
  QString empty = QStringLiteral("Nothing unusual on the latest day or in the last 7 days.");
  if (model_.points().empty()) {
    empty = noNumbersText(model_);
  } else if (!enoughHistory(model_.totals(), model_.workspace(), model_.store().clock())) {
    empty = QStringLiteral("Not enough history yet to tell what is unusual (%1 weeks needed).")
                .arg(comparedWeeks);
  }
  changes_->setFindings(
      std::vector<Finding>(all.begin(),
                           all.begin() + std::ptrdiff_t(std::min(all.size(), changeCount))),
      empty, model_.workspace().notes);
  orderTabsAsLaidOut(*this);
}

void OverviewView::updateStatus() {
  stored_->setText(storedLine(model_));
  const auto& report = model_.lastReport();
  const std::vector<RefreshProblem> problems =
      model_.refreshing() || !report ? std::vector<RefreshProblem>{}
                                     : refreshProblems(*report, ProblemPlace::elsewhere);
  const QString failed = failedLine(problems);
  failed_->setText(failed);
  failed_->setVisible(!failed.isEmpty());
  delete googleSignIn_;
  googleSignIn_ = nullptr;
  if (!problems.empty() && problems.front().fixedByGoogleSignIn) {
    googleSignIn_ = new GoogleSignInProblem(model_, this);
    statusLines_->addWidget(googleSignIn_);
  }
}

}  // namespace quillmar

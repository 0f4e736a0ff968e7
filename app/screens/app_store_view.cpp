#include "app/screens/app_store_view.h"
#include "app/screens/compared_switch.h"
#include "app/screens/screen_range.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

#include "app/model/app_model.h"
#include "app/model/app_reviews.h"
#include "app/screens/form_parts.h"
#include "app/screens/money_text.h"
#include "app/screens/note_actions.h"
#include "app/screens/notes_card.h"
#include "app/screens/reviews_card.h"
#include "app/screens/subject_changes.h"
#include "kit/refresh/data_sources.h"
#include "kit/workspace/percent_change.h"
#include "ui/charts/sparkline.h"
#include "ui/charts/stacked_chart.h"
#include "ui/export/csv_export.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/card.h"
#include "ui/widgets/delta_label.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/name_elision.h"
#include "ui/widgets/themed_label.h"
#include "ui/widgets/tile_row.h"
#include "ui/widgets/toggle_switch.h"

namespace quillmar {
namespace {

struct ColumnHeading {
  AppStoreColumn column;
  QString text;
  QString sortedBy;  // what its button says it sorts by
};

// The rating's cells read "4.1 (5,543)": the heading says the bracket is a count (of ratings, as
// each cell's tool tip says), which a unit in every cell would say at the cost of the width.
const ColumnHeading columnHeadings[] = {
    {AppStoreColumn::name, QStringLiteral("App"), QStringLiteral("app")},
    {AppStoreColumn::downloads, QStringLiteral("Downloads"), QStringLiteral("downloads")},
    {AppStoreColumn::redownloads, QStringLiteral("Redownloads"), QStringLiteral("redownloads")},
    {AppStoreColumn::inAppPurchases, QStringLiteral("In-app purchases"),
     QStringLiteral("in-app purchases")},
    {AppStoreColumn::subscriptions, QStringLiteral("Subscriptions"),
     QStringLiteral("subscriptions")},
    {AppStoreColumn::rating, QStringLiteral("Rating (count)"), QStringLiteral("rating")},
};

QString ratingText(const AppStoreRow& row) {
  if (!row.rating) return QStringLiteral("\u2013");
  const QString average = QLocale().toString(*row.rating, 'f', 1);
  if (!row.ratingCount) return average;
  return QStringLiteral("%1 (%2)").arg(average, Tide::plainNumber(*row.ratingCount));
}

// "Not found in the United Kingdom App Store" for a storefront code such as "gb".
QString notFoundIn(const std::string& storefront) {
  const QString code = QString::fromStdString(storefront);
  const QLocale::Territory territory = QLocale::codeToTerritory(code);
  const QString country =
      territory == QLocale::AnyTerritory ? code.toUpper() : QLocale::territoryToString(territory);
  return QStringLiteral("Not found in the %1 App Store").arg(country);
}

QString spokenRating(const AppStoreRow& row) {
  if (!row.rating) return QStringLiteral("no rating yet");
  const QString average = QLocale().toString(*row.rating, 'f', 1);
  if (!row.ratingCount) return QStringLiteral("rated %1").arg(average);
  return QStringLiteral("rated %1 from %2 ratings")
      .arg(average, Tide::plainNumber(*row.ratingCount));
}

// The cells of one column, lined up at the width of the widest (the heading's included), or at
// `most`.
void lineUp(const std::vector<QWidget*>& cells, int most = QWIDGETSIZE_MAX) {
  int width = 0;
  for (const QWidget* cell : cells)
    width = std::max({width, cell->sizeHint().width(), cell->minimumWidth()});
  width = std::min(width, most);
  for (QWidget* cell : cells) cell->setFixedWidth(width);
}

// The apps the screen is about: notes about them, or about every subject, are its notes.
std::vector<std::string> appIDs(const Workspace& workspace) {
  std::vector<std::string> ids;
  for (const StoreApp& app : workspace.apps) ids.push_back(app.id);
  return ids;
}

// How far a sort button's text sits from its edge: its padding and frame, whatever the style.
int textInset(const QAbstractButton& button) {
  return std::max(
      0, (button.sizeHint().width() - button.fontMetrics().horizontalAdvance(button.text())) / 2);
}

}  // namespace

AppStoreView::AppStoreView(AppModel& model, bool comparing, QWidget* parent)
    : QWidget(parent),
      model_(model),
      chart_(new StackedChart({}, {}, true)),
      compare_(comparedSwitch(comparing)),
      proceedsChart_(new StackedChart({}, {}, true)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  layout->addWidget(new Heading(
      QStringLiteral("App Store"),
      QStringLiteral("App Store Connect sales reports \u00b7 first downloads and redownloads")));
  keyNotice_ = new QWidget;
  keyNotice_->setAccessibleName(QStringLiteral("App Store Connect key"));
  auto* notice = new QHBoxLayout(keyNotice_);
  notice->setContentsMargins(0, 0, 0, 0);
  notice->setSpacing(10);
  keyNoticeText_ =
      new ThemedLabel(QStringLiteral("Add your App Store Connect key to see downloads"),
                      Tide::textStyle(Tide::TextStyle::callout), Tide::ink, keyNotice_);
  notice->addWidget(keyNoticeText_);
  auto* openForm = new QPushButton(QStringLiteral("Add Key\u2026"), keyNotice_);
  openForm->setAccessibleDescription(QStringLiteral("Opens the App Store Connect key form"));
  connect(openForm, &QPushButton::clicked, this, [this] { emit keyFormRequested(keyForm_); });
  notice->addWidget(openForm);
  notice->addStretch(1);
  keyNotice_->hide();
  layout->addWidget(keyNotice_);
  auto* tiles = new TileRow(this);
  tiles->setAccessibleName(QStringLiteral("Tiles"));
  for (int i = 0; i < 4; ++i) {
    tiles_.push_back(new KPITile({}, 0, 0, tiles));
    tiles->addTile(tiles_.back());
  }
  layout->addWidget(tiles);
  layout->addWidget(new SubjectChanges(model_, SubjectKind::app, {}));
  chart_->setFixedHeight(chartHeight);
  connect(compare_, &QCheckBox::toggled, this, [this](bool on) {
    drawCompared();
    emit comparingChanged(on);
  });
  const QString chartTitle = QStringLiteral("Downloads per day by platform");
  chart_->setLabel(chartTitle);
  layout->addWidget(
      new Card(chartTitle, QStringLiteral("All apps"), chartWithSwitch(chart_, compare_)));
  chartNotes_ = new ChartNotes(model_, *chart_, appIDs(model_.workspace()));
  proceedsChart_->setFixedHeight(chartHeight);
  const QString proceedsTitle = QStringLiteral("Proceeds per day by app");
  proceedsChart_->setLabel(proceedsTitle);
  proceedsCard_ = new Card(proceedsTitle, QString(), proceedsChart_);
  layout->addWidget(proceedsCard_);
  notes_ = new NotesCard(model_, appIDs(model_.workspace()));
  layout->addWidget(notes_);
  auto* table = new QWidget;
  table->setAccessibleName(QStringLiteral("Apps"));
  // The table fits the width it is given (fitColumns) rather than widening the screen.
  table->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  table->installEventFilter(this);
  tableBody_ = table;
  rowLayout_ = new QVBoxLayout(table);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  rowLayout_->setSpacing(8);
  header_ = makeHeader();
  rowLayout_->addWidget(header_);
  noApps_ = new ThemedLabel(
      QStringLiteral("No apps yet: add them with Add App\u2026, or ask your agent."),
      Tide::textStyle(Tide::TextStyle::caption), Tide::muted, table);
  noApps_->setWordWrap(true);
  rowLayout_->addWidget(noApps_);
  table_ = new Card(QStringLiteral("Every app"), QString(), table);
  CsvExport::install(*table, {}, [this] { return appsCsvTable(); });
  layout->addWidget(table_);
  reviews_ = new ReviewsCard(model_);
  layout->addWidget(reviews_);
  connect(&AppReviews::of(model_), &AppReviews::changed, this, &AppStoreView::rebuildRows);

  connect(&model_, &AppModel::pointsChanged, this, &AppStoreView::redraw);
  connect(&model_, &AppModel::rangeChanged, this, &AppStoreView::redraw);
  connect(&model_, &AppModel::workspaceChanged, this, &AppStoreView::redraw);
  connect(&model_, &AppModel::lastReportChanged, this, &AppStoreView::redraw);
  connect(&model_, &AppModel::ratesChanged, this, &AppStoreView::redraw);
  redraw();
  work_.run(
      [&services = model_.services()] {
        const Source downloads =
            appStoreDownloadsSource(AppStoreConnect(services), services.keychain());
        return std::pair(downloads.isConfigured(services.keychain()),
                         QString::fromStdString(downloads.form ? downloads.form->title : ""));
      },
      [this](const std::pair<bool, QString>& answer) {
        keySaved_ = answer.first;
        keyForm_ = answer.second;
        reviews_->setKeySaved(keySaved_);
        redraw();
      });
}

bool AppStoreView::downloadsUnknown() const {
  return keySaved_ == false && figures_.platforms.empty();
}

QWidget* AppStoreView::makeHeader() {
  auto* header = new QWidget;
  auto* cells = new QHBoxLayout(header);
  cells->setContentsMargins(0, 0, 0, 0);
  cells->setSpacing(columnSpacing);
  for (const ColumnHeading& heading : columnHeadings) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFont(Tide::textStyle(Tide::TextStyle::caption));
    button->setAccessibleName(QStringLiteral("Sort by %1").arg(heading.sortedBy));
    connect(button, &QToolButton::clicked, this, [this, column = heading.column] {
      sortBy(column, column == sortColumn_ ? !reversed_ : false);
    });
    sortButtons_.push_back(button);
    // The cell keeps the column's place; its button sits over it, reaching back by its padding
    // so that its text starts where the column's values do (placeSortButton).
    auto* cell = new QWidget(header);
    cell->setFixedHeight(button->sizeHint().height());
    cell->installEventFilter(this);
    button->setParent(header);
    headerCells_.push_back(cell);
    cells->addWidget(cell);
  }
  perDayHeader_ = new ThemedLabel(QStringLiteral("Per day"),
                                  Tide::textStyle(Tide::TextStyle::caption), Tide::muted, header);
  cells->addWidget(perDayHeader_);
  cells->addStretch(1);
  return header;
}

QAbstractButton* AppStoreView::sortButton(AppStoreColumn column) const {
  return sortButtons_.at(std::size_t(column));
}

void AppStoreView::sortBy(AppStoreColumn column, bool reversed) {
  sortColumn_ = column;
  reversed_ = reversed;
  rebuildRows();
}

bool AppStoreView::comparing() const {
  return compare_->isChecked();
}

void AppStoreView::setComparing(bool on) {
  compare_->setChecked(on);
}

QCheckBox* AppStoreView::compareSwitch() const {
  return compare_;
}

void AppStoreView::drawCompared() {
  // Off-limits while the range is compared with nothing.
  compare_->setEnabled(!figures_.comparedDayKeys.empty());
  if (!comparing() || figures_.comparedDayKeys.empty()) {
    chart_->setCompared({}, {});
    return;
  }
  chart_->setCompared(figures_.comparedDownloads, figures_.comparedDayKeys);
}

void AppStoreView::redraw() {
  chartNotes_->setSubjects(appIDs(model_.workspace()));
  notes_->setSubjects(appIDs(model_.workspace()));
  const ScreenRange range = screenRange(model_);
  const std::string currency = shownCurrency(model_.workspace().settings);
  figures_ = AppStoreFigures::of(model_.workspace(), model_.totals(), range, model_.store().clock(),
                                 {currency, model_.rates()});
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setLabel(figures_.tiles[i].label);
    tiles_[i]->setValues(figures_.tiles[i].value, figures_.tiles[i].previous);
    tiles_[i]->setComparison(figures_.tiles[i].against, figures_.tiles[i].changeShown);
    const auto& compared = figures_.tiles[i].compared;
    tiles_[i]->setComparedThrough(compared ? std::optional(compared->last) : std::nullopt);
  }
  std::vector<Series> series;
  for (const PlatformSeries& platform : figures_.platforms) {
    series.push_back({.id = platform.id,
                      .name = QString::fromStdString(platform.name),
                      .color = Tide::paletteColor(platform.colorIndex),
                      .values = platform.values});
  }
  chart_->setData(figures_.dayKeys, std::move(series));
  drawCompared();
  showProceeds();
  const bool unknown = downloadsUnknown();
  keyNotice_->setVisible(keySaved_ == false);
  // Downloads stored before the key went are shown; new ones need it back.
  keyNoticeText_->setText(
      unknown ? QStringLiteral("Add your App Store Connect key to see downloads")
              : QStringLiteral("Add your App Store Connect key to fetch new downloads"));
  chart_->setEmptyText(unknown ? QStringLiteral("Add your App Store Connect key to see downloads")
                               : QStringLiteral("No downloads stored for these days yet"));
  if (unknown) {
    // The proceeds come in the same reports as the downloads. Unknown, not 0: each tile says
    // what would tell, where it would name the days compared.
    for (std::size_t i : {0, 1, 3}) {
      tiles_[i]->setValues(std::numeric_limits<double>::quiet_NaN(), 0);
      tiles_[i]->setComparison(QStringLiteral("Needs your App Store Connect key"), false);
      tiles_[i]->setComparedThrough(std::nullopt);
    }
    proceedsChart_->setEmptyText(QStringLiteral("Add your App Store Connect key to see proceeds"));
  }
  table_->setSubtitle(rangeTitle(range));
  rebuildRows();
}

void AppStoreView::showProceeds() {
  const ProceedsTile& proceeds = figures_.proceeds;
  quillmar::showProceeds(*tiles_[3], proceeds);

  // One series per app, each day's amounts converted at that day's rates.
  std::vector<Series> series;
  for (const AppProceeds& app : figures_.appProceeds) {
    series.push_back({.id = app.id,
                      .name = fromUtf8(app.name),
                      .color = Tide::paletteColor(app.colorIndex),
                      .values = app.days.values});
  }
  const ConvertedDays& all = figures_.allProceeds;
  proceedsChart_->setData(figures_.dayKeys, std::move(series));
  proceedsChart_->setEmptyText(QStringLiteral("No proceeds stored for these days"));
  const QString code = fromUtf8(proceeds.currency);
  QString subtitle = all.converted ? QStringLiteral("All apps \u00b7 \u2248 in %1").arg(code)
                                   : QStringLiteral("All apps \u00b7 in %1").arg(code);
  if (const QString left = unconvertedLine(all); !left.isEmpty())
    subtitle += QStringLiteral(" \u00b7 ") + left;
  proceedsCard_->setSubtitle(subtitle);
  const QString note = conversionNote(all, proceeds.currency);
  proceedsChart_->setToolTip(note);
}

CsvTable AppStoreView::appsCsvTable() const {
  CsvTable table{.header = {"app", csvPeriodName(screenRange(model_).period)}};
  const std::optional<Period> compared = screenRange(model_).compared;
  if (compared) table.header.insert(table.header.end(), {csvPeriodName(*compared), "change %"});
  table.header.insert(table.header.end(),
                      {"redownloads", "in-app purchases", "subscriptions", "rating", "ratings"});
  // And each day's downloads, as the sparklines draw them.
  table.header.insert(table.header.end(), figures_.dayKeys.begin(), figures_.dayKeys.end());
  const double none = std::numeric_limits<double>::quiet_NaN();
  for (const AppStoreRow& app : shown_) {
    std::vector<CsvCell> row{app.name, app.total};
    if (compared) {
      row.emplace_back(app.previous);
      const std::optional<std::int64_t> change =
          app.changeShown ? percentChange(app.total, app.previous) : std::nullopt;
      row.emplace_back(change ? double(*change) : none);
    }
    row.insert(row.end(), {app.redownloads, app.inAppPurchases, app.subscriptions,
                           app.rating.value_or(none), app.ratingCount.value_or(none)});
    for (std::size_t day = 0; day < figures_.dayKeys.size(); ++day) {
      row.emplace_back(day < app.downloads.size() ? CsvCell(app.downloads[day])
                                                  : CsvCell(std::string()));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

void AppStoreView::rebuildRows() {
  for (QWidget* row : rows_) delete row;
  rows_.clear();
  sparklines_.clear();
  shown_ = figures_.apps;
  sortAppRows(shown_, sortColumn_, reversed_);

  // The headings say which column orders the rows, and which way.
  for (const ColumnHeading& heading : columnHeadings) {
    QAbstractButton* button = sortButton(heading.column);
    const bool sorted = heading.column == sortColumn_;
    const bool up = sorted && (heading.column == AppStoreColumn::name) != reversed_;
    button->setText(sorted ? heading.text +
                                 (up ? QStringLiteral(" \u2191") : QStringLiteral(" \u2193"))
                           : heading.text);
    button->setAccessibleDescription(
        !sorted ? QString()
        : heading.column == AppStoreColumn::name
            ? (reversed_ ? QStringLiteral("Sorted Z to A") : QStringLiteral("Sorted A to Z"))
            : (reversed_ ? QStringLiteral("Sorted smallest first")
                         : QStringLiteral("Sorted largest first")));
  }

  // A heading's cell is as wide as its text; its button's padding reaches out of it, into the
  // spacing before it and, for the first, into the table's indent.
  int indent = 0;
  for (std::size_t i = 0; i < headerCells_.size(); ++i) {
    const QAbstractButton& button = *sortButtons_[i];
    headerCells_[i]->setMaximumWidth(QWIDGETSIZE_MAX);
    headerCells_[i]->setMinimumWidth(button.fontMetrics().horizontalAdvance(button.text()));
    indent = std::max(indent, textInset(button));
  }
  header_->layout()->setContentsMargins(indent, 0, 0, 0);
  std::vector<std::vector<QWidget*>> columns(std::size(columnHeadings));
  for (std::size_t i = 0; i < columns.size(); ++i) columns[i].push_back(headerCells_[i]);
  const QFont numberFont = Tide::mono(13);
  const bool unknown = downloadsUnknown();
  const auto count = [unknown](double value) {
    return unknown ? QStringLiteral("\u2013") : Tide::plainNumber(value);
  };
  QStringList names;
  for (const AppStoreRow& app : shown_) names << fromUtf8(app.name);
  for (const AppStoreRow& app : shown_) {
    auto* row = new QWidget;
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(indent, 0, 0, 0);
    cells->setSpacing(columnSpacing);
    const QString name = fromUtf8(app.name);
    auto* nameLabel = new ThemedLabel(name, Tide::textStyle(Tide::TextStyle::body), Tide::ink, row);
    nameLabel->setElideMode(elisionAmong(name, names));
    cells->addWidget(nameLabel);

    auto* downloads = new QWidget(row);
    auto* downloadCells = new QHBoxLayout(downloads);
    downloadCells->setContentsMargins(0, 0, 0, 0);
    downloadCells->setSpacing(8);
    const QString total = count(app.total);
    downloadCells->addWidget(new ThemedLabel(total, numberFont, Tide::ink, downloads));
    // "–" where there is nothing to compare with.
    auto* change = new DeltaLabel(
        app.total, app.changeShown ? app.previous : std::numeric_limits<double>::quiet_NaN(),
        downloads);
    downloadCells->addWidget(change);
    downloadCells->addStretch(1);
    cells->addWidget(downloads);

    const QString redownloads = count(app.redownloads);
    auto* redownloadLabel = new ThemedLabel(redownloads, numberFont, Tide::ink, row);
    cells->addWidget(redownloadLabel);
    const QString purchases = count(app.inAppPurchases);
    auto* purchaseLabel = new ThemedLabel(purchases, numberFont, Tide::ink, row);
    cells->addWidget(purchaseLabel);
    const QString subscriptions = count(app.subscriptions);
    auto* subscriptionLabel = new ThemedLabel(subscriptions, numberFont, Tide::ink, row);
    cells->addWidget(subscriptionLabel);
    // The last ratings lookup did not know the app in its storefront: say so rather than
    // leave a dash that looks like "no ratings yet".
    const std::string* unknownIn = nullptr;
    if (const std::optional<RefreshReport>& report = model_.lastReport()) {
      const auto unknown = report->unknownApps.find(app.id);
      if (unknown != report->unknownApps.end()) unknownIn = &unknown->second;
    }
    const bool notFound = unknownIn != nullptr;
    auto* rating =
        notFound ? new ThemedLabel(notFoundIn(*unknownIn),
                                   Tide::textStyle(Tide::TextStyle::caption), Tide::muted, row)
                 : new ThemedLabel(ratingText(app), numberFont, Tide::ink, row);
    if (!notFound && app.rating) {
      QString said = spokenRating(app);
      said[0] = said[0].toUpper();
      rating->setToolTip(said);
    }
    // The rating, and under it the stars of the app's newest review: the first hint of what
    // its users say now, in the rating's own column.
    auto* ratingCell = new QWidget(row);
    auto* ratingLines = new QVBoxLayout(ratingCell);
    ratingLines->setContentsMargins(0, 0, 0, 0);
    ratingLines->setSpacing(0);
    ratingLines->addWidget(rating);
    QString newestSaid;
    if (const CustomerReview* newest = AppReviews::of(model_).stored().newest(app.id)) {
      auto* stars =
          new ThemedLabel(starText(newest->rating), Tide::textStyle(Tide::TextStyle::caption),
                          newest->isLow() ? Tide::negative : Tide::accent, ratingCell);
      newestSaid = QStringLiteral("newest review %1 of 5 stars").arg(newest->rating);
      stars->setToolTip(QStringLiteral("Newest review: %1 of 5 stars").arg(newest->rating));
      stars->setAccessibleName(newestSaid);
      ratingLines->addWidget(stars);
    }
    cells->addWidget(ratingCell);
    sparklines_.push_back(new Sparkline(app.downloads, Tide::accent, row));
    cells->addWidget(sparklines_.back());
    cells->addStretch(1);
    QString spoken = QStringLiteral(
                         "%1, %2 downloads, %3, %4 redownloads, %5 in-app purchases, %6 "
                         "subscriptions, %7")
                         .arg(name, total, change->accessibleName(), redownloads, purchases,
                              subscriptions, notFound ? rating->text() : spokenRating(app));
    if (!newestSaid.isEmpty()) spoken += QStringLiteral(", ") + newestSaid;
    row->setAccessibleName(spoken);
    columns[0].push_back(nameLabel);
    columns[1].push_back(downloads);
    columns[2].push_back(redownloadLabel);
    columns[3].push_back(purchaseLabel);
    columns[4].push_back(subscriptionLabel);
    columns[5].push_back(ratingCell);
    rowLayout_->addWidget(row);
    rows_.push_back(row);
  }
  // No header over an empty table: a line that says why it is empty.
  header_->setVisible(!shown_.empty());
  noApps_->setVisible(shown_.empty());
  lineUp(columns[0], nameWidth);
  for (std::size_t i = 1; i < columns.size(); ++i) lineUp(columns[i]);
  names_ = columns[0];
  // The widths every column but the names' takes, with the spacing before each.
  fixedWidth_ = indent;
  for (std::size_t i = 1; i < columns.size(); ++i)
    fixedWidth_ += columns[i].front()->width() + columnSpacing;
  nameNatural_ = columns[0].front()->width();
  fitColumns();
  for (std::size_t i = 0; i < headerCells_.size(); ++i) placeSortButton(i);
}

void AppStoreView::placeSortButton(std::size_t column) {
  QAbstractButton* button = sortButtons_[column];
  const QWidget* cell = headerCells_[column];
  button->resize(button->sizeHint());
  button->move(cell->x() - textInset(*button), cell->y());
}

bool AppStoreView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tableBody_ && event->type() == QEvent::Resize) fitColumns();
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
    const auto cell = std::find(headerCells_.begin(), headerCells_.end(), watched);
    if (cell != headerCells_.end()) placeSortButton(std::size_t(cell - headerCells_.begin()));
  }
  return QWidget::eventFilter(watched, event);
}

void AppStoreView::fitColumns() {
  // A narrow screen first lets long names give way (cut short, whole in their tool tips), then
  // drops the sparklines, which only repeat the downloads.
  const int width = tableBody_->width();
  const int sparkline = Sparkline::fixedWidth + columnSpacing;
  const int fewest = std::min(nameNatural_, minNameWidth);
  const bool sparklines = fewest + fixedWidth_ + sparkline <= width;
  // Narrower still, the names give way below `fewest` rather than push the last columns out.
  const int name = std::clamp(width - fixedWidth_ - (sparklines ? sparkline : 0), 0, nameNatural_);
  for (QWidget* cell : names_) cell->setFixedWidth(name);
  perDayHeader_->setVisible(sparklines);
  for (Sparkline* each : sparklines_) each->setVisible(sparklines);
}

}  // namespace quillmar

#include "app/screens/queries_card.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/model/app_model.h"
#include "app/screens/screen_range.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/percent_change.h"
#include "ui/export/csv_export.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/card.h"
#include "ui/widgets/change_label.h"
#include "ui/widgets/delta_label.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

QString queryText(const std::string& query) {
  return query == Breakdown::otherSlice ? QStringLiteral("Other queries")
                                        : QString::fromStdString(query);
}

QString positionText(const std::optional<double>& position) {
  return position ? QLocale().toString(*position, 'f', 1) : QStringLiteral("\u2013");
}

}  // namespace

QueriesCard::QueriesCard(AppModel& model, std::string siteID, QWidget* parent)
    : QWidget(parent),
      model_(model),
      siteID_(std::move(siteID)),
      dataTo_(new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::caption), Tide::muted)),
      table_(new QWidget),
      header_(new QWidget(table_)) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(table_);
  empty_ = new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::body), Tide::muted, body);
  empty_->setWordWrap(true);
  column->addWidget(empty_);
  card_ = new Card(QStringLiteral("Search queries"), QString(), body, this);
  card_->setAccessory(dataTo_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);

  rowLayout_ = new QVBoxLayout(table_);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  rowLayout_->setSpacing(rowSpacing);
  auto* cells = new QHBoxLayout(header_);
  cells->setContentsMargins(0, 0, 0, 0);
  cells->setSpacing(columnSpacing);
  const QFont caption = Tide::textStyle(Tide::TextStyle::caption);
  for (const QString& title :
       {QStringLiteral("Query"), QStringLiteral("Clicks"), QStringLiteral("Impressions"),
        QStringLiteral("Position"), QStringLiteral("Change")}) {
    headers_.push_back(new ThemedLabel(title, caption, Tide::muted, header_));
    cells->addWidget(headers_.back(), headers_.size() == 1 ? 1 : 0);
    if (headers_.size() > 1) headers_.back()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  headers_[0]->setElideMode(Qt::ElideRight);
  rowLayout_->addWidget(header_);
  CsvExport::install(*table_, {}, [this] { return csvTable(); });

  connect(&model_, &AppModel::pointsChanged, this, &QueriesCard::redraw);
  connect(&model_, &AppModel::rangeChanged, this, &QueriesCard::redraw);
  connect(&model_, &AppModel::workspaceChanged, this, &QueriesCard::redraw);
  connect(&model_, &AppModel::lastReportChanged, this, &QueriesCard::redraw);
  redraw();
}

void QueriesCard::redraw() {
  const auto& sites = model_.workspace().sites;
  const auto site =
      std::find_if(sites.begin(), sites.end(), [&](const Site& one) { return one.id == siteID_; });
  if (site == sites.end()) return;  // the site screen says it is gone
  std::optional<std::string> note;
  if (const auto& report = model_.lastReport()) {
    if (const auto found = report->siteNotes.find(siteID_); found != report->siteNotes.end())
      note = found->second;
  }
  figures_ = SearchQueries::of(model_.totals(), *site, screenRange(model_), note);
  card_->setTitle(figures_.title);
  card_->setSubtitle(figures_.subtitle);
  dataTo_->setText(figures_.dataTo);
  dataTo_->setVisible(!figures_.dataTo.isEmpty());
  table_->setAccessibleName(figures_.title + QStringLiteral(", ") + figures_.subtitle +
                            (figures_.dataTo.isEmpty() ? QString() : ", " + figures_.dataTo));
  rebuildRows();
  table_->setVisible(figures_.empty.isEmpty());
  // Without rows, why; with them, what the last refresh could not add to them.
  const QString said = figures_.rows.empty() ? figures_.empty : figures_.note;
  empty_->setText(said);
  empty_->setVisible(!said.isEmpty());
}

void QueriesCard::rebuildRows() {
  for (QWidget* row : rows_) delete row;
  rows_.clear();
  const bool compared = figures_.compared.has_value();
  const QLocale locale;
  const QFont number = Tide::mono(13);
  const QFont body = Tide::textStyle(Tide::TextStyle::body);
  // Each column after the query is as wide as its widest cell or header, in every row.
  std::vector<int> widths;
  for (std::size_t i = 1; i < headers_.size(); ++i)
    widths.push_back(headers_[i]->sizeHint().width());
  std::vector<std::vector<QWidget*>> cells;
  for (const QueryRow& query : figures_.rows) {
    auto* row = new QWidget(table_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(columnSpacing);
    const QString name = queryText(query.query);
    auto* label = new ThemedLabel(name, body, Tide::ink, row);
    label->setElideMode(Qt::ElideRight);
    line->addWidget(label, 1);
    std::vector<QWidget*> numbers;
    for (const QString& text :
         {Tide::plainNumber(query.clicks, locale), Tide::plainNumber(query.impressions, locale),
          positionText(query.position)}) {
      auto* cell = new ThemedLabel(text, number, Tide::ink, row);
      cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      numbers.push_back(cell);
    }
    // "–" where the change is not shown.
    auto* change = new DeltaLabel(
        query.clicks,
        figures_.changeShown ? query.previousClicks : std::numeric_limits<double>::quiet_NaN(),
        row);
    change->setVisible(compared);
    numbers.push_back(change);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      line->addWidget(numbers[i]);
      widths[i] = std::max(widths[i], numbers[i]->sizeHint().width());
    }
    // A screen reader reads the row as its cells.
    QString spoken =
        QStringLiteral("%1, %2 clicks, %3 impressions, position %4")
            .arg(name, Tide::plainNumber(query.clicks, locale),
                 Tide::plainNumber(query.impressions, locale), positionText(query.position));
    if (compared) spoken += QStringLiteral(", change ") + change->accessibleName();
    row->setAccessibleName(spoken);
    rowLayout_->addWidget(row);
    rows_.push_back(row);
    cells.push_back(std::move(numbers));
  }
  for (std::size_t i = 0; i + 1 < headers_.size(); ++i) headers_[i + 1]->setFixedWidth(widths[i]);
  headers_.back()->setVisible(compared);
  for (const auto& row : cells)
    for (std::size_t i = 0; i < row.size(); ++i) row[i]->setFixedWidth(widths[i]);
  header_->setVisible(!rows_.empty());
}

CsvTable QueriesCard::csvTable() const {
  CsvTable table{
      .header = {"query", "clicks " + csvPeriodName(figures_.period), "impressions", "position"},
      .periods = {{figures_.period.firstKey(), figures_.period.lastKey()}}};
  const std::optional<Period>& compared = figures_.compared;
  if (compared) {
    table.header.insert(table.header.end(), {"clicks " + csvPeriodName(*compared), "change %"});
    table.periods.push_back({compared->firstKey(), compared->lastKey()});
  }
  for (const QueryRow& query : figures_.rows) {
    std::vector<CsvCell> row{queryText(query.query).toStdString(), query.clicks, query.impressions,
                             query.position ? CsvCell(*query.position) : CsvCell(std::string())};
    if (compared) {
      row.emplace_back(query.previousClicks);
      const std::optional<std::int64_t> change = percentChange(query.clicks, query.previousClicks);
      if (!figures_.changeShown) {
        row.emplace_back(std::string());
      } else {
        row.push_back(change ? CsvCell(double(*change))
                             : CsvCell(changeLabel(query.clicks, query.previousClicks).text));
      }
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace quillmar

#pragma once

// The site screen's "Search queries" card: a table of what people searched for on Google before
// they came to the site over the toolbar's range, each query with its clicks, impressions,
// average position and the change of its clicks against the compared period, headed by the
// latest day Search Console has delivered. A long query is cut short at its end (its tool tip
// holds it whole). Screen readers hear each row as one line of its cells, under the table's name.
// Its CSV export holds the rows shown. Without rows it says why (see SearchQueries).
//
// Redraws from the model whenever its points, range or last refresh change. Changes nothing.
// Main thread only.

#include <QWidget>

#include <string>
#include <vector>

#include "app/screens/query_figures.h"
#include "ui/export/csv_table.h"

class QVBoxLayout;

namespace quillmar {

class AppModel;
class Card;
class ThemedLabel;

class QueriesCard : public QWidget {
  Q_OBJECT

 public:
  QueriesCard(AppModel& model, std::string siteID, QWidget* parent = nullptr);

  const SearchQueries& figures() const { return figures_; }
  const Card& card() const { return *card_; }
  // The table: its header and one child per row, named for screen readers.
  const QWidget& table() const { return *table_; }
  const std::vector<QWidget*>& rows() const { return rows_; }
  // The header of the latest day Search Console has delivered.
  const ThemedLabel& dataTo() const { return *dataTo_; }
  // Why the card has no rows, or under its rows what the last refresh could not collect;
  // hidden when there is neither.
  const ThemedLabel& emptyNote() const { return *empty_; }

  CsvTable csvTable() const;

  static constexpr int columnSpacing = 16;
  static constexpr int rowSpacing = 4;

 private:
  void redraw();
  void rebuildRows();

  AppModel& model_;
  std::string siteID_;
  SearchQueries figures_;
  Card* card_;
  ThemedLabel* dataTo_;
  QWidget* table_;
  QVBoxLayout* rowLayout_;
  QWidget* header_;
  std::vector<ThemedLabel*> headers_;
  std::vector<QWidget*> rows_;
  ThemedLabel* empty_;
};

}  // namespace quillmar

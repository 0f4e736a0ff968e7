#pragma once

// The Overview screen: the whole portfolio over the selected range. The heading counts the
// active sites and the apps; a line under it tells when numbers were last stored and which
// sources failed in the last refresh (the Sources screen has the details); four tiles sum
// visitors, sessions, page views and App Store downloads over every subject against the
// period before, and a fifth the apps' proceeds in the chosen currency once any app has earned
// something ("≈" when converted, the rates' days in its tool tip); "Daily visitors by site" stacks
// each active site's days, and "Show the compared period" adds the compared days' visitors as a
// dashed line (the window keeps that choice, as the site screen's, `comparingChanged`); "Every
// site" lists the sites with the most visitors first, each with its sparkline, total, change and
// top source, under column headers; a row (one Tab stop for the table, Up and Down between rows)
// opens its site with a click or Enter (`opened`). "What changed" lists the five strongest notable
// changes of every site and app; pressing one asks to open its site or the App Store screen
// (`opened`).
//
// Everything is derived from the model whenever its points, workspace or range change (from
// its day sums, so a poll with new points costs the main thread little); nothing is changed.
// Main thread only.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "app/screens/overview_figures.h"
#include "kit/insights/finding.h"
#include "ui/export/csv_table.h"

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;

namespace quillmar {

class AppModel;
class Card;
class ChangeFindings;
class FindingsList;
class GoogleSignInProblem;
class Heading;
class KPITile;
class ChartNotes;
class StackedChart;
class ToggleSwitch;
class ThemedLabel;
class TileRow;

class OverviewView : public QWidget {
  Q_OBJECT

 public:
  explicit OverviewView(AppModel& model, bool comparing = false, QWidget* parent = nullptr);

  const OverviewFigures& figures() const { return figures_; }
  const Heading& heading() const { return *heading_; }
  const std::vector<KPITile*>& tiles() const { return tiles_; }
  const StackedChart& chart() const { return *chart_; }
  // Whether the chart shows the compared period; the switch under it.
  bool comparing() const;
  void setComparing(bool on);
  QCheckBox* compareSwitch() const;
  // The rows of the "Every site" table, in display order, under the column headers; each is a
  // button named by its cells that opens its site.
  const std::vector<QAbstractButton*>& rows() const { return rows_; }
  // The column headers: "Site", "Daily visitors", "Visitors", "Change".
  QStringList columnHeaders() const;
  // The line about the last refresh: when numbers were stored, and what failed.
  QString status() const;
  const FindingsList& changes() const { return *changes_; }
  // Puts the window's setup controls on the screen: `steps` under the heading, `buttons` at the
  // trailing end of the line under it, read in that order after the heading. The screen owns
  // both, and describes the tool buttons of the actions addSites and addApp to screen readers.
  void addSetup(QWidget* steps, QWidget* buttons);

  static constexpr std::size_t changeCount = 5;

  static constexpr int chartHeight = 240;
  static constexpr int columnSpacing = 16;
  static constexpr int rowSpacing = 8;
  static constexpr int rowPadding = 3;        // around a row's cells, inside its focus ring
  static constexpr int maxSourceWidth = 180;  // the "Top source" column at its widest

 signals:
  void opened(quillmar::SubjectKind kind, const QString& subject);
  void comparingChanged(bool on);

 private:
  QWidget* makeTable();
  // The exports: the tiles (metric, value, period before, change), and the sites of the table
  // in its order with their totals and every day's visitors.
  CsvTable tilesCsvTable() const;
  CsvTable sitesCsvTable() const;
  void showChanges();
  void redraw();
  void drawCompared();
  void rebuildRows();
  void updateStatus();

  AppModel& model_;
  OverviewFigures figures_;
  Heading* heading_;
  ThemedLabel* stored_;
  ThemedLabel* failed_;
  QVBoxLayout* statusLines_;                     // under the status row
  GoogleSignInProblem* googleSignIn_ = nullptr;  // while the last refresh lacked the sign-in
  QHBoxLayout* statusRow_;
  std::vector<KPITile*> tiles_;
  TileRow* tileRow_;
  StackedChart* chart_;
  ToggleSwitch* compare_;
  ChartNotes* chartNotes_;
  Card* table_;
  QVBoxLayout* rowLayout_ = nullptr;
  std::vector<ThemedLabel*> headers_;
  ThemedLabel* noSites_ = nullptr;  // in place of the rows while there are none
  std::vector<QAbstractButton*> rows_;
  std::vector<std::string> rowSites_;  // the site id of each row
  ChangeFindings& findings_;
  FindingsList* changes_;
};

}  // namespace quillmar

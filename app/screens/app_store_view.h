#pragma once

// The App Store screen: tiles for the downloads, redownloads, average rating and proceeds of
// every app over the selected range against the period before; "What changed" for the apps;
// first downloads per day stacked by device platform (as App Store Connect names it) with a
// legend in platform order, and with "Show the compared period" the compared days' downloads
// outlined over the bars (kept by the window, as the site screen's, `comparingChanged`); each
// app's proceeds per day, stacked; then one row per tracked app with its downloads and their
// change, its redownloads, in-app purchases and subscriptions, its newest average rating with
// the number of ratings, and a sparkline of its downloads (a long name cut short, whole in its
// tool tip), the table exported as CSV from its context menu.
// Proceeds are shown in the currency of Settings → Money (the desktop's own unless chosen), in
// the locale's currency format; a sum with amounts converted from another currency reads "≈",
// and its tool tip names the days of the euro reference rates used; amounts without a rate are
// named beside it. The header's buttons sort the rows by
// their column (pressed again, the other way round); the screen starts with the most downloads
// first; each row ends with the stars of the app's newest review. The chart marks the apps'
// notes; the "Notes" card under it lists those of the range. Under the table, the "Reviews" card
// (reviews_card.h). While no app is tracked the table shows, instead of its header, one line that
// says how to add them.
// Derived from the model whenever its points, workspace or range change; changes nothing but
// notes, through their forms.
//
// Without an App Store Connect key (the keyring is asked once, off the main thread, when the
// screen is made) the screen says so above the tiles, with a button to the key's form
// (`keyFormRequested`); while no download has ever been stored the downloads are unknown, not 0:
// their tiles and cells read "–", the tiles and the chart say what they need. Main thread only.

#include <QWidget>

#include <optional>
#include <vector>

#include "app/background/background_work.h"
#include "app/screens/app_store_figures.h"
#include "ui/export/csv_table.h"

class QAbstractButton;
class QCheckBox;
class QVBoxLayout;

namespace quillmar {

class AppModel;
class Card;
class ChartNotes;
class KPITile;
class NotesCard;
class Sparkline;
class ReviewsCard;
class StackedChart;
class ToggleSwitch;
class ThemedLabel;

class AppStoreView : public QWidget {
  Q_OBJECT

 public:
  explicit AppStoreView(AppModel& model, bool comparing = false, QWidget* parent = nullptr);

  const AppStoreFigures& figures() const { return figures_; }
  const std::vector<KPITile*>& tiles() const { return tiles_; }
  const StackedChart& chart() const { return *chart_; }
  const StackedChart& proceedsChart() const { return *proceedsChart_; }
  const Card& proceedsCard() const { return *proceedsCard_; }
  const NotesCard& notes() const { return *notes_; }
  ReviewsCard& reviews() const { return *reviews_; }
  // The apps in the order shown.
  const std::vector<AppStoreRow>& shownApps() const { return shown_; }
  // The table's rows, in display order; each is named by its cells.
  const std::vector<QWidget*>& rows() const { return rows_; }
  // The header's button that sorts by `column`; the header is hidden while there is no app.
  QAbstractButton* sortButton(AppStoreColumn column) const;
  // The line the table shows instead while no app is tracked.
  const ThemedLabel& noAppsLine() const { return *noApps_; }

  // Orders the rows by `column`, as its header button does; `reversed` turns the order round.
  void sortBy(AppStoreColumn column, bool reversed = false);
  // Whether the keyring has answered whether an App Store Connect key is saved.
  bool keyKnown() const { return keySaved_.has_value(); }
  // The line that asks for the key, with its button; hidden while a key is saved.
  QWidget* keyNotice() const { return keyNotice_; }

  // Whether the chart shows the compared period; the switch under it.
  bool comparing() const;
  void setComparing(bool on);
  QCheckBox* compareSwitch() const;

  static constexpr int chartHeight = 240;
  static constexpr int columnSpacing = 16;
  static constexpr int nameWidth = 200;
  static constexpr int minNameWidth = 90;  // what a long name gives way to on a narrow screen

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // The key notice's button: the person wants the setup form titled `form`.
  void keyFormRequested(const QString& form);
  void comparingChanged(bool on);

 private:
  void redraw();
  void drawCompared();
  void showProceeds();
  void rebuildRows();
  // The table as shown: each app with its downloads (and the compared period's, with the
  // change), redownloads, purchases, subscriptions, rating and each day's downloads.
  CsvTable appsCsvTable() const;
  // No key saved and no download ever stored: there is nothing to count.
  bool downloadsUnknown() const;
  QWidget* makeHeader();
  // Lines the table up in the width it has now.
  void fitColumns();
  // Puts the column's sort button over its header cell, its text lined up with the values.
  void placeSortButton(std::size_t column);

  AppModel& model_;
  AppStoreFigures figures_;
  std::vector<AppStoreRow> shown_;
  AppStoreColumn sortColumn_ = AppStoreColumn::downloads;
  bool reversed_ = false;
  std::vector<KPITile*> tiles_;
  StackedChart* chart_;
  ToggleSwitch* compare_;
  StackedChart* proceedsChart_;
  Card* proceedsCard_;
  ChartNotes* chartNotes_;
  NotesCard* notes_;
  Card* table_;
  ReviewsCard* reviews_;
  QVBoxLayout* rowLayout_ = nullptr;
  QWidget* header_ = nullptr;
  ThemedLabel* noApps_ = nullptr;              // instead of the header while no app is tracked
  std::vector<QAbstractButton*> sortButtons_;  // by column
  std::vector<QWidget*> headerCells_;          // each holding its column's button
  std::vector<QWidget*> rows_;
  QWidget* tableBody_ = nullptr;
  ThemedLabel* perDayHeader_ = nullptr;
  std::vector<Sparkline*> sparklines_;
  std::vector<QWidget*> names_;  // the header's cell first
  int fixedWidth_ = 0;           // the first column's indent included
  int nameNatural_ = 0;
  QWidget* keyNotice_;
  ThemedLabel* keyNoticeText_;
  std::optional<bool> keySaved_;
  QString keyForm_;  // the title of the key's setup form
  BackgroundWork work_{this};
};

}  // namespace quillmar

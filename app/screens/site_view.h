#pragma once

// A site's screen: the site's name and Google Analytics 4 property with the "Metric" switch
// (Visitors, Sessions, Page views) at the trailing edge; four tiles of the selected range
// (which do not follow the switch); the chosen metric per day; the site's top pages; and where
// its visits came from (channels, sources, countries, see OriginCards) and what people searched
// for before (QueriesCard). A site archived or
// removed while on screen says so ("This site was archived.", named "vanished"), with Restore
// Site for an archived one and Show the Overview, and shows again if it comes back. Under the
// chart, "Show the compared period" adds the days the toolbar compares with to it as a dashed
// line (and is off-limits while it compares with nothing); the window remembers that choice
// (`comparingChanged`). A site without any numbers yet says
// they arrive with the next refresh instead of drawing zeros. The "Site" button beside the
// heading opens `siteMenu`, which the window fills with the site's commands. The chart marks the
// site's notes, and the "Notes" card under it lists those of the range.
//
// Everything is derived from the model whenever its points, workspace or range change; the
// only state is the chosen metric, which the window carries from one site to the next.
// Changes nothing but notes, through their forms. Main thread only.

#include <QWidget>

#include <string>
#include <vector>

#include "app/screens/site_figures.h"

class QButtonGroup;
class QCheckBox;
class QAbstractButton;
class QMenu;
class QPushButton;

namespace quillmar {

class AppModel;
class BarList;
class Card;
class Heading;
class KPITile;
class OriginCards;
class QueriesCard;
class NotesCard;
class ThemedLabel;
class TrendChart;
class ToggleSwitch;

class SiteView : public QWidget {
  Q_OBJECT

 public:
  SiteView(AppModel& model, std::string siteID, Metric metric = Metric::users,
           bool comparing = false, QWidget* parent = nullptr);

  const std::string& siteID() const { return siteID_; }
  Metric metric() const { return metric_; }
  // Chooses the metric, as its segment of the switch does.
  void setMetric(Metric metric);
  // The segment of the metric switch for `metric`; null for metrics it does not offer.
  QAbstractButton* metricButton(Metric metric) const;

  const SiteFigures& figures() const { return figures_; }
  // Whether anything is shown (the site is active).
  bool showsSite() const { return figures_.site.has_value(); }
  const Heading& heading() const { return *heading_; }
  const std::vector<KPITile*>& tiles() const { return tiles_; }
  const Card& trendCard() const { return *trendCard_; }
  const TrendChart& trend() const { return *trend_; }
  const BarList& topPages() const { return *pages_; }
  // The channels, sources and countries of the range, under the chart.
  const OriginCards& origins() const { return *origins_; }
  const QueriesCard& queries() const { return *queries_; }
  const NotesCard& notes() const { return *notes_; }
  // Whether the chart shows the period before; the switch under the chart flips it.
  bool comparing() const;
  void setComparing(bool on);
  QCheckBox* compareSwitch() const;
  // Empty until the window fills it (it may do so each time it is about to show).
  QMenu* siteMenu() const { return siteMenu_; }
  // Whether the site has no numbers at all yet, so the screen says so instead of its figures.
  bool awaitsNumbers() const;

 signals:
  void comparingChanged(bool on);
  // The vanished site's "Show the Overview" button.
  void overviewRequested();

 public:
  static constexpr int switchWidth = 300;
  static constexpr int chartHeight = 240;
  static constexpr int pagesWidth = 320;

 private:
  QWidget* makeSwitch();
  QWidget* makeVanished();
  void showVanished();
  void redraw();
  void drawTrend();
  void drawPrevious();

  AppModel& model_;
  std::string siteID_;
  Metric metric_;
  SiteFigures figures_;
  QWidget* content_;
  QWidget* numbers_;
  ThemedLabel* noNumbers_;
  QWidget* vanished_ = nullptr;  // in place of the content once the site is archived or gone
  ThemedLabel* vanishedText_ = nullptr;
  QPushButton* restore_ = nullptr;
  QMenu* siteMenu_;
  Heading* heading_;
  QButtonGroup* metrics_ = nullptr;
  std::vector<KPITile*> tiles_;
  Card* trendCard_;
  TrendChart* trend_;
  ToggleSwitch* compare_;
  BarList* pages_;
  OriginCards* origins_;
  QueriesCard* queries_;
  NotesCard* notes_;
};

}  // namespace quillmar

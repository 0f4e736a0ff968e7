#pragma once

// A dashboard's screen: its name with the hint that agents add and change widgets, then its
// widgets as cards in two equal columns, filled row by row in the dashboard's order. Each card
// is titled by the widget, says how many days it covers, and holds the body the widget's kind
// calls for (widget_factory.h). A dashboard that is gone shows nothing.
//
// Follows the model: a widget an agent adds, changes or removes shows at once, new points
// redraw the bodies in place. Changes nothing. Main thread only.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "kit/workspace/dashboard.h"

class QGridLayout;

namespace quillmar {

class AppModel;
class Card;
class Heading;
class WidgetBody;

class DashboardView : public QWidget {
  Q_OBJECT

 public:
  DashboardView(AppModel& model, std::string dashboardID, QWidget* parent = nullptr);

  const std::string& dashboardID() const { return dashboardID_; }
  // Whether anything is shown (the dashboard exists).
  bool showsDashboard() const { return shown_.has_value(); }
  const Heading& heading() const { return *heading_; }
  // The widgets' cards, in the dashboard's order.
  const std::vector<Card*>& cards() const { return cards_; }
  // Where the card of widget `index` sits: its row and column.
  std::pair<int, int> cell(std::size_t index) const;

  static constexpr int columns = 2;
  static constexpr int spacing = 12;

 private:
  void redraw();
  void rebuildCards(const Dashboard& dashboard);

  AppModel& model_;
  std::string dashboardID_;
  std::optional<Dashboard> shown_;
  QWidget* content_;
  Heading* heading_;
  QGridLayout* grid_;
  std::vector<Card*> cards_;
  std::vector<WidgetBody*> bodies_;
};

inline const QString dashboardHint = QStringLiteral(
    "Ask your agent to add or change widgets, for example \u201cadd a chart of Tovrel "
    "visitors\u201d.");

}  // namespace quillmar

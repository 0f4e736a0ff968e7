#include "app/screens/dashboard_view.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "app/screens/widget_factory.h"
#include "app/model/app_model.h"
#include "ui/widgets/card.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/name_elision.h"

namespace quillmar {
namespace {

QString daysText(const Widget& widget) {
  return QStringLiteral("Last %1 days").arg(widget.days);
}

// Whether the cards of `before` can show `after` as they are: the same widgets of the same
// kinds in the same order (titles, days and the rest may differ).
bool sameCards(const std::vector<Widget>& before, const std::vector<Widget>& after) {
  return std::equal(before.begin(), before.end(), after.begin(), after.end(),
                    [](const Widget& a, const Widget& b) { return a.id == b.id && a.kind == b.kind; });
}

}  // namespace

DashboardView::DashboardView(AppModel& model, std::string dashboardID, QWidget* parent)
    : QWidget(parent),
      model_(model),
      dashboardID_(std::move(dashboardID)),
      content_(new QWidget(this)),
      heading_(new Heading({}, dashboardHint)),
      grid_(new QGridLayout) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(content_);
  auto* layout = new QVBoxLayout(content_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  layout->addWidget(heading_);
  grid_->setHorizontalSpacing(spacing);
  grid_->setVerticalSpacing(spacing);
  for (int column = 0; column < columns; ++column) {
    grid_->setColumnStretch(column, 1);
    grid_->setColumnMinimumWidth(column, 10);
  }
  layout->addLayout(grid_);

  connect(&model_, &AppModel::workspaceChanged, this, &DashboardView::redraw);
  connect(&model_, &AppModel::pointsChanged, this, &DashboardView::redraw);
  redraw();
}

std::pair<int, int> DashboardView::cell(std::size_t index) const {
  return {int(index) / columns, int(index) % columns};
}

void DashboardView::redraw() {
  const auto& dashboards = model_.workspace().dashboards;
  const auto found = std::find_if(dashboards.begin(), dashboards.end(),
                                  [&](const Dashboard& d) { return d.id == dashboardID_; });
  content_->setVisible(found != dashboards.end());
  if (found == dashboards.end()) {
    shown_.reset();
    return;
  }
  if (!shown_ || !sameCards(shown_->widgets, found->widgets)) rebuildCards(*found);
  shown_ = *found;
  const QString name = QString::fromStdString(found->name);
  QStringList names;
  for (const Dashboard& dashboard : dashboards) names << QString::fromStdString(dashboard.name);
  heading_->setTitle(name);
  heading_->setTitleElision(elisionAmong(name, names));
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const Widget& widget = found->widgets[i];
    cards_[i]->setTitle(QString::fromStdString(widget.title));
    cards_[i]->setSubtitle(daysText(widget));
    bodies_[i]->draw(model_, widget);
  }
}

void DashboardView::rebuildCards(const Dashboard& dashboard) {
  for (Card* card : cards_) delete card;
  cards_.clear();
  bodies_.clear();
  for (std::size_t i = 0; i < dashboard.widgets.size(); ++i) {
    const Widget& widget = dashboard.widgets[i];
    WidgetBody* body = makeWidgetBody(widget.kind);
    auto* card = new Card(QString::fromStdString(widget.title), daysText(widget), body);
    const auto [row, column] = cell(i);
    grid_->addWidget(card, row, column, Qt::AlignVCenter);
    cards_.push_back(card);
    bodies_.push_back(body);
  }
}

}  // namespace quillmar

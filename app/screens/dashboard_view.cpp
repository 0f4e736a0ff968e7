#include "app/screens/dashboard_view.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/model/app_model.h"
#include "app/screens/confirmation.h"
#include "app/screens/form_parts.h"
#include "app/screens/period_text.h"
#include "app/screens/widget_factory.h"
#include "app/screens/widget_form.h"
#include "kit/changes/dashboard_changes.h"
#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/widgets/card.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/name_elision.h"
#include "ui/widgets/tab_order.h"
#include "ui/widgets/themed_label.h"
#include "ui/widgets/toggle_switch.h"

namespace quillmar {
namespace {

QString daysText(int days) {
  return lastDaysText(days);
}

// Whether the cards of `before` can show `after` as they are: the same widgets of the same
// kinds in the same order (titles, days and the rest may differ).
bool sameCards(const std::vector<Widget>& before, const std::vector<Widget>& after) {
  return std::equal(
      before.begin(), before.end(), after.begin(), after.end(),
      [](const Widget& a, const Widget& b) { return a.id == b.id && a.kind == b.kind; });
}

QAction* command(QWidget* owner, const QString& text, const char* name) {
  auto* action = new QAction(text, owner);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

DashboardView::DashboardView(AppModel& model, std::string dashboardID, bool followRange,
                             QWidget* parent)
    : QWidget(parent),
      model_(model),
      dashboardID_(std::move(dashboardID)),
      content_(new QWidget(this)),
      heading_(new Heading({}, dashboardHint(model.workspace()))),
      addWidget_(new QPushButton(QStringLiteral("Add Widget\u2026"))),
      follow_(new ToggleSwitch(QStringLiteral("Follow the toolbar\u2019s range"))),
      error_(note({}, Tide::negative, this, Tide::TextStyle::callout)),
      empty_(note(emptyDashboardNote, Tide::muted, this)),
      grid_(new QGridLayout) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(content_);
  auto* layout = new QVBoxLayout(content_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(heading_, 1);
  addWidget_->setObjectName(QStringLiteral("addWidgetButton"));
  Tide::keepIcon(addWidget_, QStringLiteral("plus"), Tide::ink);
  top->addWidget(addWidget_, 0, Qt::AlignTop);
  layout->addLayout(top);
  follow_->setChecked(followRange);
  layout->addWidget(follow_, 0, Qt::AlignLeft);
  error_->hide();
  layout->addWidget(error_);
  layout->addWidget(empty_);
  grid_->setHorizontalSpacing(spacing);
  grid_->setVerticalSpacing(spacing);
  for (int column = 0; column < columns; ++column) {
    grid_->setColumnStretch(column, 1);
    grid_->setColumnMinimumWidth(column, 10);
  }
  layout->addLayout(grid_);

  connect(addWidget_, &QPushButton::clicked, this, &DashboardView::openAddWidget);
  connect(&model_, &AppModel::workspaceChanged, this, &DashboardView::redraw);
  connect(&model_, &AppModel::pointsChanged, this, &DashboardView::redraw);
  connect(&model_, &AppModel::ratesChanged, this, &DashboardView::redraw);
  // Only a dashboard that follows the range has anything to redraw when it changes.
  connect(&model_, &AppModel::rangeChanged, this, [this] {
    if (following()) redraw();
  });
  connect(follow_, &QCheckBox::toggled, this, [this](bool on) {
    redraw();
    emit followingChanged(on);
  });
  redraw();
}

QCheckBox* DashboardView::followSwitch() const {
  return follow_;
}

bool DashboardView::following() const {
  return follow_->isChecked();
}

std::pair<int, int> DashboardView::cell(std::size_t index) const {
  return {int(index) / columns, int(index) % columns};
}

QString DashboardView::error() const {
  return error_->isHidden() ? QString() : error_->text();
}

QList<QAction*> DashboardView::cardActions(std::size_t index) const {
  const CardCommands& c = commands_.at(index);
  return {c.edit, c.left, c.right, c.up, c.down, c.remove};
}

QToolButton* DashboardView::cardMenuButton(std::size_t index) const {
  return commands_.at(index).menuButton;
}

QString dashboardHint(const Workspace& workspace) {
  const std::vector<Site> sites = activeSites(workspace);
  if (sites.empty()) {
    return QStringLiteral("Add widgets with Add Widget\u2026, or ask your agent to add them.");
  }
  return QStringLiteral(
             "Add widgets with Add Widget\u2026, or ask your agent, for example \u201cadd a "
             "chart of %1 visitors\u201d.")
      .arg(QString::fromStdString(sites.front().name));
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
  heading_->setSubtitle(dashboardHint(model_.workspace()));
  empty_->setVisible(found->widgets.empty());
  std::optional<Period> range;
  QString rangeText;
  if (following()) {
    range = model_.shownPeriod();
    rangeText = model_.rangeChoice().custom
                    ? periodText(*range, DayKey::today(model_.store().clock()))
                    : daysText(range->length());
  }
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const Widget& widget = found->widgets[i];
    cards_[i]->setTitle(QString::fromStdString(widget.title));
    cards_[i]->setSubtitle(range ? rangeText : daysText(widget.days));
    commands_[i].menuButton->setAccessibleName(
        QStringLiteral("Actions for %1").arg(QString::fromStdString(widget.title)));
    bodies_[i]->draw(model_, widget, range);
  }
  updateCommands();
  // Each card's actions button, made after its body, comes before it, where it stands.
  orderTabsAsLaidOut(*this);
}

void DashboardView::rebuildCards(const Dashboard& dashboard) {
  for (Card* card : cards_) delete card;
  cards_.clear();
  bodies_.clear();
  commands_.clear();
  for (std::size_t i = 0; i < dashboard.widgets.size(); ++i) {
    const Widget& widget = dashboard.widgets[i];
    WidgetBody* body = makeWidgetBody(widget.kind);
    connect(body, &WidgetBody::siteOpened, this, &DashboardView::siteOpened);
    auto* card = new Card(QString::fromStdString(widget.title), daysText(widget.days), body);
    commands_.push_back(addCommands(*card, widget.id));
    const auto [row, column] = cell(i);
    grid_->addWidget(card, row, column, Qt::AlignVCenter);
    cards_.push_back(card);
    bodies_.push_back(body);
  }
}

DashboardView::CardCommands DashboardView::addCommands(Card& card, const std::string& widgetID) {
  CardCommands c{
      .menuButton = new QToolButton,
      .edit = command(&card, QStringLiteral("Edit\u2026"), "editWidget"),
      .left = command(&card, QStringLiteral("Move Left"), "moveWidgetLeft"),
      .right = command(&card, QStringLiteral("Move Right"), "moveWidgetRight"),
      .up = command(&card, QStringLiteral("Move Up"), "moveWidgetUp"),
      .down = command(&card, QStringLiteral("Move Down"), "moveWidgetDown"),
      .remove = command(&card, QStringLiteral("Remove\u2026"), "removeWidget"),
  };
  connect(c.edit, &QAction::triggered, this, [this, widgetID] {
    if (const auto index = indexOf(widgetID)) openEditWidget(*index);
  });
  connect(c.left, &QAction::triggered, this, [this, widgetID] { move(widgetID, -1); });
  connect(c.right, &QAction::triggered, this, [this, widgetID] { move(widgetID, 1); });
  connect(c.up, &QAction::triggered, this, [this, widgetID] { move(widgetID, -columns); });
  connect(c.down, &QAction::triggered, this, [this, widgetID] { move(widgetID, columns); });
  connect(c.remove, &QAction::triggered, this, [this, widgetID] { remove(widgetID); });

  auto* menu = new QMenu(&card);
  menu->addAction(c.edit);
  menu->addSeparator();
  menu->addActions({c.left, c.right, c.up, c.down});
  menu->addSeparator();
  menu->addAction(c.remove);
  // Opened by hand rather than as the button's own menu, which would draw an arrow beside it.
  QToolButton* button = c.menuButton;
  connect(button, &QToolButton::clicked, menu,
          [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setToolTip(QStringLiteral("Edit, move or remove this widget"));
  Tide::keepIcon(c.menuButton, QStringLiteral("ellipsis"), Tide::muted);
  card.setAccessory(c.menuButton);
  // The same commands on a right click on the card.
  card.setContextMenuPolicy(Qt::ActionsContextMenu);
  card.addActions(menu->actions());
  return c;
}

void DashboardView::updateCommands() {
  const std::size_t count = cards_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [row, column] = cell(i);
    const CardCommands& c = commands_[i];
    c.left->setEnabled(column > 0);
    c.right->setEnabled(column < columns - 1 && i + 1 < count);
    c.up->setEnabled(row > 0);
    c.down->setEnabled(i + columns < count);
  }
}

std::optional<std::size_t> DashboardView::indexOf(const std::string& widgetID) const {
  if (!shown_) return std::nullopt;
  const auto& widgets = shown_->widgets;
  const auto found = std::find_if(widgets.begin(), widgets.end(),
                                  [&](const Widget& w) { return w.id == widgetID; });
  if (found == widgets.end()) return std::nullopt;
  return std::size_t(found - widgets.begin());
}

WidgetForm* DashboardView::openAddWidget() {
  auto* form = new WidgetForm(model_, dashboardID_, std::nullopt, this);
  form->open();
  return form;
}

WidgetForm* DashboardView::openEditWidget(std::size_t index) {
  if (!shown_ || index >= shown_->widgets.size()) return nullptr;
  auto* form = new WidgetForm(model_, dashboardID_, shown_->widgets[index], this);
  form->open();
  return form;
}

void DashboardView::move(const std::string& widgetID, int step) {
  const auto index = indexOf(widgetID);
  if (!index || (step < 0 && *index < std::size_t(-step))) return;
  const std::size_t place = *index + std::size_t(std::ptrdiff_t(step));
  model_.change(
      [dashboard = dashboardID_, widgetID, place](const ChangeRecorder& recorder) {
        moveWidget(recorder, dashboard, widgetID, place);
      },
      [view = QPointer<DashboardView>(this)](const std::string& error) {
        if (view) view->showOutcome(error);
      });
}

void DashboardView::remove(const std::string& widgetID) {
  const auto index = indexOf(widgetID);
  if (!index) return;
  const QString title = QString::fromStdString(shown_->widgets[*index].title);
  askToConfirm(this, QStringLiteral("Remove Widget"),
               QStringLiteral("Remove \u201c%1\u201d from \u201c%2\u201d?")
                   .arg(title, QString::fromStdString(shown_->name)),
               QStringLiteral("Remove"), [view = QPointer<DashboardView>(this), widgetID] {
                 if (!view) return;
                 view->model_.change(
                     [dashboard = view->dashboardID_, widgetID](const ChangeRecorder& recorder) {
                       removeWidget(recorder, dashboard, widgetID);
                     },
                     [view](const std::string& error) {
                       if (view) view->showOutcome(error);
                     });
               });
}

void DashboardView::showOutcome(const std::string& error) {
  error_->setText(fromUtf8(error));
  error_->setVisible(!error.empty());
}

}  // namespace quillmar

#include "app/window/content_view.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/model/app_model.h"
#include "app/screens/agent_connection.h"
#include "app/screens/agents_view.h"
#include "app/screens/app_store_view.h"
#include "app/screens/dashboard_view.h"
#include "app/screens/first_run_steps.h"
#include "app/screens/overview_view.h"
#include "app/screens/site_view.h"
#include "app/screens/sources_view.h"
#include "app/window/range_picker.h"
#include "app/window/read_problem_banner.h"
#include "app/window/sidebar.h"
#include "app/window/site_actions.h"
#include "ui/theme/control_style.h"
#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/widgets/menu_button.h"
#include "ui/widgets/segmented_control.h"

namespace quillmar {
namespace {

// Between the sidebar and the detail column: a hairline in the theme's line colour, no grip.
class Seam : public QSplitterHandle {
 public:
  using QSplitterHandle::QSplitterHandle;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Tide::line.resolve(palette()));
  }
};

class SeamSplitter : public QSplitter {
 public:
  using QSplitter::QSplitter;

 protected:
  QSplitterHandle* createHandle() override { return new Seam(orientation(), this); }
};

// The detail column: toolbar and screen on the theme's surface colour.
class Surface : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Tide::surface.resolve(palette()));
  }
};

}  // namespace

ContentView::ContentView(AppModel& model, QString agentExecutable, QWidget* parent)
    : QWidget(parent),
      model_(model),
      agentExecutable_(agentExecutable.isEmpty() ? quillmar::agentExecutable()
                                                 : std::move(agentExecutable)),
      sidebar_(new Sidebar(model)),
      siteActions_(new SiteActions(model, this)) {
  auto* split = new SeamSplitter(Qt::Horizontal, this);
  split->setHandleWidth(1);
  split_ = split;
  split->setChildrenCollapsible(false);
  split->addWidget(sidebar_);

  auto* detail = new Surface;
  auto* detailLayout = new QVBoxLayout(detail);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->setSpacing(0);
  detailLayout->addWidget(makeToolbar());
  banner_ = new ReadProblemBanner(model_, detail);
  detailLayout->addWidget(banner_);
  scroll_ = new QScrollArea(detail);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  // Not a Tab stop of its own: focus on the frame itself shows nothing; its screens' controls
  // take the focus, and the area scrolls to them.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->viewport()->setAutoFillBackground(false);
  detailLayout->addWidget(scroll_, 1);
  split->addWidget(detail);
  split->setStretchFactor(1, 1);
  split->setSizes({sidebar_->sizeHint().width(), 1000});

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);

  connect(sidebar_, &Sidebar::picked, this, &ContentView::select);
  // After the sidebar's own rebuild: a renamed site or dashboard renames its screen.
  connect(&model_, &AppModel::workspaceChanged, this, &ContentView::nameScreen);
  connectSiteActions();
  sidebar_->highlight(selection_);
  showScreen();
}

void ContentView::connectSiteActions() {
  siteActions_->attachTo(*sidebar_);
  // Queued: a step's button belongs to the screen that selecting replaces.
  connect(siteActions_, &SiteActions::openRequested, this, &ContentView::select,
          Qt::QueuedConnection);
  // A site archived or removed from its own screen leaves nothing to show there.
  connect(siteActions_, &SiteActions::siteLeft, this, [this](const QString& siteID) {
    if (selection_ == SidebarItem::site(siteID.toStdString())) select(SidebarItem::overview());
  });
}

QWidget* ContentView::makeToolbar() {
  auto* bar = new QWidget;
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(12);
  layout->addStretch(1);

  // The "Range" switch: three segments of days and "Custom…" in one frame, exactly one of
  // them on.
  auto* segments = new SegmentedControl(QStringLiteral("Range"), bar);
  for (int days : rangeDays) segments->addSegment(QStringLiteral("%1 days").arg(days), days);
  segments->addSegment(QStringLiteral("Custom\u2026"), customSegment);
  range_ = &segments->group();
  rangeSwitch_ = segments;
  // Hidden on the screens it does not change, keeping its place so the toolbar stays still.
  QSizePolicy kept = segments->sizePolicy();
  kept.setRetainSizeWhenHidden(true);
  segments->setSizePolicy(kept);
  connect(range_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == customSegment) {
      // Queued: an arrow key that lands on the segment moves the focus onto it after the
      // click, and the picker must open after that to keep the focus.
      QMetaObject::invokeMethod(this, &ContentView::openRangePicker, Qt::QueuedConnection);
    } else {
      model_.setRange(id);
    }
  });
  connect(&model_, &AppModel::rangeChanged, this, &ContentView::showRange);
  showRange();
  comparison_ = makeComparisonButton(bar);

  auto* refresh = new QToolButton(bar);
  refresh->setText(QStringLiteral("Refresh"));
  Tide::keepIcon(refresh, QStringLiteral("rotate-cw"), Tide::ink);
  refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  refresh->setAutoRaise(true);
  connect(refresh, &QToolButton::clicked, &model_, [this] { model_.refresh(); });
  auto showRefreshing = [this, refresh] { refresh->setEnabled(!model_.refreshing()); };
  connect(&model_, &AppModel::refreshingChanged, refresh, showRefreshing);
  showRefreshing();
  refresh_ = refresh;
  // The button stands as tall as the switch beside it, as every control of the theme does.
  refresh->setFixedHeight(Tide::controlHeight);
  layout->addWidget(segments);
  layout->addWidget(comparison_);
  layout->addWidget(refresh);
  return bar;
}

QToolButton* ContentView::makeComparisonButton(QWidget* bar) {
  struct Item {
    Comparison comparison;
    QString name;   // in the menu
    QString shown;  // on the button
  };
  const Item items[] = {
      {Comparison::previous, QStringLiteral("Previous period"),
       QStringLiteral("vs previous period")},
      {Comparison::previousWeekdays, QStringLiteral("Previous period, same weekdays"),
       QStringLiteral("vs same weekdays before")},
      {Comparison::year, QStringLiteral("Last year"), QStringLiteral("vs last year")},
      {Comparison::none, QStringLiteral("None"), QStringLiteral("No comparison")},
  };
  auto* button = new MenuButton(bar);
  button->setAccessibleName(QStringLiteral("Compare with"));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setFixedHeight(Tide::controlHeight);
  // Hidden with the range switch, keeping its place as the switch does.
  QSizePolicy kept = button->sizePolicy();
  kept.setRetainSizeWhenHidden(true);
  button->setSizePolicy(kept);
  auto* menu = new QMenu(button);
  menu->setAccessibleName(QStringLiteral("Compare with"));
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  for (const Item& item : items) {
    QAction* action = menu->addAction(item.name);
    action->setCheckable(true);
    group->addAction(action);
    const Comparison comparison = item.comparison;
    connect(action, &QAction::triggered, &model_,
            [this, comparison] { model_.setComparison(comparison); });
    comparisons_.emplace_back(comparison, action);
  }
  button->setMenu(menu);
  auto showComparison = [this, button, items] {
    for (const Item& item : items) {
      if (item.comparison != model_.rangeChoice().comparison) continue;
      button->setText(item.shown);
      button->setAccessibleDescription(item.name);
      comparisonAction(item.comparison)->setChecked(true);
    }
  };
  connect(&model_, &AppModel::rangeChanged, button, showComparison);
  showComparison();
  return button;
}

QAction* ContentView::comparisonAction(Comparison comparison) const {
  for (const auto& [each, action] : comparisons_) {
    if (each == comparison) return action;
  }
  return nullptr;
}

void ContentView::showRange() {
  const int id = model_.rangeChoice().custom ? customSegment : model_.range();
  if (QAbstractButton* segment = range_->button(id)) {
    segment->setChecked(true);
  } else if (QAbstractButton* on = range_->checkedButton()) {
    // A range the switch has no segment for: none is on.
    range_->setExclusive(false);
    on->setChecked(false);
    range_->setExclusive(true);
  }
}

QAbstractButton* ContentView::customRangeButton() const {
  return range_->button(customSegment);
}

RangePicker* ContentView::rangePicker() const {
  return picker_;
}

void ContentView::openRangePicker() {
  // Until a period is picked, the switch shows the range still in force.
  showRange();
  if (picker_) picker_->close();
  auto* picker = new RangePicker(model_.shownPeriod(), DayKey::today(model_.store().clock()), this);
  picker->setAttribute(Qt::WA_DeleteOnClose);
  connect(picker, &RangePicker::picked, &model_, &AppModel::setCustomPeriod);
  picker_ = picker;
  QAbstractButton* custom = customRangeButton();
  picker->adjustSize();
  QPoint at = custom->mapToGlobal(QPoint(custom->width() - picker->width(), custom->height() + 4));
  picker->move(at);
  picker->show();
  picker->firstDay().setFocus();
}

QAbstractButton* ContentView::rangeButton(int days) const {
  return days == customSegment ? nullptr : range_->button(days);
}

void ContentView::select(const SidebarItem& item) {
  if (selection_ == item) return;
  selection_ = item;
  sidebar_->highlight(selection_);
  showScreen();
  emit selectionChanged();
}

void ContentView::showForm(const QString& title) {
  auto* form = screen_ ? screen_->findChild<QWidget*>(QStringLiteral("form:") + title) : nullptr;
  if (!form) return;
  if (auto* field = form->findChild<QLineEdit*>()) field->setFocus(Qt::OtherFocusReason);
  // Once the new screen is laid out, so that the form's place is known.
  QTimer::singleShot(0, form, [this, form] { scroll_->ensureWidgetVisible(form); });
}

void ContentView::setComparePrevious(bool on) {
  if (on == comparePrevious_) return;
  comparePrevious_ = on;
  if (auto* site = qobject_cast<SiteView*>(screen_)) site->setComparing(on);
  if (auto* overview = qobject_cast<OverviewView*>(screen_)) overview->setComparing(on);
  if (auto* apps = qobject_cast<AppStoreView*>(screen_)) apps->setComparing(on);
  emit comparePreviousChanged(on);
}

void ContentView::setFollowingDashboards(std::set<std::string> ids) {
  if (ids == following_) return;
  following_ = std::move(ids);
  if (auto* dashboard = qobject_cast<DashboardView*>(screen_))
    dashboard->followSwitch()->setChecked(following_.contains(dashboard->dashboardID()));
  emit followingDashboardsChanged();
}

QWidget* ContentView::makeScreen(const SidebarItem& item) {
  switch (item.kind) {
    case SidebarItem::Kind::overview: {
      auto* overview = new OverviewView(model_, comparePrevious_);
      connect(overview, &OverviewView::comparingChanged, this, &ContentView::setComparePrevious);
      // Queued: selecting replaces the overview, which must not go while it is emitting.
      connect(
          overview, &OverviewView::opened, this,
          [this](SubjectKind kind, const QString& subject) {
            select(kind == SubjectKind::site ? SidebarItem::site(subject.toStdString())
                                             : SidebarItem::apps());
          },
          Qt::QueuedConnection);
      overview->addSetup(siteActions_->makeFirstRunSteps(), siteActions_->makeAddButtons());
      return overview;
    }
    case SidebarItem::Kind::agents: return new AgentsView(model_, agentExecutable_);
    case SidebarItem::Kind::sources: return new SourcesView(model_);
    case SidebarItem::Kind::apps: {
      auto* apps = new AppStoreView(model_, comparePrevious_);
      connect(apps, &AppStoreView::comparingChanged, this, &ContentView::setComparePrevious);
      // Queued, as for the overview: selecting replaces the screen.
      connect(
          apps, &AppStoreView::keyFormRequested, this,
          [this](const QString& form) {
            select(SidebarItem::sources());
            showForm(form);
          },
          Qt::QueuedConnection);
      return apps;
    }
    case SidebarItem::Kind::dashboard: {
      auto* dashboard = new DashboardView(model_, item.id, following_.contains(item.id));
      connect(dashboard, &DashboardView::followingChanged, this, [this, id = item.id](bool on) {
        std::set<std::string> ids = following_;
        if (on) {
          ids.insert(id);
        } else {
          ids.erase(id);
        }
        setFollowingDashboards(std::move(ids));
      });
      // Queued, as for the overview: selecting replaces the dashboard.
      connect(
          dashboard, &DashboardView::siteOpened, this,
          [this](const QString& site) { select(SidebarItem::site(site.toStdString())); },
          Qt::QueuedConnection);
      return dashboard;
    }
    case SidebarItem::Kind::site: {
      // Moving from site to site keeps the chosen metric; from elsewhere it starts at visitors.
      const auto* previous = qobject_cast<const SiteView*>(screen_);
      auto* site = new SiteView(model_, item.id, previous ? previous->metric() : Metric::users,
                                comparePrevious_);
      connect(site, &SiteView::comparingChanged, this, &ContentView::setComparePrevious);
      // Queued, as for the overview: selecting replaces the screen.
      connect(
          site, &SiteView::overviewRequested, this, [this] { select(SidebarItem::overview()); },
          Qt::QueuedConnection);
      connect(site->siteMenu(), &QMenu::aboutToShow, this, [this, site] {
        site->siteMenu()->clear();
        siteActions_->addSiteCommands(*site->siteMenu(), site->siteID());
      });
      return site;
    }
  }
  // Not reached: every kind of item has its screen.
  return new QWidget;
}

void ContentView::nameScreen() {
  // The text of the sidebar row: what the screen's exports are named after.
  const int row = sidebar_->rowOf(selection_.value_or(SidebarItem::overview()));
  screen_->setWindowTitle(row >= 0 ? sidebar_->item(row)->text() : QString());
}

void ContentView::showScreen() {
  const SidebarItem shown = selection_.value_or(SidebarItem::overview());
  // The range and its comparison move the Overview, site and App Store screens, and a dashboard
  // that follows the toolbar's range; Agents, Sources & keys and Settings have no days at all.
  const bool dated =
      shown.kind == SidebarItem::Kind::overview || shown.kind == SidebarItem::Kind::site ||
      shown.kind == SidebarItem::Kind::apps || shown.kind == SidebarItem::Kind::dashboard;
  rangeSwitch_->setVisible(dated);
  comparison_->setVisible(dated);
  screen_ = makeScreen(shown);
  nameScreen();
  // The screen, inset on every side, at the top of the scroll area.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(screenInset, screenInset, screenInset, screenInset);
  layout->addWidget(screen_);
  layout->addStretch(1);
  scroll_->setWidget(page);  // deletes the page before
  page->setAutoFillBackground(false);
}

}  // namespace quillmar

#include "app/window/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/screens/settings_view.h"
#include "app/screens/table_row_button.h"
#include "app/updates/check_for_updates_action.h"
#include "app/window/change_notifications.h"
#include "app/window/content_view.h"
#include "app/window/dashboard_actions.h"
#include "app/window/desktop_notifier.h"
#include "app/window/keyboard_shortcuts_window.h"
#include "app/window/review_notifications.h"
#include "app/window/sidebar.h"
#include "app/window/sign_in_lapse_notice.h"
#include "app/window/site_actions.h"
#include "ui/charts/dated_chart.h"
#include "ui/export/csv_export.h"
#include "ui/theme/desktop_color_scheme.h"
#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/widgets/return_presses_buttons.h"

namespace quillmar {

MainWindow::MainWindow(Options options, QObject* parent)
    : QObject(parent),
      model_(new AppModel(std::move(options.store), options.services, std::move(options.refresh),
                          options.timing, this)),
      updater_(Updater::fromSettings(options.buildSettings, QUILLMAR_VERSION,
                                     options.services.session(), this)),
      mainWindow_(std::make_unique<QMainWindow>()),
      // A dialog, not a plain window: screen readers announce it as one, and Escape closes it.
      settingsWindow_(std::make_unique<QDialog>()),
      settings_(std::move(options.settingsFile)),
      appearance_(settings_.appearance()),
      startOnShow_(options.startOnShow) {
  // The folder is read while the screens are built; the first reload after the window shows
  // then finds it read.
  if (startOnShow_) model_->prefetch();
  // The remembered choice, before any window is laid out: the controls' sizes follow the theme.
  applyAppearance();
  mainWindow_->setWindowTitle(QStringLiteral("Quillmar"));
  // The range and comparison of the last run, before the screens read them.
  model_->setRangeChoice(settings_.rangeChoice(DayKey::today(model_->store().clock())));
  connect(model_, &AppModel::rangeChanged, this,
          [this] { settings_.setRangeChoice(model_->rangeChoice()); });
  contentView_ = new ContentView(*model_, options.agentExecutable);
  contentView_->setComparePrevious(settings_.comparePrevious());
  contentView_->setFollowingDashboards(settings_.followingDashboards());
  connect(contentView_, &ContentView::followingDashboardsChanged, this,
          [this] { settings_.setFollowingDashboards(contentView_->followingDashboards()); });
  connect(contentView_, &ContentView::comparePreviousChanged, this,
          [this](bool on) { settings_.setComparePrevious(on); });

  notifier_ =
      new DesktopNotifier(options.notificationBus.isEmpty()
                              ? QDBusConnection::sessionBus()
                              : QDBusConnection::connectToBus(
                                    options.notificationBus,
                                    QStringLiteral("notifications ") + options.notificationBus),
                          this);
  connect(notifier_, &DesktopNotifier::activated, this, &MainWindow::open);
  const auto notify = [notifier = notifier_](const QString& summary, const QString& body,
                                             const QString& target) {
    notifier->notify(summary, body, target);
  };
  new ChangeNotifications(*model_, settings_, notify, this);
  new SignInLapseNotice(*model_, settings_, notify, this);
  new ReviewNotifications(*model_, notify, this);
  // The content is at least 900 x 600; the window adds its menu bar to that.
  contentView_->setMinimumSize(minimumContentSize);
  mainWindow_->resize(1100, 720);
  mainWindow_->setCentralWidget(contentView_);
  mainWindow_->installEventFilter(this);
  letReturnPressButtons(*mainWindow_);

  settingsWindow_->setWindowTitle(QStringLiteral("Quillmar Settings"));
  auto* settingsLayout = new QVBoxLayout(settingsWindow_.get());
  settingsLayout->setContentsMargins(0, 0, 0, 0);
  auto* settingsView = new SettingsView(*model_);
  settingsLayout->addWidget(settingsView);
  connect(settingsView, &SettingsView::sourcesRequested, this, [this] {
    contentView_->select(SidebarItem::sources());
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
  });
  settingsWindow_->setFixedSize(settingsWindow_->sizeHint());

  buildMenus();
  restoreWindow();
  if (options.followDesktopAppearance) {
    colorScheme_ = new DesktopColorScheme(this);
    connect(colorScheme_, &DesktopColorScheme::preferenceChanged, this, [this] {
      if (appearance_ == AppearanceChoice::system) applyAppearance();
    });
  }
  connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::rememberWindow);
}

// The windows go first: their views hold references to the model.
MainWindow::~MainWindow() {
  rememberWindow();
  keyboardShortcutsWindow_.reset();
  settingsWindow_.reset();
  mainWindow_.reset();
}

void MainWindow::buildMenus() {
  QMenuBar* bar = mainWindow_->menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  refreshNow_ = file->addAction(QStringLiteral("Refresh Now"));
  Tide::keepIcon(refreshNow_, mainWindow_.get(), QStringLiteral("refresh-cw"), Tide::ink);
  refreshNow_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // Does nothing while a refresh runs: the model refuses a second one.
  connect(refreshNow_, &QAction::triggered, model_, [this] { model_->refresh(); });
  file->addSeparator();
  dashboardActions_ = new DashboardActions(*model_, *contentView_, mainWindow_.get());
  dashboardActions_->addTo(*file);
  file->addSeparator();
  addSetupCommands(*file);
  file->addSeparator();
  // Every chart, table and bar list of the screen shown (a dashboard's widgets) in one file.
  QAction* exportScreen = file->addAction(QStringLiteral("Export Screen as CSV\u2026"));
  connect(exportScreen, &QAction::triggered, this, [this] {
    const QString title = contentView_->screen()->windowTitle();
    exportScreenCsv(*contentView_->screen(), title.isEmpty() ? QStringLiteral("Quillmar") : title,
                    mainWindow_.get());
  });
  file->addSeparator();
  QAction* settings = file->addAction(QStringLiteral("Settings\u2026"));
  // Ctrl+, on every desktop: the platform's Preferences keys are empty on most of them.
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  settings->setMenuRole(QAction::PreferencesRole);
  connect(settings, &QAction::triggered, this, [this] {
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
  });
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("Quit"));
  quit->setShortcut(QKeySequence::Quit);
  quit->setMenuRole(QAction::QuitRole);
  connect(quit, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);

  buildViewMenu(*bar->addMenu(QStringLiteral("&View")));

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  keyboardShortcuts_ = help->addAction(QStringLiteral("Keyboard Shortcuts"));
  connect(keyboardShortcuts_, &QAction::triggered, this, [this] {
    if (!keyboardShortcutsWindow_) {
      QList<QAction*> commands{refreshNow_};
      commands += ranges_->actions();
      commands << previousRow_ << nextRow_;
      for (QAction* action : mainWindow_->menuBar()->actions()) {
        for (QAction* command : action->menu()->actions()) {
          if (!commands.contains(command)) commands << command;
        }
      }
      keyboardShortcutsWindow_ = std::make_unique<KeyboardShortcutsWindow>(
          commands, DatedChart::keyHelp() + TableRowButton::keyHelp());
    }
    keyboardShortcutsWindow_->show();
    keyboardShortcutsWindow_->raise();
    keyboardShortcutsWindow_->activateWindow();
  });
  help->addSeparator();
  QAction* about = help->addAction(QStringLiteral("About Quillmar"));
  about->setMenuRole(QAction::AboutRole);
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(mainWindow_.get(), QStringLiteral("About Quillmar"),
                       QStringLiteral("Quillmar %1\nDaily numbers of your sites and apps.")
                           .arg(QStringLiteral(QUILLMAR_VERSION)));
  });
  if (updater_) {
    checkForUpdates_ = new CheckForUpdatesAction(*updater_, mainWindow_.get());
    help->addAction(checkForUpdates_);
  }
}

void MainWindow::addSetupCommands(QMenu& file) {
  file.addAction(contentView_->siteActions().addSitesAction());
  file.addAction(contentView_->siteActions().addAppAction());
}

void MainWindow::buildViewMenu(QMenu& view) {
  // The range switch's three segments, on Ctrl+1, Ctrl+2 and Ctrl+3.
  ranges_ = new QActionGroup(this);
  ranges_->setExclusive(true);
  int key = Qt::Key_1;
  for (int days : ContentView::rangeDays) {
    QAction* range = view.addAction(QStringLiteral("Last %1 Days").arg(days));
    range->setCheckable(true);
    range->setData(days);
    range->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(key++)));
    ranges_->addAction(range);
    connect(range, &QAction::triggered, model_, [this, days] { model_->setRange(days); });
  }
  auto showRange = [this] {
    for (QAction* range : ranges_->actions()) {
      range->setChecked(!model_->rangeChoice().custom && range->data().toInt() == model_->range());
    }
  };
  connect(model_, &AppModel::rangeChanged, this, showRange);
  showRange();
  // The switch's "Custom…" segment, and the toolbar's comparison menu, the same items.
  customRange_ = view.addAction(QStringLiteral("Custom Range\u2026"));
  customRange_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_4));
  connect(customRange_, &QAction::triggered, this, [this] { contentView_->openRangePicker(); });
  QMenu* compare = view.addMenu(QStringLiteral("Compare With"));
  for (Comparison comparison :
       {Comparison::previous, Comparison::previousWeekdays, Comparison::year, Comparison::none}) {
    compare->addAction(contentView_->comparisonAction(comparison));
  }

  view.addSeparator();
  previousRow_ = view.addAction(QStringLiteral("Previous Sidebar Row"));
  previousRow_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  connect(previousRow_, &QAction::triggered, this, [this] { stepSidebar(-1); });
  nextRow_ = view.addAction(QStringLiteral("Next Sidebar Row"));
  nextRow_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  connect(nextRow_, &QAction::triggered, this, [this] { stepSidebar(1); });

  view.addSeparator();
  QMenu* appearance = view.addMenu(QStringLiteral("Appearance"));
  appearances_ = new QActionGroup(this);
  appearances_->setExclusive(true);
  for (AppearanceChoice choice :
       {AppearanceChoice::system, AppearanceChoice::light, AppearanceChoice::dark}) {
    QAction* action = appearance->addAction(appearanceChoiceText(choice));
    action->setCheckable(true);
    action->setChecked(choice == appearance_);
    action->setData(int(choice));
    appearances_->addAction(action);
    connect(action, &QAction::triggered, this, [this, choice] { setAppearance(choice); });
  }
}

QAction* MainWindow::rangeAction(int days) const {
  for (QAction* range : ranges_->actions()) {
    if (range->data().toInt() == days) return range;
  }
  return nullptr;
}

QAction* MainWindow::appearanceAction(AppearanceChoice choice) const {
  for (QAction* action : appearances_->actions()) {
    if (action->data().toInt() == int(choice)) return action;
  }
  return nullptr;
}

void MainWindow::stepSidebar(int step) {
  if (const std::optional<SidebarItem> item =
          contentView_->sidebar().neighbour(contentView_->selection(), step)) {
    contentView_->select(*item);
  }
}

void MainWindow::setAppearance(AppearanceChoice choice) {
  appearance_ = choice;
  appearanceAction(choice)->setChecked(true);
  settings_.setAppearance(choice);
  applyAppearance();
}

void MainWindow::applyAppearance() {
  Tide::applyAppearance(appearance_,
                        colorScheme_ ? colorScheme_->preference() : std::optional<Appearance>());
}

void MainWindow::restoreWindow() {
  const QByteArray geometry = settings_.geometry();
  if (!geometry.isEmpty()) mainWindow_->restoreGeometry(geometry);
  if (const std::optional<int> width = settings_.sidebarWidth()) {
    QSplitter& split = contentView_->splitter();
    split.setSizes({*width, std::max(1, mainWindow_->width() - *width)});
  }
}

// Only what the user has seen: a window never shown keeps what was remembered before.
void MainWindow::rememberWindow() {
  if (!mainWindow_ || !mainWindow_->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  settings_.setGeometry(mainWindow_->saveGeometry());
  const QList<int> sizes = contentView_->splitter().sizes();
  if (!sizes.isEmpty() && sizes.front() > 0) settings_.setSidebarWidth(sizes.front());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainWindow_.get() && event->type() == QEvent::Close) rememberWindow();
  // The desktop's theme changed: with System, the theme's palette follows its light or dark.
  if (watched == mainWindow_.get() && event->type() == QEvent::ThemeChange &&
      appearance_ == AppearanceChoice::system) {
    QTimer::singleShot(0, this, &MainWindow::applyAppearance);
  }
  if (watched == mainWindow_.get() && event->type() == QEvent::Show && startOnShow_ &&
      !model_->started()) {
    // After the window is on screen, so the first read does not delay it.
    QTimer::singleShot(0, model_, &AppModel::start);
  }
  return QObject::eventFilter(watched, event);
}

void MainWindow::show() {
  mainWindow_->show();
}

bool MainWindow::busy() const {
  return model_->busy() || (updater_ && !updater_->canCheckForUpdates());
}

void MainWindow::open(const QString& target) {
  const std::string id =
      target.startsWith(QStringLiteral("site:")) ? target.mid(5).toStdString() : std::string();
  contentView_->select(target == QLatin1String(SignInLapseNotice::target) ? SidebarItem::sources()
                       : id.empty()                                       ? SidebarItem::apps()
                                                                          : SidebarItem::site(id));
  mainWindow_->show();
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

}  // namespace quillmar

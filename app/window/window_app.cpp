#include "app/window/window_app.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "app/screens/content_view.h"
#include "app/screens/settings_view.h"
#include "app/updates/check_for_updates_action.h"

namespace quillmar {

WindowApp::WindowApp(Options options, QObject* parent)
    : QObject(parent),
      model_(
          new AppModel(std::move(options.store), std::move(options.refresh), options.timing, this)),
      updates_(new AppUpdates(options.buildSettings, QUILLMAR_VERSION,
                              options.session ? *options.session : HttpSession::shared(), this)),
      mainWindow_(std::make_unique<QMainWindow>()),
      settingsWindow_(std::make_unique<QWidget>()),
      startOnShow_(options.startOnShow) {
  mainWindow_->setWindowTitle(QStringLiteral("Quillmar"));
  contentView_ = new ContentView(*model_, options.agentExecutable);
  // The content is at least 900 x 600; the window adds its menu bar to that.
  contentView_->setMinimumSize(minimumContentSize);
  mainWindow_->resize(1100, 720);
  mainWindow_->setCentralWidget(contentView_);
  mainWindow_->installEventFilter(this);

  settingsWindow_->setWindowTitle(QStringLiteral("Quillmar Settings"));
  auto* settingsLayout = new QVBoxLayout(settingsWindow_.get());
  settingsLayout->setContentsMargins(0, 0, 0, 0);
  settingsLayout->addWidget(new SettingsView(*model_));
  settingsWindow_->setFixedSize(settingsWindow_->sizeHint());

  buildMenus();
}

// The windows go first: their views hold references to the model.
WindowApp::~WindowApp() {
  settingsWindow_.reset();
  mainWindow_.reset();
}

void WindowApp::buildMenus() {
  QMenuBar* bar = mainWindow_->menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  refreshNow_ = file->addAction(QStringLiteral("Refresh Now"));
  Tide::keepIcon(refreshNow_, mainWindow_.get(), QStringLiteral("refresh-cw"), Tide::ink);
  refreshNow_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // Does nothing while a refresh runs: the model refuses a second one.
  connect(refreshNow_, &QAction::triggered, model_, [this] { model_->refresh(); });
  file->addSeparator();
  QAction* settings = file->addAction(QStringLiteral("Settings\u2026"));
  settings->setShortcut(QKeySequence::Preferences);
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

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  QAction* about = help->addAction(QStringLiteral("About Quillmar"));
  about->setMenuRole(QAction::AboutRole);
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(mainWindow_.get(), QStringLiteral("About Quillmar"),
                       QStringLiteral("Quillmar %1\nDaily numbers of your sites and apps.")
                           .arg(QStringLiteral(QUILLMAR_VERSION)));
  });
  if (updates_->controller()) {
    checkForUpdates_ = new CheckForUpdatesAction(*updates_, mainWindow_.get());
    help->addAction(checkForUpdates_);
  }
}

bool WindowApp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainWindow_.get() && event->type() == QEvent::Show && startOnShow_ &&
      !model_->started()) {
    // After the window is on screen, so the first read does not delay it.
    QTimer::singleShot(0, model_, &AppModel::start);
  }
  return QObject::eventFilter(watched, event);
}

void WindowApp::show() {
  mainWindow_->show();
}

bool WindowApp::busy() const {
  const Updater* updater = updates_->controller();
  return model_->busy() || (updater && !updater->canCheckForUpdates());
}

}  // namespace quillmar

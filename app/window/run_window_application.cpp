#include "app/window/run_window_application.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

#include "ui/theme/tide_fonts.h"
#include "app/window/main_window.h"
#include "app/model/source_refresh.h"

namespace quillmar {

std::shared_ptr<WorkspaceStore> openWorkspaceOrExplain(const std::filesystem::path& folder,
                                                       QWidget* parent) {
  try {
    return std::make_shared<WorkspaceStore>(folder);
  } catch (const std::exception& error) {
    QMessageBox::critical(
        parent, QStringLiteral("Quillmar"),
        QStringLiteral("Could not open the workspace: ") + QString::fromUtf8(error.what()));
    return nullptr;
  }
}

int runWindowApplication(int& argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillmar"));
  QApplication::setApplicationVersion(QStringLiteral(QUILLMAR_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("app.quillmar.Quillmar"));
  // The installed icon theme's when there is one, else the copy built in.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("app.quillmar.Quillmar"),
                                               QIcon(QStringLiteral(":/quillmar/app.quillmar.Quillmar.svg"))));
  Tide::registerFonts();

  std::shared_ptr<WorkspaceStore> store = openWorkspaceOrExplain(WorkspaceStore::defaultFolder());
  if (!store) return 1;

  MainWindow mainWindow({.store = store,
                   .refresh = sourceRefresh(store),
                   .buildSettings = BuildSettings::embedded(),
                   .settingsFile = WindowSettings::defaultFile()});
  mainWindow.show();
  const int status = QApplication::exec();
  if (mainWindow.busy()) {
    // A refresh or check still running on its own thread must not meet the static destructors.
    // Every write it makes is atomic, so ending here loses nothing.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace quillmar

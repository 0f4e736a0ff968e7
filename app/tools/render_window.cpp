// Renders the main window of a workspace folder offscreen to a PNG, for the README and for
// looking at the window without a display:
//
//   render_window WORKSPACE OUT.png [WIDTH HEIGHT] [--dark]
//
// The window shows the folder as it is: no refresh runs and nothing is written.

#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>

#include <cstdio>
#include <string>

#include "AnalyticsUI/theme/tide_fonts.h"
#include "app/mac_app/analytics_mac_app.h"

namespace {

QPalette darkPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(24, 30, 33));
  palette.setColor(QPalette::WindowText, QColor(226, 238, 236));
  palette.setColor(QPalette::Base, QColor(17, 22, 25));
  palette.setColor(QPalette::Text, QColor(226, 238, 236));
  palette.setColor(QPalette::Button, QColor(34, 42, 46));
  palette.setColor(QPalette::ButtonText, QColor(226, 238, 236));
  return palette;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_window WORKSPACE OUT.png [WIDTH HEIGHT] [--dark]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  bool dark = false;
  std::vector<int> size;
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--dark") {
      dark = true;
    } else {
      size.push_back(std::atoi(argv[i]));
    }
  }
  if (dark) QApplication::setPalette(darkPalette());
  quillmar::Tide::registerFonts();

  try {
    auto store = std::make_shared<quillmar::WorkspaceStore>(argv[1]);
    quillmar::AnalyticsMacApp scene({.store = store,
                                     .refresh = [](int) { return quillmar::RefreshReport{}; },
                                     .startOnShow = false});
    scene.model().reload();
    QMainWindow& window = scene.mainWindow();
    window.resize(size.size() == 2 ? QSize(size[0], size[1]) : QSize(1100, 640));
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
      std::fprintf(stderr, "render_window: could not write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render_window: %s\n", error.what());
    return 1;
  }
  return 0;
}

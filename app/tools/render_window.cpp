// Renders a screen of a workspace folder offscreen to a PNG, for the README and for looking at
// the window without a display:
//
//   render_window WORKSPACE OUT.png [--screen SCREEN] [--size WIDTH HEIGHT] [--dark] [--compare]
//                 [--scroll-end]
//
// SCREEN is overview (the default), apps, agents, sources, dashboard:ID, site:ID, or settings
// for the settings window. --compare shows the compared period on the charts that can (site,
// Overview, App Store). --scroll-end shows the end of a screen taller than the window.
// The window shows the folder as it is: no refresh runs and nothing is written.

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QThread>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/change_findings.h"
#include "app/screens/sources_view.h"
#include "app/window/content_view.h"
#include "app/window/main_window.h"
#include "ui/theme/appearance_choice.h"
#include "ui/theme/tide_fonts.h"

namespace {

using quillmar::SidebarItem;

struct Options {
  std::string workspace;
  QString output;
  std::optional<SidebarItem> screen = SidebarItem::overview();  // none: the settings window
  QSize size{1100, 700};
  bool dark = false;
  bool compare = false;
  bool scrollEnd = false;
};

std::optional<std::optional<SidebarItem>> screenNamed(std::string_view name) {
  if (name == "overview") return SidebarItem::overview();
  if (name == "apps") return SidebarItem::apps();
  if (name == "agents") return SidebarItem::agents();
  if (name == "sources") return SidebarItem::sources();
  if (name == "settings") return std::optional<SidebarItem>();
  if (name.starts_with("dashboard:")) return SidebarItem::dashboard(std::string(name.substr(10)));
  if (name.starts_with("site:")) return SidebarItem::site(std::string(name.substr(5)));
  return std::nullopt;
}

bool readSide(std::string_view text, int& side) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc{} && end == text.data() + text.size() && side > 0 && side <= 10000;
}

std::optional<Options> readOptions(int argc, char** argv) {
  if (argc < 3) return std::nullopt;
  Options options{.workspace = argv[1], .output = QString::fromLocal8Bit(argv[2])};
  for (int i = 3; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--dark") {
      options.dark = true;
    } else if (option == "--compare") {
      options.compare = true;
    } else if (option == "--scroll-end") {
      options.scrollEnd = true;
    } else if (option == "--screen" && i + 1 < argc) {
      const auto screen = screenNamed(argv[++i]);
      if (!screen) return std::nullopt;
      options.screen = *screen;
    } else if (option == "--size" && i + 2 < argc) {
      int width = 0, height = 0;
      if (!readSide(argv[i + 1], width) || !readSide(argv[i + 2], height)) return std::nullopt;
      options.size = {width, height};
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = readOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: render_window WORKSPACE OUT.png [--screen SCREEN] [--size WIDTH HEIGHT] "
                 "[--dark] [--compare] [--scroll-end]\n"
                 "SCREEN: overview, apps, agents, sources, settings, dashboard:ID or site:ID\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  quillmar::Tide::registerFonts();

  try {
    auto store = std::make_shared<quillmar::WorkspaceStore>(options->workspace);
    quillmar::MainWindow mainWindow(
        {.store = store,
         .refresh = [](int) { return quillmar::RefreshReport{}; },
         .services = quillmar::Services::system(),
         .startOnShow = false,
         // The quillmar built next to this tool.
         .agentExecutable = QApplication::applicationDirPath() + QStringLiteral("/quillmar"),
         // The appearance asked for, whatever the desktop prefers.
         .followDesktopAppearance = false});
    // The appearance asked for, over the one the settings remember.
    quillmar::Tide::applyAppearance(options->dark ? quillmar::AppearanceChoice::dark
                                                  : quillmar::AppearanceChoice::light);
    quillmar::reloadNow(mainWindow.model());
    QWidget* window = &mainWindow.settingsWindow();
    mainWindow.contentView().setComparePrevious(options->compare);
    if (options->screen) {
      mainWindow.contentView().select(*options->screen);
      window = &mainWindow.qMainWindow();
      window->resize(options->size);
    }
    window->show();
    QApplication::processEvents();
    // The notable changes are found off the main thread; draw the screens with them.
    {
      const auto& findings = quillmar::ChangeFindings::of(mainWindow.model());
      QDeadlineTimer deadline(5000);
      while (!findings.current() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      QApplication::processEvents();
    }
    // The Sources & keys screen asks the keyring off the main thread; draw it with the answer.
    if (auto* sources = qobject_cast<quillmar::SourcesView*>(mainWindow.contentView().screen())) {
      QDeadlineTimer deadline(5000);
      while (!sources->credentialsKnown() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      QApplication::processEvents();
    }
    if (options->scrollEnd) {
      // Cards filled off the main thread (the reviews, say) may still grow the screen: scroll
      // until the end stays where it is.
      QDeadlineTimer deadline(3000);
      int unchanged = 0;
      while (unchanged < 5 && !deadline.hasExpired()) {
        bool moved = false;
        for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
          QScrollBar* bar = area->verticalScrollBar();
          if (bar->value() != bar->maximum()) moved = true;
          bar->setValue(bar->maximum());
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        QApplication::processEvents();
        unchanged = moved ? 0 : unchanged + 1;
      }
    }
    if (!window->grab().save(options->output, "PNG")) {
      std::fprintf(stderr, "render_window: could not write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render_window: %s\n", error.what());
    return 1;
  }
  return 0;
}

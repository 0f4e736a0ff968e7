// What the window application's 3-second poll costs the main thread on a large workspace
// (10 sites and 2 apps over 400 days: a data.json of about 10 MB; --sites=N as the first
// argument takes N sites, --origins and --queries add traffic origins and search queries):
//
// - PollUnchanged: one poll of a folder whose files were not replaced since the last read
//   (two stat calls). Target: under 1 ms.
// - PollChanged: data.json replaced before each poll (alternately with two versions whose last
//   point differs, as after a merge), then the poll and the event loop until the model holds the
//   new points. The time is the longest stretch in which the main thread's event loop could not
//   run (a 1-ms timer's longest lateness), that is the longest the window could not repaint.
//   Target: under 20 ms.
// - PollChangedWithWindow: the same with the main window's content on screen (offscreen), whose
//   sidebar counts each site's visitors and whose overview sums its tiles when the points change.
// - ReadChanged: for comparison, what reading the same change on the main thread would cost.
// - StartToFirstPaint: from the start of the program (the application object and the fonts)
//   to the first painted main window on the same folder, and on to the window filled in with
//   the folder's points. Target: the first paint within 300 ms.
//
// The model runs on a QApplication on the offscreen platform; the replacement file is written
// before the clock starts.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include <benchmark/benchmark.h>

#include "app/model/app_model.h"
#include "app/window/content_view.h"
#include "app/window/main_window.h"
#include "bench/hold_up_watch.h"
#include "bench/measure.h"
#include "bench/recording_reporter.h"
#include "bench/sample_folder.h"
#include "kit/workspace/json_text.h"
#include "kit/workspace/workspace_cache.h"
#include "tests/support/temp_folder.h"
#include "ui/theme/tide_fonts.h"

namespace {

using namespace quillmar;

// Two versions of data.json that differ in their last point's value, and the way to put one of
// them in place as the store would (a new file renamed over the old one).
class DataVersions {
 public:
  DataVersions(const std::filesystem::path& dataFile, const std::filesystem::path& spare)
      : dataFile_(dataFile), spare_(spare) {
    first_ = std::string(JsonText::readFile(dataFile)->bytes());
    const std::size_t value = first_.rfind("\"value\":");
    if (value == std::string::npos) throw std::runtime_error("data.json has no points");
    // The last value gains a leading 1: 123 becomes 1123.
    second_ = first_.substr(0, value + 8) + "1" + first_.substr(value + 8);
  }

  void replace() {
    const std::string& bytes = (flip_ = !flip_) ? second_ : first_;
    std::ofstream(spare_, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::rename(spare_, dataFile_);
  }

 private:
  std::filesystem::path dataFile_, spare_;
  std::string first_, second_;
  bool flip_ = false;
};

struct PollCost {
  double longestStretch = 0;  // ms the event loop was held up at most
  double mainThreadCPU = 0;   // ms of CPU the main thread spent on the poll and its loop
};

double threadCPUMilliseconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// What taking in one changed poll costs the main thread: the longest hold-up of the event loop
// while the poll is taken in (see HoldUpWatch), and the thread's CPU time for the poll's own
// share.
PollCost costOfOnePoll(AppModel& model) {
  QEventLoop loop;
  QObject::connect(&model, &AppModel::pointsChanged, &loop, &QEventLoop::quit);
  const double cpuBefore = threadCPUMilliseconds();
  bench::HoldUpWatch watch;
  QElapsedTimer inPoll;
  inPoll.start();
  model.poll();
  watch.count(inPoll.nsecsElapsed());
  loop.exec();
  // The apply itself ends the loop before the next tick could notice it.
  return {watch.longestMilliseconds(), threadCPUMilliseconds() - cpuBefore};
}

// Reports the first paint of a widget.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget& widget) { widget.installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

struct StartCost {
  double firstPaint = 0;  // ms from the program's start
  double filledIn = 0;    // ms from the program's start until the points are shown
};

// Opens the window on `store` as the application does and waits for its first paint and for
// its points. `setup` is what the program spent before (the application object and fonts).
StartCost costOfStart(std::shared_ptr<WorkspaceStore> store, double setup) {
  QElapsedTimer clock;
  clock.start();
  MainWindow mainWindow(
      {.store = std::move(store),
       .refresh = [](int) { return RefreshReport{}; },
       .services = Services::system(),
       .timing = {.poll = std::chrono::hours(1), .schedule = std::chrono::hours(1)}});
  FirstPaint paint(mainWindow.contentView());
  mainWindow.show();
  while (!paint.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  StartCost cost{.firstPaint = setup + double(clock.nsecsElapsed()) / 1e6};
  while (mainWindow.model().points().empty()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  QCoreApplication::processEvents();
  cost.filledIn = setup + double(clock.nsecsElapsed()) / 1e6;
  while (mainWindow.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return cost;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  // --sites=N: a workspace of N sites instead of 10 (16 make a data.json of about 16 MB);
  // --origins and --queries add the sites' traffic origins and Search Console queries.
  bench::SampleOptions sample{.sites = 10, .apps = 2, .days = 400};
  while (argc > 1) {
    const std::string_view option = argv[1];
    if (option.starts_with("--sites=")) {
      sample.sites = std::max(1, std::atoi(argv[1] + 8));
    } else if (option == "--origins") {
      sample.trafficOrigins = true;
    } else if (option == "--queries") {
      sample.searchQueries = true;
    } else {
      break;
    }
    std::rotate(argv + 1, argv + 2, argv + argc);
    --argc;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  Tide::registerFonts();
  const double setup = double(sinceStart.nsecsElapsed()) / 1e6;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  try {
    const testing::TempFolder folder, side;
    auto store = std::make_shared<WorkspaceStore>(folder.path(), bench::benchmarkClock());
    bench::writeSampleWorkspace(*store, sample);
    DataVersions versions(store->dataFile(), folder / "data.json.spare");
    AppModel model(store, Services::system(), [](int) { return RefreshReport{}; });
    reloadNow(model);

    using bench::measure;
    measure("PollUnchanged", [&] { model.poll(); })->Unit(benchmark::kMicrosecond);

    PollCost worst, worstWithWindow;
    auto pollChanged = [&](PollCost& worstCost) {
      return [&](benchmark::State& state) {
        for (auto _ : state) {
          versions.replace();
          const PollCost cost = costOfOnePoll(model);
          worstCost.longestStretch = std::max(worstCost.longestStretch, cost.longestStretch);
          worstCost.mainThreadCPU = std::max(worstCost.mainThreadCPU, cost.mainThreadCPU);
          state.SetIterationTime(cost.longestStretch / 1e3);
        }
        state.counters["worst_ms"] = worstCost.longestStretch;
        state.counters["main_cpu_ms"] = worstCost.mainThreadCPU;
      };
    };
    benchmark::RegisterBenchmark("PollChanged", pollChanged(worst))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(30);
    benchmark::RegisterBenchmark("PollChangedWithWindow",
                                 [&](benchmark::State& state) {
                                   ContentView window(model);
                                   window.resize(1100, 700);
                                   window.show();
                                   QCoreApplication::processEvents();
                                   pollChanged(worstWithWindow)(state);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(30);

    benchmark::RegisterBenchmark("ReadChanged",
                                 [&](benchmark::State& state) {
                                   for (auto _ : state) {
                                     state.PauseTiming();
                                     versions.replace();
                                     state.ResumeTiming();
                                     WorkspaceCache cache(*store);
                                     benchmark::DoNotOptimize(cache.workspace());
                                     benchmark::DoNotOptimize(cache.totals());
                                   }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);

    StartCost worstStart;
    benchmark::RegisterBenchmark(
        "StartToFirstPaint",
        [&](benchmark::State& state) {
          for (auto _ : state) {
            const StartCost cost = costOfStart(store, setup);
            worstStart.firstPaint = std::max(worstStart.firstPaint, cost.firstPaint);
            worstStart.filledIn = std::max(worstStart.filledIn, cost.filledIn);
            state.SetIterationTime(cost.firstPaint / 1e3);
          }
          state.counters["filled_in_ms"] = worstStart.filledIn;
        })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);

    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\ndata.json: %.1f MB, %zu points\n",
                double(std::filesystem::file_size(store->dataFile())) / 1e6, model.points().size());
    if (const double unchanged = reporter.seconds("PollUnchanged")) {
      std::printf("poll of an unchanged folder: %.1f us (target < 1000 us): %s\n", unchanged * 1e6,
                  unchanged < 1e-3 ? "met" : "MISSED");
    }
    if (worst.longestStretch > 0) {
      std::printf("changed poll, longest hold-up of the event loop: %.2f ms (target < 20 ms): %s\n",
                  worst.longestStretch, worst.longestStretch < 20 ? "met" : "MISSED");
      std::printf("changed poll, most main-thread CPU time of one poll: %.2f ms\n",
                  worst.mainThreadCPU);
    }
    if (worstWithWindow.longestStretch > 0) {
      std::printf("the same with the window on screen: %.2f ms (target < 20 ms): %s\n",
                  worstWithWindow.longestStretch,
                  worstWithWindow.longestStretch < 20 ? "met" : "MISSED");
    }
    if (const double reload = reporter.seconds("ReadChanged")) {
      std::printf("the same change read on the main thread: %.1f ms\n", reload * 1e3);
    }
    if (worstStart.firstPaint > 0) {
      std::printf("start to the first painted window: %.1f ms (target < 300 ms): %s\n",
                  worstStart.firstPaint, worstStart.firstPaint < 300 ? "met" : "MISSED");
      std::printf("start to the window filled in with the points: %.1f ms\n", worstStart.filledIn);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "poll_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}

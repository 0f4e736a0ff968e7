#include "app/window/app_model.h"

#include <algorithm>

#include "kit/workspace/day_key.h"

namespace quillmar {
namespace {

// Whether a new point list differs from the shown one: another count, or another last point.
// Cheap on purpose; a merge that changes points always changes one of the two in practice.
bool pointsDiffer(const std::vector<DataPoint>& shown, const std::vector<DataPoint>& read) {
  if (shown.size() != read.size()) return true;
  return !shown.empty() && shown.back() != read.back();
}

RefreshReport runGuarded(const AppModel::Refresh& refresh, int days) {
  try {
    return refresh(days);
  } catch (const std::exception& error) {
    return {.failed = {{"Refresh", error.what()}}};
  } catch (...) {
    return {.failed = {{"Refresh", "The refresh stopped with an unknown error."}}};
  }
}

}  // namespace

AppModel::AppModel(std::shared_ptr<WorkspaceStore> store, Refresh refresh, Timing timing,
                   QObject* parent)
    : QObject(parent), store_(std::move(store)), refresh_(std::move(refresh)), timing_(timing) {
  pollTimer_.setTimerType(Qt::CoarseTimer);
  connect(&pollTimer_, &QTimer::timeout, this, &AppModel::poll);
  scheduleTimer_.setSingleShot(true);
  connect(&scheduleTimer_, &QTimer::timeout, this, &AppModel::scheduleTick);
}

AppModel::~AppModel() = default;

void AppModel::setRange(int days) {
  if (days < 1 || days == range_) return;
  range_ = days;
  emit rangeChanged();
}

void AppModel::apply(WorkspaceReading reading) {
  ++*generation_;
  seen_ = reading.stamps;
  if (reading.workspace && *reading.workspace != workspace_) {
    workspace_ = std::move(*reading.workspace);
    emit workspaceChanged();
  }
  if (reading.points && pointsDiffer(points_, *reading.points)) {
    points_.swap(*reading.points);
    totals_ = reading.totals ? std::move(*reading.totals) : DailyTotals(points_);
    // Freeing a large list takes tens of milliseconds; the main thread has better things to do.
    work_.run(
        [replaced = std::move(*reading.points)]() mutable {
          std::vector<DataPoint>().swap(replaced);
          return true;
        },
        [](bool) {});
    emit pointsChanged();
  }
}

void AppModel::reload() {
  if (FolderStamps::of(*store_) == seen_) return;
  apply(readWorkspace(*store_, seen_));
}

void AppModel::poll() {
  if (pollReading_ || FolderStamps::of(*store_) == seen_) return;
  pollReading_ = true;
  const std::uint64_t generation = *generation_;
  work_.run([store = store_, seen = seen_] { return readWorkspace(*store, seen); },
            [this, generation](WorkspaceReading reading) {
              pollReading_ = false;
              if (*generation_ == generation) apply(std::move(reading));
            });
}

void AppModel::refresh(std::function<void()> finished) {
  if (refreshing_) {
    if (finished) finished();
    return;
  }
  refreshing_ = true;
  emit refreshingChanged();
  work_.run(
      [store = store_, refresh = refresh_, generation = generation_] {
        RefreshReport report = runGuarded(refresh, refreshDays);
        const std::uint64_t before = *generation;
        return std::tuple(std::move(report), readWorkspace(*store, std::nullopt), before);
      },
      [this, finished = std::move(finished)](auto outcome) {
        auto& [report, reading, generation] = outcome;
        finishRefresh(std::move(report), std::move(reading), generation);
        if (finished) finished();
      });
}

void AppModel::finishRefresh(RefreshReport report, WorkspaceReading reading,
                             std::uint64_t generation) {
  lastReport_ = std::move(report);
  emit lastReportChanged();
  // A read applied meanwhile may be newer than this one; then the poll looks again.
  if (*generation_ == generation) {
    apply(std::move(reading));
  } else {
    poll();
  }
  refreshing_ = false;
  emit refreshingChanged();
  emit refreshFinished();
}

void AppModel::start() {
  if (started_) return;
  started_ = true;
  reload();
  pollTimer_.start(timing_.poll);
  scheduleTick();
}

void AppModel::scheduleTick() {
  if (!refreshDue()) {
    scheduleTimer_.start(timing_.schedule);
    return;
  }
  refresh([this] { scheduleTimer_.start(timing_.schedule); });
}

bool AppModel::refreshDue() const {
  const Clock& clock = store_->clock();
  const auto now = clock.now();
  const Calendar calendar = clock.calendar();
  std::string_view latest;
  for (const DataPoint& point : points_) latest = std::max<std::string_view>(latest, point.day);
  const std::string yesterday = DayKey::lastDays(1, now, calendar).back();
  if (latest >= yesterday) return false;
  return calendar.localHour(now) >= workspace_.settings.refreshHour;
}

std::vector<Site> AppModel::activeSites() const {
  std::vector<Site> sites;
  std::copy_if(workspace_.sites.begin(), workspace_.sites.end(), std::back_inserter(sites),
               [](const Site& site) { return !site.archived; });
  return sites;
}

double AppModel::total(Metric metric, const std::optional<std::string>& subject, int days,
                       int offset) const {
  if (days < 1) return 0;
  offset = std::max(offset, 0);
  const Clock& clock = store_->clock();
  std::vector<std::string> keys = DayKey::lastDays(days + offset, clock.now(), clock.calendar());
  keys.resize(std::size_t(days));
  return totals_.sum(metric, subject, keys.front(), keys.back());
}

}  // namespace quillmar

#include "app/model/app_model.h"

#include <QEventLoop>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/signin/cloudkit_token_check.h"
#include "app/signin/google_code_exchange.h"
#include "kit/refresh/refresher.h"
#include "kit/workspace/fetched_through.h"

namespace quillmar {
namespace {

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

AppModel::AppModel(std::shared_ptr<WorkspaceStore> store, Services services, Refresh refresh,
                   Timing timing, QObject* parent)
    : QObject(parent),
      store_(std::move(store)),
      services_(std::move(services)),
      googleSignIn_(new LoopbackSignIn(std::make_unique<GoogleCodeExchange>(services_), this)),
      icloudSignIn_(new LoopbackSignIn(std::make_unique<CloudKitTokenCheck>(services_), this)),
      refresh_(std::move(refresh)),
      timing_(timing),
      reader_(std::make_shared<Reader>(*store_)) {
  pollTimer_.setTimerType(Qt::CoarseTimer);
  connect(&pollTimer_, &QTimer::timeout, this, &AppModel::poll);
  scheduleTimer_.setSingleShot(true);
  connect(&scheduleTimer_, &QTimer::timeout, this, &AppModel::scheduleTick);
}

AppModel::~AppModel() = default;

LoopbackSignIn* AppModel::signIn(SignInKind kind) const {
  switch (kind) {
    case SignInKind::google: return googleSignIn_;
    case SignInKind::none: break;
  }
  return nullptr;
}

void AppModel::setRangeChoice(const RangeChoice& choice) {
  if (choice == range_ || choice.days < 1 || choice.days > Period::longest) return;
  if (choice.custom) {
    try {
      Period::between(choice.custom->first, choice.custom->last, DayKey::today(store_->clock()));
    } catch (const std::invalid_argument&) {
      return;
    }
  }
  range_ = choice;
  emit rangeChanged();
}

int AppModel::range() const {
  return range_.custom ? range_.custom->length() : range_.days;
}

void AppModel::setRange(int days) {
  if (days < 1) return;
  setRangeChoice({.days = days, .custom = std::nullopt, .comparison = range_.comparison});
}

void AppModel::setCustomPeriod(const Period& period) {
  RangeChoice choice = range_;
  choice.custom = period;
  setRangeChoice(choice);
}

void AppModel::setComparison(Comparison comparison) {
  RangeChoice choice = range_;
  choice.comparison = comparison;
  setRangeChoice(choice);
}

Period AppModel::shownPeriod() const {
  return range_.period(DayKey::today(store_->clock()));
}

std::optional<Period> AppModel::comparedWith() const {
  return range_.compared(DayKey::today(store_->clock()));
}

AppModel::Read AppModel::read(Reader& reader) {
  std::lock_guard guard(reader.lock);
  Read result{.ticket = ++reader.tickets};
  try {
    result.workspace = reader.cache.sharedWorkspace();
  } catch (const std::exception& error) {
    result.workspaceProblem = error.what();
  }
  try {
    result.points = reader.cache.storedPoints();
    result.points->totals();  // made here rather than on the main thread
  } catch (const std::exception& error) {
    result.dataProblem = error.what();
  }
  try {
    result.rates = reader.cache.sharedRates();
  } catch (const std::exception&) {
    // Rates that cannot be read leave the last ones in place; money without a rate says so.
  }
  result.stamps = reader.cache.stamps();
  return result;
}

void AppModel::readInBackground(std::function<void(Read)> done) {
  // The store is kept alive with the reader, which reads through it.
  work_.run([store = store_, reader = reader_] { return read(*reader); }, std::move(done));
}

void AppModel::apply(Read read) {
  if (read.ticket <= applied_) return;
  applied_ = read.ticket;
  seen_ = read.stamps;
  bool problemsChanged = false;
  for (auto [found, kept] : {std::pair{&read.workspaceProblem, &workspaceProblem_},
                             std::pair{&read.dataProblem, &dataProblem_}}) {
    if (*found != *kept) {
      *kept = std::move(*found);
      problemsChanged = true;
    }
  }
  if (problemsChanged) emit readProblemsChanged();
  if (read.workspace && read.workspace != workspace_) {
    const bool changed = *read.workspace != *workspace_;
    workspace_ = std::move(read.workspace);
    if (changed) emit workspaceChanged();
  }
  if (read.points && read.points != points_) replacePoints(std::move(read.points));
  if (read.rates && read.rates != rates_) {
    const bool changed = *read.rates != *rates_;
    rates_ = std::move(read.rates);
    if (changed) emit ratesChanged();
  }
}

void AppModel::replacePoints(std::shared_ptr<const StoredPoints> points) {
  // The cache hands out other points only when their content differs; the one exception is the
  // first read of a folder without points, which replaces the empty start.
  const bool changed = !(points->table().empty() && points_->table().empty());
  std::shared_ptr<const StoredPoints> replaced = std::exchange(points_, std::move(points));
  // Freeing a large table and its sums takes milliseconds; the main thread has better things
  // to do.
  work_.run(
      [replaced = std::move(replaced)]() mutable {
        replaced.reset();
        return true;
      },
      [](bool) {});
  if (changed) emit pointsChanged();
}

void AppModel::reload(std::function<void()> done) {
  if (FolderStamps::of(*store_) == seen_) {
    if (done) done();
    return;
  }
  readInBackground([this, done = std::move(done)](Read read) {
    apply(std::move(read));
    if (done) done();
  });
}

void AppModel::change(Change change, std::function<void(const std::string&)> done) {
  const std::uint64_t number = ++changesAsked_;
  changesDone_.emplace(number, std::move(done));
  {
    std::lock_guard guard(changes_->lock);
    changes_->waiting.emplace_back(number, std::move(change));
    if (changes_->making) return;  // the thread at work makes it after the others
    changes_->making = true;
  }
  work_.run(
      [store = store_, changes = changes_] {
        // The error text of each change made, by its number; empty when it was made.
        std::vector<std::pair<std::uint64_t, std::string>> outcomes;
        for (;;) {
          std::pair<std::uint64_t, Change> next;
          {
            std::lock_guard guard(changes->lock);
            if (changes->waiting.empty()) {
              changes->making = false;
              return outcomes;
            }
            next = std::move(changes->waiting.front());
            changes->waiting.pop_front();
          }
          std::string error;
          try {
            next.second(ChangeRecorder(*store, std::string(ChangeRecorder::windowClient)));
          } catch (const std::exception& failure) {
            error = failure.what();
          }
          outcomes.emplace_back(next.first, std::move(error));
        }
      },
      [this](std::vector<std::pair<std::uint64_t, std::string>> outcomes) {
        std::vector<std::function<void()>> reports;
        for (auto& [made, error] : outcomes) {
          const auto found = changesDone_.find(made);
          reports.push_back([done = std::move(found->second), error = std::move(error)] {
            if (done) done(error);
          });
          changesDone_.erase(found);
        }
        reload([reports = std::move(reports)] {
          for (const auto& report : reports) report();
        });
      });
}

void AppModel::poll() {
  if (pollReading_ || FolderStamps::of(*store_) == seen_) return;
  pollReading_ = true;
  readInBackground([this](Read read) {
    pollReading_ = false;
    apply(std::move(read));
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
      [store = store_, refresh = refresh_, reader = reader_] {
        RefreshReport report = runGuarded(refresh, Refresher::refreshDays);
        return std::pair(std::move(report), read(*reader));
      },
      [this, finished = std::move(finished)](auto outcome) {
        finishRefresh(std::move(outcome.first), std::move(outcome.second));
        if (finished) finished();
      });
}

void AppModel::finishRefresh(RefreshReport report, Read read) {
  // The data first, then the report and the end of the refresh: whoever waits for
  // `refreshing` to turn false sees everything the refresh stored. A read applied meanwhile
  // that started later knows at least as much, and then this one is dropped.
  apply(std::move(read));
  lastReport_ = std::move(report);
  emit lastReportChanged();
  refreshing_ = false;
  emit refreshingChanged();
  emit refreshFinished();
}

void AppModel::start() {
  if (started_) return;
  started_ = true;
  pollTimer_.start(timing_.poll);
  // The first test needs what the folder holds: the days stored and the refresh hour.
  reload([this] { scheduleTick(); });
}

void AppModel::prefetch() {
  work_.run([store = store_, reader = reader_] { return read(*reader); }, [](Read) {});
}

void AppModel::scheduleTick() {
  if (!refreshDue()) {
    scheduleTimer_.start(timing_.schedule);
    return;
  }
  refresh([this] {
    scheduleTimer_.start(timing_.schedule);
    emit automaticRefreshFinished();
  });
}

std::vector<std::string> AppModel::readProblems() const {
  std::vector<std::string> problems;
  for (const std::string* problem : {&workspaceProblem_, &dataProblem_}) {
    if (!problem->empty()) problems.push_back(*problem);
  }
  return problems;
}

bool AppModel::refreshDue() const {
  // What is stored is unknown while the data file cannot be read, and nothing could be added.
  if (!dataProblem_.empty()) return false;
  const Clock& clock = store_->clock();
  const auto now = clock.now();
  const Calendar calendar = clock.calendar();
  if (fetchedThrough(points_->table(), now, calendar) >= Period::lastDays(1, clock).lastKey())
    return false;
  return calendar.localHour(now) >= workspace_->settings.refreshHour;
}

std::vector<Site> AppModel::activeSites() const {
  return quillmar::activeSites(*workspace_);
}

Period AppModel::period(int days) const {
  return Period::lastDays(days, store_->clock());
}

double AppModel::total(Metric metric, const std::optional<std::string>& subject,
                       const Period& period) const {
  return points_->totals().sum(metric, subject, period);
}

void reloadNow(AppModel& model) {
  QEventLoop loop;
  bool applied = false;
  model.reload([&] {
    applied = true;
    loop.quit();
  });
  if (!applied) loop.exec();
}

}  // namespace quillmar

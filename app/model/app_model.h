#pragma once

// The one observable state of the window application: the workspace and data points last read
// from the store (through the same WorkspaceCache the agent server reads with), the outcome of the
// last refresh, whether a refresh is running and the selected number of days. Every screen reads it
// and redraws on its change signals, which come only when a value really changed. It also holds
// what the window reaches the outside with (`services`) and the browser sign-ins, so that a
// sign-in outlives the screen that started it.
//
// The model keeps in step with the workspace folder by polling it (every 3 seconds, cheap when
// nothing changed: a file that was not replaced is not read again), and runs the daily automatic
// refresh (tested once the first read is in, then every 10 minutes). No file is read on the main
// thread: every read, the first one included, is decoded on a thread of its own and applied when
// done, so the window shows at once and fills in. A replaced data file replaces the points whenever
// its content differs in any point (the source revises earlier days without adding any), compared
// off the main thread too. A refresh runs on a thread of its own; its report and the data it
// stored come back to the main thread, the data first.
//
// Created, used and destroyed on the main thread only. Nothing here throws: a file that cannot
// be read leaves the last values in place and is named in `readProblems`.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/background/background_work.h"
#include "app/model/range_choice.h"
#include "app/signin/loopback_sign_in.h"
#include "kit/changes/change_recorder.h"
#include "kit/platform/services.h"
#include "kit/refresh/refresh_report.h"
#include "kit/refresh/source.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/euro_rates.h"
#include "kit/workspace/folder_stamps.h"
#include "kit/workspace/period.h"
#include "kit/workspace/point_table.h"
#include "kit/workspace/stored_points.h"
#include "kit/workspace/workspace.h"
#include "kit/workspace/workspace_cache.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

// How often the model looks at the folder and asks whether the daily refresh is due.
struct ModelTiming {
  std::chrono::milliseconds poll = std::chrono::seconds(3);
  std::chrono::milliseconds schedule = std::chrono::minutes(10);
};

class AppModel : public QObject {
  Q_OBJECT

 public:
  // One complete refresh of every source for the given number of days, returning what
  // happened. Called on a background thread; must not throw (an exception is recorded in the
  // report under "Refresh").
  using Refresh = std::function<RefreshReport(int days)>;

  using Timing = ModelTiming;

  // `services` (whose keyring and session must outlive the model) are what the screens and
  // sign-ins reach the outside with; `refresh` is how the sources are refreshed.
  AppModel(std::shared_ptr<WorkspaceStore> store, Services services, Refresh refresh,
           Timing timing = {}, QObject* parent = nullptr);
  ~AppModel() override;

  // For reading alone: the window writes through `change` (and `refresh`), off the main thread,
  // so that a write waiting for another process's folder lock never freezes the window.
  const WorkspaceStore& store() const { return *store_; }
  // The store itself, for the window's own files beside the workspace (reviews.json's told
  // ratings), written off the main thread as `change` does.
  std::shared_ptr<WorkspaceStore> sharedStore() const { return store_; }
  const Services& services() const { return services_; }
  // The browser sign-in of a source, or null for a kind that has none.
  LoopbackSignIn* signIn(SignInKind kind) const;
  // The iCloud sign-in of the phone snapshot.
  LoopbackSignIn& icloudSignIn() const { return *icloudSignIn_; }

  const Workspace& workspace() const { return *workspace_; }
  const PointTable& points() const { return points_->table(); }
  // The points with their sums and queries; shared, for work on another thread that must
  // outlive a replacement.
  const StoredPoints& storedPoints() const { return *points_; }
  std::shared_ptr<const StoredPoints> sharedPoints() const { return points_; }
  // The day sums of `points`, made with them off the main thread: what screens read their
  // series and totals from without walking the points.
  const DailyTotals& totals() const { return points_->totals(); }
  // The euro reference rates the refresh keeps (rates.json): what money in several currencies
  // is shown in one with. Empty before the first refresh that fetched them.
  const EuroRates& rates() const { return *rates_; }
  const std::optional<RefreshReport>& lastReport() const { return lastReport_; }
  // What keeps workspace.json and data.json from being read, one text each ("Could not read
  // /…/workspace.json: …"), as the last look at each file found; empty when both read well. The
  // values of the last good read stay in place meanwhile, and the store writes nothing over a
  // file it cannot read.
  std::vector<std::string> readProblems() const;
  // Whether data.json could not be read and no earlier read of it succeeded: the screens have
  // no numbers, and the next refresh cannot bring any until the file is mended or removed.
  bool numbersUnreadable() const { return !dataProblem_.empty() && points().empty(); }
  bool refreshing() const { return refreshing_; }
  // The toolbar's range and comparison.
  const RangeChoice& rangeChoice() const { return range_; }
  // Takes `choice` as it is, but for a custom period that is no longer a period of complete
  // days as of the store's clock (one read from a damaged file) and days outside 1 to
  // Period::longest: those leave the range as it was.
  void setRangeChoice(const RangeChoice& choice);
  // The number of days shown: the last days chosen, or the custom period's length.
  int range() const;
  // The last `days` days, ending with yesterday, keeping the comparison. Days below 1 are
  // ignored.
  void setRange(int days);
  void setCustomPeriod(const Period& period);
  void setComparison(Comparison comparison);
  // The period the screens that follow the toolbar show, and the one they compare it with
  // (none when they compare with nothing).
  Period shownPeriod() const;
  std::optional<Period> comparedWith() const;

  // Reads the files that changed since the last read, off the main thread, and applies them;
  // `done` runs on the main thread once they are applied (at once when no file changed).
  // Screens call it after changing the workspace through the store.
  void reload(std::function<void()> done = {});
  // Makes a change of the person's through the same kit operation an agent's tool runs, logged
  // under ChangeRecorder::windowClient, on a thread of its own (the store may wait for an
  // agent's write). Changes are made one after another in the order asked, so the last of two
  // quick flips of a switch is the one that stays. `done` runs on the main thread once the
  // changed workspace is applied, with the change's error text, or an empty text when it was
  // made; a refused change writes nothing. This is the window's one way to write the workspace.
  using Change = std::function<void(const ChangeRecorder&)>;
  void change(Change change, std::function<void(const std::string& error)> done = {});
  // What the polling loop does: notices changed files at once and reads them off the main
  // thread; a read still under way makes this wait for the next poll.
  void poll();
  // Starts one refresh of all sources unless one is running (then it does nothing but call
  // `finished`). Returns at once; `finished` runs on the main thread once the stored data has
  // been applied, `lastReport` holds the outcome and `refreshing` is false again.
  void refresh(std::function<void()> finished = {});
  // The first reload and the two loops, the schedule's first test once that read is applied;
  // later calls do nothing.
  void start();
  // Reads the folder in the background without applying it, so that the first reload finds
  // it read: called while the window builds its screens, the read and the building overlap.
  void prefetch();
  bool started() const { return started_; }

  // Whether the automatic refresh should run now: data.json reads well, the stored numbers do
  // not reach yesterday (see fetchedThrough), and the hour of the day has reached the
  // workspace's refresh hour.
  bool refreshDue() const;
  // The sites not archived, in workspace order.
  std::vector<Site> activeSites() const;
  // The last `days` days before today by the store's clock, ending with yesterday.
  Period period(int days) const;
  // The sum of `metric` over `period`, for one subject or (when none is given) all of them.
  double total(Metric metric, const std::optional<std::string>& subject,
               const Period& period) const;

  // Whether a background thread of the model (a refresh or a read) may still be running.
  bool busy() const { return work_.running() > 0; }

 signals:
  void workspaceChanged();
  void pointsChanged();
  void ratesChanged();
  void lastReportChanged();
  void readProblemsChanged();
  void refreshingChanged();
  void rangeChanged();
  void refreshFinished();
  // After `refreshFinished`, when the refresh was the daily automatic one.
  void automaticRefreshFinished();

 private:
  // The folder's copy, shared with the reads off the main thread, which take turns with it.
  struct Reader {
    explicit Reader(const WorkspaceStore& store) : cache(store) {}
    std::mutex lock;
    WorkspaceCache cache;
    std::uint64_t tickets = 0;  // reads handed out; a higher ticket read the newer files
  };
  // One background read: which one it was and what it found. A file that could not be read
  // has no value and its problem; a file that reads well has an empty problem.
  struct Read {
    std::uint64_t ticket = 0;
    FolderStamps stamps;
    std::shared_ptr<const Workspace> workspace;
    std::shared_ptr<const StoredPoints> points;
    std::shared_ptr<const EuroRates> rates;  // none when rates.json could not be read
    std::string workspaceProblem;
    std::string dataProblem;
  };
  // Brings the cache up to the folder on the calling thread.
  static Read read(Reader& reader);
  // Starts a read off the main thread; `done` gets it on the main thread.
  void readInBackground(std::function<void(Read)> done);
  void apply(Read read);
  void replacePoints(std::shared_ptr<const StoredPoints> points);
  void scheduleTick();
  void finishRefresh(RefreshReport report, Read read);
  // The changes asked for and not yet made, shared with the thread that makes them one after
  // another until none is left; a model that goes waits for that thread, so none is lost.
  struct Changes {
    std::mutex lock;
    std::deque<std::pair<std::uint64_t, Change>> waiting;  // by the number asked under
    bool making = false;                                   // a thread is making them
  };

  std::shared_ptr<WorkspaceStore> store_;
  Services services_;
  LoopbackSignIn* googleSignIn_;
  LoopbackSignIn* icloudSignIn_;
  Refresh refresh_;
  Timing timing_;

  std::shared_ptr<Reader> reader_;
  std::shared_ptr<const Workspace> workspace_ = std::make_shared<const Workspace>();
  std::shared_ptr<const StoredPoints> points_ = std::make_shared<const StoredPoints>();
  std::shared_ptr<const EuroRates> rates_ = std::make_shared<const EuroRates>();
  std::optional<RefreshReport> lastReport_;
  std::string workspaceProblem_;  // empty while the file reads well
  std::string dataProblem_;
  bool refreshing_ = false;
  RangeChoice range_;

  // What the last applied read saw; files with other stamps are read again.
  FolderStamps seen_;
  // The ticket of the read applied last. A read that started before the applied one is stale
  // and dropped: it cannot know more than what is shown.
  std::uint64_t applied_ = 0;
  bool pollReading_ = false;
  bool started_ = false;
  std::shared_ptr<Changes> changes_ = std::make_shared<Changes>();
  // The `done` of each change asked for and not yet reported, by the number it was asked under.
  std::map<std::uint64_t, std::function<void(const std::string&)>> changesDone_;
  std::uint64_t changesAsked_ = 0;
  QTimer pollTimer_;
  QTimer scheduleTimer_;
  BackgroundWork work_{this};
};

// Reloads `model` and runs the event loop until the read is applied: for tools and tests that
// show a folder as it is now. The window itself never waits like this.
void reloadNow(AppModel& model);

}  // namespace quillmar

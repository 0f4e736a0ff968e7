#pragma once

// The one way in and out of the workspace folder: workspace.json (the Workspace) and data.json
// (the DataPoints). Nothing is cached in memory: every operation reads the files afresh, every
// write replaces a whole file atomically, so readers always see one whole version of a file and
// several processes may share the folder. The one thing kept between processes is the point
// index (point_index.h), a derived image of data.json in the user's cache folder that
// `loadPointTable` uses only for the very bytes it was made from (as the file's settled stamp or
// its hash shows), and which reads and merges write again.
//
// One instance per process, shared by reference. Reads may run on any thread at any time.
// `update` and `merge` are serialised against each other by an in-process mutex and, across
// processes, by an exclusive lock on the folder (mutex first, then folder lock).
//
// Errors: FileError for the file system, FileFormatError for a file whose JSON is not a valid
// workspace or point list, EncodeError for a value that cannot be stored, and whatever the
// caller's `change` throws. After any error the files on disk are as they were.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/workspace/clock.h"
#include "kit/workspace/customer_review.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/day_sums.h"
#include "kit/workspace/euro_rates.h"
#include "kit/workspace/folder_lock.h"
#include "kit/workspace/json_reader.h"
#include "kit/workspace/point_index.h"
#include "kit/workspace/point_table.h"
#include "kit/workspace/record_json.h"
#include "kit/workspace/snapshot.h"
#include "kit/workspace/workspace.h"

namespace quillmar {

class WorkspaceStore {
 public:
  // QUILLMAR_WORKSPACE when set (whatever its value), else $XDG_DATA_HOME/Quillmar when that
  // is absolute, else $HOME/.local/share/Quillmar. The store refuses a relative result (a
  // relative override, or no HOME).
  static std::filesystem::path defaultFolder(const std::map<std::string, std::string>& environment);
  static std::filesystem::path defaultFolder();  // from the process environment

  // Opens the store on `folder`, creating it and its missing parents with mode 0700 (the files
  // are written 0600). Throws FileError when the folder cannot be made or used, or is a
  // relative path.
  // The point index lives where `PointIndex::defaultFile` says.
  explicit WorkspaceStore(std::filesystem::path folder, Clock clock = {});
  // The same with the point index in `indexFile`, or with none.
  WorkspaceStore(std::filesystem::path folder, Clock clock,
                 std::optional<std::filesystem::path> indexFile);

  const std::filesystem::path& folder() const { return folder_; }
  // The two files of the folder, for watching them; read and write them through the store.
  std::filesystem::path workspaceFile() const { return folder_ / "workspace.json"; }
  std::filesystem::path dataFile() const { return folder_ / "data.json"; }
  // The euro reference rates money is converted at (euro_rates.h).
  std::filesystem::path ratesFile() const { return folder_ / "rates.json"; }
  // The apps' customer reviews (customer_review.h).
  std::filesystem::path reviewsFile() const { return folder_ / "reviews.json"; }
  // What "today" is for everything that works on this workspace.
  const Clock& clock() const { return clock_; }

  // The stored workspace, or a new one (with the starter dashboard) when there is no file yet.
  Workspace load() const;
  // The stored points in stored order, or none when there is no file yet.
  std::vector<DataPoint> loadPoints() const;
  // The same in the compact form, for keeping them: from the point index when it was made
  // from the data.json there is now, else from the JSON, after which the index is written.
  // With `sums`, also the table's day sums (DaySums::of(table), checked against it): from the
  // index, or made for the index written; left empty when neither has them.
  PointTable loadPointTable(std::optional<DaySums>* sums = nullptr) const;
  // Hands each stored point to `visit` in stored order without copying it: the cheap way to
  // look for a few points in a large file. The views are valid only during the call; the
  // whole file is checked, so an error may come after some visits.
  void visitPoints(const std::function<void(const PointFields&)>& visit) const;

  // Reads the workspace, lets `change` modify it and writes the result, all under both locks.
  // Returns the workspace as written. `change` must be quick and must not call the store.
  Workspace update(const std::function<void(Workspace&)>& change);

  // Replaces every stored point that has the subject, day and metric of an incoming point
  // (whatever its breakdown or event), appends `points` in their order, and drops every point
  // older than `keepDays` days before today. The points it keeps are copied as they stand in
  // the file; only the incoming ones are encoded. The point index of the new data.json is made
  // in the same pass.
  void merge(const std::vector<DataPoint>& points, int keepDays);

  // The stored exchange rates, or none when there is no file yet. A file that is not valid
  // counts as none: the rates are public, and the next refresh fetches them again.
  EuroRates loadRates() const;
  // Adds `fresh` to the stored rates (a day of it replacing the stored day) and drops the days
  // older than `keepDays` days before today and kMaxRateAge more (the oldest kept point's day
  // may need the rates of a day before it), under both locks, replacing rates.json whole.
  void mergeRates(const EuroRates& fresh, int keepDays);

  // The stored customer reviews, or none when there is no file yet. A file that is not valid
  // counts as none: the reviews are Apple's, and the next refresh fetches the newest again.
  StoredReviews loadReviews() const;
  // Reads the reviews, lets `change` modify them and replaces reviews.json whole with the
  // result, under both locks; returns what `change` returns. `change` must be quick and must
  // not call the store.
  template <typename Change>
  auto updateReviews(Change change) {
    std::lock_guard guard(lock_);
    FolderLockHolder folderLock = lockFolder(reviewsFile());
    StoredReviews reviews = loadReviews();
    if constexpr (std::is_void_v<decltype(change(reviews))>) {
      change(reviews);
      writeReviews(reviews);
    } else {
      auto result = change(reviews);
      writeReviews(reviews);
      return result;
    }
  }

  // The active sites, all apps, socials and dashboards, and the points of the last `days` days
  // and later (of archived sites too); the apps' proceeds in the currency money is shown in
  // (shownCurrency with `desktopCurrency`, the desktop's own) and their newest reviews.
  Snapshot snapshot(int days, const std::optional<std::string>& desktopCurrency = {}) const;

 private:
  // Runs `read` with the store's reader, whose buffers stay warm between reads, or with a
  // fresh one while another thread is using it.
  template <typename Read>
  auto withReader(Read read) const {
    std::unique_lock lock(readerLock_, std::try_to_lock);
    if (lock) return read(reader_);
    JsonReader fresh;
    return read(fresh);
  }
  // The folder lock, with the leftovers of killed writers of `file` removed under it.
  using FolderLockHolder = std::unique_ptr<FolderLock>;
  FolderLockHolder lockFolder(const std::filesystem::path& file) const;
  void writeReviews(const StoredReviews& reviews) const;
  void visitPoints(const std::optional<JsonText>& text,
                   const std::function<void(const PointFields&)>& visit) const;

  std::filesystem::path folder_;
  Clock clock_;
  std::optional<PointIndex> index_;
  std::mutex lock_;  // serialises update and merge
  mutable std::mutex readerLock_;
  mutable JsonReader reader_;
};

}  // namespace quillmar

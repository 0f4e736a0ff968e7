#pragma once

// A process's copy of its workspace folder, the one way both the agent server and the window
// read it: workspace.json decoded, data.json as StoredPoints, rates.json as EuroRates. Each look
// compares the stamp of the file (device, inode, size, modification and change time) with the one
// of its copy and reads the file again only when they differ, so the agent answers tool calls from
// memory and the window's poll of an unchanged folder costs three `stat` calls, while both see
// another process's write at their next look. A data.json written anew with the same points (a
// refresh that found nothing new) keeps the copy, and with it the day sums already made.
//
// A file that cannot be read leaves no copy, and each look throws what the store threw. A
// damaged file (content that is no workspace or no point list) is not read again until it is
// replaced; after any other failure (the file system's) the next look tries again.
//
// Used by one thread at a time. The StoredPoints it hands out are shared and never change:
// safe to keep, and to read on any thread, after the cache has moved on.

#include <exception>
#include <filesystem>
#include <memory>

#include "kit/workspace/daily_totals.h"
#include "kit/workspace/euro_rates.h"
#include "kit/workspace/file_stamp.h"
#include "kit/workspace/folder_stamps.h"
#include "kit/workspace/point_table.h"
#include "kit/workspace/stored_points.h"
#include "kit/workspace/workspace.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

class WorkspaceCache {
 public:
  // Reads through `store`, which must outlive the cache.
  explicit WorkspaceCache(const WorkspaceStore& store) : store_(store) {}

  // The workspace as workspace.json holds it now.
  const Workspace& workspace() { return *sharedWorkspace(); }
  std::shared_ptr<const Workspace> sharedWorkspace();
  // The points as data.json holds them now.
  std::shared_ptr<const StoredPoints> storedPoints();
  const PointTable& points() { return storedPoints()->table(); }
  const DailyTotals& totals() { return storedPoints()->totals(); }
  // The euro rates as rates.json holds them now (none when it holds none, or nothing readable).
  std::shared_ptr<const EuroRates> sharedRates();

  // The stamps of the files the copies were read from (or found damaged in): a folder with
  // other stamps holds something this cache has not seen.
  FolderStamps stamps() const { return {workspace_.stamp, points_.stamp, rates_.stamp}; }

  // Lets go of both copies, e.g. before this process writes the files.
  void forget();
  void forgetPoints();

 private:
  template <typename T>
  struct Copy {
    FileStamp stamp;
    std::shared_ptr<const T> value;
    std::exception_ptr damage;  // why the file with `stamp` could not be read
  };
  template <typename T, typename Load>
  static std::shared_ptr<const T> bringUp(Copy<T>& copy, const std::filesystem::path& path,
                                          Load load);

  const WorkspaceStore& store_;
  Copy<Workspace> workspace_;
  Copy<StoredPoints> points_;
  Copy<EuroRates> rates_;
};

}  // namespace quillmar

#pragma once

// The agent server's copy of the workspace and its points between tool calls. Each look
// compares the stamp of the file (device, inode, size, modification and change time) with the
// one of the copy and reads the file again only when they differ, so a tool answers from
// memory while still seeing another process's write at its next call. One copy of the points
// at a time: the old one is let go before the new one is read.
//
// Owned by the MCPServer and used by its one thread. Reads throw what the store throws; a
// failed read keeps no copy, so the next look tries again.

#include <optional>

#include "kit/workspace/daily_totals.h"
#include "kit/workspace/file_stamp.h"
#include "kit/workspace/point_table.h"
#include "kit/workspace/workspace.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

class WorkspaceCache {
 public:
  explicit WorkspaceCache(const WorkspaceStore& store) : store_(store) {}

  // The workspace as workspace.json holds it now.
  const Workspace& workspace();
  // The points as data.json holds them now.
  const PointTable& points();
  // The day sums of `points()`, made on the first ask after each read.
  const DailyTotals& totals();

  // Lets go of both copies, e.g. before this process writes the files.
  void forget();
  void forgetPoints();

 private:
  template <typename T>
  struct Copy {
    FileStamp stamp;
    std::optional<T> value;
  };

  const WorkspaceStore& store_;
  Copy<Workspace> workspace_;
  Copy<PointTable> points_;
  std::optional<DailyTotals> totals_;
};

}  // namespace quillmar

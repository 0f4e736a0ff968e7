#pragma once

// One read of the workspace folder for the application model: the files that were replaced
// since the model last looked, decoded. Reading is skipped for a file whose stamp is the one
// seen before, which makes the 3-second poll of an unchanged folder cost two `stat` calls.
// Plain values and a free function; safe on any thread (the store allows reads anywhere).

#include <optional>
#include <string>
#include <vector>

#include "kit/workspace/daily_totals.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/file_stamp.h"
#include "kit/workspace/workspace.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

struct FolderStamps {
  FileStamp workspace;
  FileStamp data;

  static FolderStamps of(const WorkspaceStore& store) {
    return {FileStamp::of(store.workspaceFile()), FileStamp::of(store.dataFile())};
  }
  bool operator==(const FolderStamps&) const = default;
};

struct WorkspaceReading {
  // The stamps to remember: a file's new stamp once its content is known (read, or found not
  // to be a valid file, which is not worth reading again until it changes); the old stamp
  // after an error of the file system, so the next look tries again.
  FolderStamps stamps;
  std::optional<Workspace> workspace;            // present when workspace.json was read
  std::optional<std::vector<DataPoint>> points;  // present when data.json was read
  std::optional<DailyTotals> totals;             // the day sums of `points`, made with them
  // For each file that was looked at, what keeps it from being read ("Could not read …: …"), or
  // an empty text when it read well; none when it was not looked at.
  std::optional<std::string> workspaceProblem;
  std::optional<std::string> dataProblem;
};

// Reads each file whose stamp differs from `seen`, or both when nothing was seen yet.
WorkspaceReading readWorkspace(const WorkspaceStore& store,
                               const std::optional<FolderStamps>& seen);

}  // namespace quillmar

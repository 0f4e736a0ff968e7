#pragma once

// The stamps of a workspace folder's two files: equal stamps mean the folder holds what was
// seen before, which costs two `stat` calls to find out.

#include "kit/workspace/file_stamp.h"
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

}  // namespace quillmar

#pragma once

// The stamps of the workspace folder's files the screens read (the workspace, the points and the
// euro rates): equal stamps mean the folder holds what was seen before, which costs three `stat`
// calls to find out.

#include "kit/workspace/file_stamp.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

struct FolderStamps {
  FileStamp workspace;
  FileStamp data;
  FileStamp rates;

  static FolderStamps of(const WorkspaceStore& store) {
    return {FileStamp::of(store.workspaceFile()), FileStamp::of(store.dataFile()),
            FileStamp::of(store.ratesFile())};
  }
  bool operator==(const FolderStamps&) const = default;
};

}  // namespace quillmar

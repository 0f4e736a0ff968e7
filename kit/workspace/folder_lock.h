#pragma once

// An exclusive advisory lock on the workspace folder shared by every Quillmar process, held
// for the whole read-change-write of a workspace file. The lock sits on the folder itself, not
// on a file that an atomic write replaces, so every writer locks the same object.
//
// Blocks until the lock is free. Released when the object is destroyed (or the process ends).

#include <filesystem>

namespace quillmar {

class FolderLock {
 public:
  // Throws FileError when the folder cannot be opened or locked.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace quillmar

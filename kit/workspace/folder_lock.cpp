#include "kit/workspace/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "kit/workspace/file_error.h"

namespace quillmar {

FolderLock::FolderLock(const std::filesystem::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  auto fail = [&](int error) { throw FileError("Could not lock", folder, error); };
  if (fd_ < 0) fail(errno);
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd_);
    fail(error);
  }
}

FolderLock::~FolderLock() {
  ::close(fd_);
}  // closing the descriptor releases the lock

}  // namespace quillmar

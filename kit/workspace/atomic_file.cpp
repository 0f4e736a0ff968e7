#include "kit/workspace/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "kit/workspace/file_error.h"

namespace quillmar {
namespace {

[[noreturn]] void fail(const std::filesystem::path& target, int error) {
  throw FileError("Could not write", target, error);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& target) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(target, errno);
    }
    bytes.remove_prefix(std::size_t(written));
  }
}

// Temporary files are hidden and named after their target: ".data.json.XXXXXX".
std::string temporaryPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".";
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         Durability durability) {
  const bool synced = durability == Durability::synced;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // mkstemp opens with O_CREAT | O_EXCL and mode 0600.
  std::string temporary = (folder / (temporaryPrefix(target) + "XXXXXX")).string();
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) fail(target, errno);

  try {
    writeAll(file.get(), bytes, target);
    if (synced && ::fsync(file.get()) != 0) fail(target, errno);
    if (::close(file.release()) != 0) fail(target, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail(target, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }

  // The rename is durable once the folder's entry is on disk.
  if (!synced) return;
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

void removeLeftoverTemporaries(const std::filesystem::path& target) {
  const std::string prefix = temporaryPrefix(target);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    // mkstemp appends exactly six characters.
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
      std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace quillmar

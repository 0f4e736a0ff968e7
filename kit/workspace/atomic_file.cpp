#include "kit/workspace/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

// Writes the pieces in as few calls as the system allows, going on after a short write.
void writeAll(int fd, std::span<const std::string_view> pieces,
              const std::filesystem::path& target) {
  std::size_t piece = 0, offset = 0;  // where the next byte to write lies
  std::vector<iovec> vectors;
  for (;;) {
    vectors.clear();
    for (std::size_t i = piece; i < pieces.size() && vectors.size() < IOV_MAX; ++i) {
      const std::size_t skip = i == piece ? offset : 0;
      if (pieces[i].size() > skip)
        vectors.push_back({const_cast<char*>(pieces[i].data()) + skip, pieces[i].size() - skip});
    }
    if (vectors.empty()) return;
    const ssize_t written = ::writev(fd, vectors.data(), int(vectors.size()));
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(target, errno);
    }
    for (std::size_t done = std::size_t(written);;) {
      const std::size_t left = pieces[piece].size() - offset;
      if (done < left) {
        offset += done;
        break;
      }
      done -= left;
      ++piece, offset = 0;
      if (piece == pieces.size()) return;
    }
  }
}

// Temporary files are hidden and named after their target: ".data.json.XXXXXX".
std::string temporaryPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".";
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         Durability durability) {
  writeFileAtomically(target, std::span(&bytes, 1), durability);
}

void writeFileAtomically(const std::filesystem::path& target,
                         std::span<const std::string_view> pieces, Durability durability) {
  const bool synced = durability == Durability::synced;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // mkstemp opens with O_CREAT | O_EXCL and mode 0600.
  std::string temporary = (folder / (temporaryPrefix(target) + "XXXXXX")).string();
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) fail(target, errno);

  try {
    writeAll(file.get(), pieces, target);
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

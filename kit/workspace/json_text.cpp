#include "kit/workspace/json_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "kit/workspace/file_error.h"

namespace quillmar {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
  throw FileError("Could not read", path, error);
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "folder";
  if (S_ISFIFO(mode)) return "pipe";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "device";
  return "special file";
}

}  // namespace

JsonText::JsonText(std::size_t size) : buffer_(new char[size + padding]), size_(size) {
  std::memset(buffer_.get() + size, 0, padding);
}

void JsonText::resize(std::size_t size) {
  size_ = size;
  std::memset(buffer_.get() + size, 0, padding);
}

JsonText JsonText::copy(std::string_view bytes) {
  JsonText text(bytes.size());
  bytes.copy(text.buffer_.get(), bytes.size());
  return text;
}

std::optional<JsonText> JsonText::readFile(const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come, with the
  // store's lock held; a regular file opens and reads the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail(path, errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) fail(path, errno);
  // A folder, a pipe, a socket or a device has no whole content to read.
  if (!S_ISREG(info.st_mode)) {
    throw FileError("Could not read", path,
                    std::string("it is not a regular file (it is a ") + kindOf(info.st_mode) + ")");
  }

  JsonText text(std::size_t(info.st_size));
  std::size_t done = 0;
  while (done < text.size_) {
    const ssize_t got = ::read(fd, text.buffer_.get() + done, text.size_ - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(path, errno);
    }
    if (got == 0) break;  // the file shrank while we read it
    done += std::size_t(got);
  }
  text.resize(done);
  return text;
}

}  // namespace quillmar

#include "kit/workspace/file_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quillmar {
namespace {

constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;

std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t to) {
  return (value + to - 1) / to * to;
}

// How much memory `size` bytes are read into: whole pages, and whole large pages when the last
// would be at least half used (a large page costs less than the small pages of its other half).
std::size_t memoryFor(std::size_t size) {
  if (size >= largePage && size % largePage >= largePage / 2) return roundUp(size, largePage);
  return roundUp(size, std::uintptr_t(::sysconf(_SC_PAGESIZE)));
}

// `size` bytes of fresh memory (a whole number of pages), starting at a large page's boundary
// when it holds a large page, and marked for large pages; null when there is no memory.
void* freshMemory(std::size_t size) {
  if (size < largePage) {
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : at;
  }
  // Asked for with room to move its start to a boundary; the rest is given back.
  const std::size_t asked = size + largePage;
  void* raw = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto first = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t begin = roundUp(first, largePage);
  if (begin != first) ::munmap(raw, begin - first);
  if (first + asked != begin + size)
    ::munmap(reinterpret_cast<void*>(begin + size), first + asked - (begin + size));
  void* at = reinterpret_cast<void*>(begin);
  // Only a hint: the whole large pages of the range get them when the system has them to give,
  // the rest (and all of it otherwise) ordinary pages.
  ::madvise(at, size, MADV_HUGEPAGE);
  return at;
}

}  // namespace

template <typename Fill>
std::shared_ptr<const FileBytes> FileBytes::made(std::size_t size, Fill fill) {
  if (size == 0) return nullptr;
  const std::size_t mapped = memoryFor(size);
  void* at = freshMemory(mapped);
  if (at == nullptr) return nullptr;
  std::shared_ptr<const FileBytes> bytes(new FileBytes(at, size, mapped));
  if (!fill(static_cast<char*>(at))) return nullptr;
  // Nothing writes them from here on, by mistake or otherwise.
  ::mprotect(at, mapped, PROT_READ);
  return bytes;
}

std::shared_ptr<const FileBytes> FileBytes::read(int fd, std::size_t size) {
  return made(size, [&](char* into) {
    std::size_t left = size;
    off_t offset = 0;
    while (left > 0) {
      const ssize_t got = ::pread(fd, into, left, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      into += got;
      left -= std::size_t(got);
      offset += got;
    }
    return true;
  });
}

std::shared_ptr<const FileBytes> FileBytes::copy(std::string_view bytes) {
  return made(bytes.size(), [&](char* into) {
    std::memcpy(into, bytes.data(), bytes.size());
    return true;
  });
}

FileBytes::~FileBytes() {
  ::munmap(at_, mapped_);
}

}  // namespace quillmar

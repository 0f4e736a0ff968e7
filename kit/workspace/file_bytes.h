#pragma once

// The bytes of an open file read into memory of their own, which is read-only once they are in,
// so that a reader can use them where they lie for as long as it holds them: no other process
// can change or cut them short (as it could the file's pages in a mapping of the file). The
// memory is asked for in large pages where the system gives them, which costs far less than
// memory handed out a small page at a time; where it does not, this is an ordinary read.
//
// Held by shared pointer; freed when the last holder lets go.

#include <cstddef>
#include <memory>
#include <string_view>

namespace quillmar {

class FileBytes {
 public:
  // The first `size` bytes of `fd`, read with `pread`; nothing when the file holds fewer (it
  // was cut short), cannot be read, or `size` is 0.
  static std::shared_ptr<const FileBytes> read(int fd, std::size_t size);
  // `bytes` copied as a read of a file that holds them would: for images made in memory.
  static std::shared_ptr<const FileBytes> copy(std::string_view bytes);

  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // Starts at a multiple of the page size.
  std::string_view bytes() const { return {static_cast<const char*>(at_), size_}; }

 private:
  FileBytes(void* at, std::size_t size, std::size_t mapped)
      : at_(at), size_(size), mapped_(mapped) {}
  // `size` bytes that `fill` writes, which says whether it could.
  template <typename Fill>
  static std::shared_ptr<const FileBytes> made(std::size_t size, Fill fill);

  void* at_;
  std::size_t size_;
  std::size_t mapped_;
};

}  // namespace quillmar

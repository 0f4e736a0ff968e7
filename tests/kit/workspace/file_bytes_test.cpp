#include "kit/workspace/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quillmar {
namespace {

// A file's bytes read whole, into memory that starts at a page,
// for sizes below, at and past a large page (2 MB) and its half; nothing for more bytes than
// the file holds.
TEST(FileBytesTest, ReadsTheFileWholeOrNothing) {
  testing::TempFolder temp;
  const std::size_t large = std::size_t(2) << 20;
  for (const std::size_t size :
       {std::size_t(1), std::size_t(4097), large, large + large / 2 + 3, 3 * large - 1}) {
    SCOPED_TRACE(size);
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = char('a' + i * 7 % 26);
    testing::writeText(temp / "file", text);
    const int fd = ::open((temp / "file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto bytes = FileBytes::read(fd, size);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->bytes() == text);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes->bytes().data()) % ::sysconf(_SC_PAGESIZE),
              0u);
    EXPECT_FALSE(FileBytes::read(fd, size + 1)) << "cut short";
    ::close(fd);
  }
}

TEST(FileBytesTest, ReadsNothingOfNothing) {
  testing::TempFolder temp;
  testing::writeText(temp / "file", "");
  const int fd = ::open((temp / "file").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(FileBytes::read(fd, 0));
  ::close(fd);
  EXPECT_FALSE(FileBytes::read(-1, 10));
}

}  // namespace
}  // namespace quillmar

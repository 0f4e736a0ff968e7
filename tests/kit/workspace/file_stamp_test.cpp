// A file's stamp stays while the file is untouched and changes when the file is replaced, even
// by the same bytes.

#include <gtest/gtest.h>

#include "kit/workspace/atomic_file.h"
#include "kit/workspace/file_stamp.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

TEST(FileStampTest, ReplacingAFileChangesItsStamp) {
  testing::TempFolder temp;
  const auto file = temp / "data.json";
  EXPECT_FALSE(FileStamp::of(file).exists);
  EXPECT_EQ(FileStamp::of(file), FileStamp{});

  writeFileAtomically(file, "[]");
  const FileStamp first = FileStamp::of(file);
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(first.size, 2);
  EXPECT_EQ(FileStamp::of(file), first);

  writeFileAtomically(file, "[]");
  EXPECT_NE(FileStamp::of(file), first);
}

}  // namespace
}  // namespace quillmar

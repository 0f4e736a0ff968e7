// A file written from pieces holds them one after another, however many there are (more than
// one call to the system takes) and whatever their sizes, empty ones included.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/workspace/atomic_file.h"
#include "kit/workspace/point_index.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

TEST(AtomicFileTest, AFileOfPiecesHoldsThemInTurn) {
  testing::TempFolder temp;
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i)
    texts.push_back(std::string(std::size_t(i % 7 == 0 ? 0 : i % 300), char('a' + i % 26)));
  texts.push_back(std::string(1 << 20, 'z'));
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string whole;
  for (const std::string& text : texts) whole += text;

  for (const Durability durability : {Durability::synced, Durability::cached}) {
    const auto file = temp / "data.json";
    writeFileAtomically(file, pieces, durability);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), whole);
  }
  EXPECT_EQ(DataDigest::of(pieces), DataDigest::of(whole));
  writeFileAtomically(temp / "empty", std::vector<std::string_view>{"", ""});
  EXPECT_EQ(std::filesystem::file_size(temp / "empty"), 0u);
}

}  // namespace
}  // namespace quillmar

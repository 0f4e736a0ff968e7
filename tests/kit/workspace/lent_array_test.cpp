#include "kit/workspace/lent_array.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace quillmar {
namespace {

// A lent array reads the owner's values where they lie, keeps the owner for as long as any
// copy of it lives, and changes only a copy of its own.
TEST(LentArrayTest, ReadsWhereTheOwnerKeepsTheValuesAndChangesOnlyItsOwnCopy) {
  auto owner = std::make_shared<const std::vector<int>>(std::vector<int>{1, 2, 3});
  std::weak_ptr<const std::vector<int>> watched = owner;
  LentArray<int> lent = LentArray<int>::lent(*owner, owner);
  owner.reset();
  EXPECT_TRUE(lent.isLent());
  EXPECT_EQ(lent.data(), watched.lock()->data()) << "not copied";
  EXPECT_EQ(lent, (std::vector<int>{1, 2, 3}));

  LentArray<int> copy = lent;
  copy.push_back(4);
  EXPECT_FALSE(copy.isLent());
  EXPECT_EQ(copy, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(*watched.lock(), (std::vector<int>{1, 2, 3})) << "the owner's values stay";
  EXPECT_TRUE(lent.isLent());

  lent[0] = 9;
  EXPECT_EQ(lent, (std::vector<int>{9, 2, 3}));
  EXPECT_TRUE(watched.expired()) << "no copy holds the owner any more";
}

TEST(LentArrayTest, AnOwnArrayIsAVector) {
  LentArray<double> own{1.5};
  EXPECT_FALSE(own.isLent());
  own.push_back(2);
  own.back() += 1;
  EXPECT_EQ(own, (std::vector<double>{1.5, 3}));
  EXPECT_TRUE(own == LentArray<double>(std::vector<double>{1.5, 3}));
  EXPECT_TRUE(LentArray<double>().empty());
}

}  // namespace
}  // namespace quillmar

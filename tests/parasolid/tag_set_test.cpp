// The flat set of tags the topology walks use agrees with an ordered set
// over runs of tags of many strides and repeats, across its growth.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/parasolid/core/kernel_tag_set.h"

TEST(KernelTagSetTest, AgreesWithAnOrderedSet) {
  struct Case {
    int first, stride, count;
  };
  const std::vector<Case> cases = {{1, 1, 5000}, {64, 64, 3000}, {1 << 20, 1 << 16, 2000},
                                   {-7, -3, 1000}, {2147483000, 1, 500}, {1, 1024, 4000},
                                   {3, 5, 20},    {9, 1, 32},           {9, 1, 33}};
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    Kernel_tag_set set;
    std::set<int> model;
    std::vector<int> tags;
    for (int i = 0; i < c.count; ++i) tags.push_back(c.first + i * c.stride);
    // Each tag met up to three times, in a random order.
    std::vector<int> walk;
    for (int t : tags)
      for (unsigned k = rng() % 3; k < 3; ++k) walk.push_back(t);
    std::shuffle(walk.begin(), walk.end(), rng);
    for (int t : walk) {
      ASSERT_EQ(set.contains(t), model.count(t) == 1) << t;
      ASSERT_EQ(set.insert(t), model.insert(t).second) << t;
      ASSERT_TRUE(set.contains(t)) << t;
    }
    for (int t : tags) EXPECT_TRUE(set.contains(t)) << t;
    EXPECT_FALSE(set.contains(c.first - c.stride));
  }
}

TEST(KernelTagSetTest, ZeroIsNeverMember) {
  Kernel_tag_set set;
  EXPECT_FALSE(set.contains(0));
  EXPECT_FALSE(set.insert(0));
  EXPECT_TRUE(set.insert(5));
  EXPECT_FALSE(set.contains(0));
  EXPECT_FALSE(set.insert(0));
}

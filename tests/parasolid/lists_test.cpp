// List entities: filled and read by position, never read or filled past
// their length, of one type each.
#include <vector>

#include "tests/parasolid/kernel_fixture.h"

namespace {

TEST_F(KernelTest, ListsFillAndReadBackByPosition) {
  const int tags = kt::list(KERNEL_LIST_TAGS);
  const int reals = kt::list(KERNEL_LIST_REALS);
  const int first = 1, three = 3, two = 2, fourth = 4;
  const int values[3] = {11, 12, 13};
  const double numbers[3] = {0.5, -1e-300, 3};
  int ifail = -1;
  PTTGLI(&tags, &first, &three, values, &ifail);
  ASSERT_EQ(ifail, 0);
  // Overwrite the middle and lengthen from the end.
  const int more[3] = {20, 21, 22};
  PTTGLI(&tags, &two, &three, more, &ifail);
  ASSERT_EQ(ifail, 0);
  PTRLLI(&reals, &first, &three, numbers, &ifail);
  ASSERT_EQ(ifail, 0);
  int length = 0;
  COLIST(&tags, &length, &ifail);
  EXPECT_EQ(length, 4);
  std::vector<int> back(4);
  GTTGLI(&tags, &first, &fourth, back.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(back, (std::vector<int>{11, 20, 21, 22}));
  std::vector<double> real_back(2);
  GTRLLI(&reals, &two, &two, real_back.data(), &ifail);
  EXPECT_EQ(real_back, (std::vector<double>{-1e-300, 3}));
}

// Reads and fills outside a list: the code, and not one value written.
TEST_F(KernelTest, ListsRefuseReadsAndFillsOutsideTheirItems) {
  const int list = kt::int_list({1, 2, 3});
  const struct {
    const char* what;
    int position;
    int count;
    bool read;
    int code;
  } cases[] = {
      {"read past the end", 2, 3, true, KERNEL_LIST_POSITION},
      {"read from position 0", 0, 1, true, KERNEL_LIST_POSITION},
      {"read from after the end", 4, 1, true, KERNEL_LIST_POSITION},
      {"read a negative count", 1, -1, true, KERNEL_BAD_VALUE},
      {"fill leaving a gap", 5, 1, false, KERNEL_LIST_POSITION},
      {"fill from position 0", 0, 1, false, KERNEL_LIST_POSITION},
      {"fill a negative count", 1, -2, false, KERNEL_BAD_VALUE},
  };
  for (const auto& c : cases) {
    std::vector<int> out(8, -7);
    int ifail = -1;
    if (c.read) {
      GTINLI(&list, &c.position, &c.count, out.data(), &ifail);
    } else {
      const std::vector<int> values(8, 99);
      PTINLI(&list, &c.position, &c.count, values.data(), &ifail);
    }
    EXPECT_EQ(ifail, c.code) << c.what;
    EXPECT_EQ(out, std::vector<int>(8, -7)) << c.what;
  }
  std::vector<int> back(4, -7);
  const int first = 1, three = 3, four = 4;
  int ifail = -1;
  GTINLI(&list, &first, &three, back.data(), &ifail);
  EXPECT_EQ(back, (std::vector<int>{1, 2, 3, -7}));
  GTINLI(&list, &first, &four, back.data(), &ifail);
  EXPECT_EQ(ifail, KERNEL_LIST_POSITION);
}

TEST_F(KernelTest, ListsOfOneTypeEach) {
  const int integers = kt::int_list({1, 2});
  const int tags = kt::list(KERNEL_LIST_TAGS);
  const int point = kt::point({0, 0, 0});
  const int first = 1, one = 1;
  const int negative = -5;
  int out = 0, ifail = -1, made = 0;
  GTTGLI(&integers, &first, &one, &out, &ifail);
  EXPECT_EQ(ifail, KERNEL_LIST_TYPE);
  PTTGLI(&tags, &first, &one, &negative, &ifail);
  EXPECT_EQ(ifail, KERNEL_BAD_VALUE);
  CCLIST(&integers, &tags, &ifail);
  EXPECT_EQ(ifail, KERNEL_LIST_TYPE);
  GTINLI(&point, &first, &one, &out, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
  const int bad_type = 10004;
  CRLIST(&bad_type, &made, &ifail);
  EXPECT_EQ(ifail, KERNEL_BAD_VALUE);
  EXPECT_EQ(made, 0);
}

TEST_F(KernelTest, ConcatenationAppendsTheSecondList) {
  const int a = kt::int_list({1, 2});
  const int b = kt::int_list({3});
  int ifail = -1;
  CCLIST(&a, &b, &ifail);
  EXPECT_EQ(ifail, 0);
  CCLIST(&a, &a, &ifail);
  EXPECT_EQ(ifail, 0);
  int length = 0;
  COLIST(&a, &length, &ifail);
  ASSERT_EQ(length, 6);
  std::vector<int> back(6);
  const int first = 1;
  GTINLI(&a, &first, &length, back.data(), &ifail);
  EXPECT_EQ(back, (std::vector<int>{1, 2, 3, 1, 2, 3}));
  COLIST(&b, &length, &ifail);
  EXPECT_EQ(length, 1);
}

}  // namespace

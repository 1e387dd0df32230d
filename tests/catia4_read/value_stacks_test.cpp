// The value stacks of the solid readers as tables of pushes, frees and
// reads.
#include <gtest/gtest.h>

#include "catia4/decode/solids/value_stacks.h"
#include "tests/support/test_env.h"

namespace {

// Pushes values on numbered stacks and checks the numbers, sizes, items and result codes that come
// back. The stacks outlive a test, so value_stack_free(0) runs before and after each one and
// numbering starts again at 1. A push with number 0 starts a new stack and writes its number back
// for the pushes that follow.
class Value_stack_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    value_stack_free(0);
  }
  void TearDown() override {
    value_stack_free(0);
    Gcv_test::TearDown();
  }
};

TEST_F(Value_stack_test, FirstPushCreatesStackOneWhateverTheNumber) {
  int number = 5;
  const int v = 42;
  ASSERT_EQ(value_stack_push(sizeof v, &number, &v), 0);
  EXPECT_EQ(number, 1);
  int length = 0, count = 0;
  ASSERT_EQ(value_stack_size(1, &length, &count), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(count, 1);
}

TEST_F(Value_stack_test, GrowsPastItsCapacityAndReadsBackEveryItem) {
  int number = 0;
  // The first push replaces the 0 with the new stack's number, and the other 249 add to that
  // stack. Items count from 1, so item i holds the value i.
  for (double v = 1; v <= 250; ++v) ASSERT_EQ(value_stack_push(sizeof v, &number, &v), 0);
  int length = 0, count = 0;
  ASSERT_EQ(value_stack_size(number, &length, &count), 0);
  EXPECT_EQ(count, 250);
  for (int i = 1; i <= 250; ++i) {
    double got = 0;
    ASSERT_EQ(value_stack_item(number, i, &got), 0);
    EXPECT_EQ(got, i);
  }
}

TEST_F(Value_stack_test, ResultCodes) {
  int a = 0, b = 0, c = 0;
  const int v = 7;
  const double w = 1;
  ASSERT_EQ(value_stack_push(4, &a, &v), 0);
  ASSERT_EQ(value_stack_push(4, &b, &v), 0);
  ASSERT_EQ(value_stack_push(4, &c, &v), 0);
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 3}));
  int got = 0, length = 0, count = 0;
  struct Case {
    const char* what;
    int result, expected;
  };
  int unknown = 9;
  // The calls run in this order while the array is filled. Three stacks of one item each exist, so
  // item 2, stack 4 and number 9 do not.
  const Case cases[] = {
      {"other length", value_stack_push(8, &a, &w), 197},
      {"unknown number keeps nothing", value_stack_push(4, &unknown, &v), 196},
      {"item 0", value_stack_item(1, 0, &got), 196},
      {"item n + 1", value_stack_item(1, 2, &got), 196},
      {"stack out of range", value_stack_item(4, 1, &got), 199},
      {"size out of range", value_stack_size(0, &length, &count), 199},
      {"free out of range", value_stack_free(7), 1997},
  };
  for (const Case& k : cases) EXPECT_EQ(k.result, k.expected) << k.what;
  // Freeing stack 2 of three keeps a free position that the next new stack
  // takes.
  ASSERT_EQ(value_stack_free(2), 0);
  // A freed number gives 199 when its size is asked for, but 196 on a push.
  EXPECT_EQ(value_stack_size(2, &length, &count), 199);
  EXPECT_EQ(value_stack_push(4, &b, &v), 196);
  b = 0;
  ASSERT_EQ(value_stack_push(4, &b, &v), 0);
  EXPECT_EQ(b, 2);
  ASSERT_EQ(value_stack_size(3, &length, &count), 0);
}

TEST_F(Value_stack_test, FreeingTheOnlyStackFreesTheRegistry) {
  int number = 0;
  const int v = 1;
  ASSERT_EQ(value_stack_push(4, &number, &v), 0);
  ASSERT_EQ(value_stack_free(number), 0);
  int length = 0, count = 0;
  // With no stack left, even number 1 gives 1997 and not 199, and freeing number 3 is no error.
  EXPECT_EQ(value_stack_size(1, &length, &count), 1997);
  EXPECT_EQ(value_stack_free(3), 0);
  int error = 5;
  clear_output_int_5(1, 2, 3, 4, &error);
  EXPECT_EQ(error, 0);
}

}  // namespace

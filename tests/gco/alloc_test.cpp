#include "gco/model/gco_alloc.h"

#include "tests/support/test_env.h"

class AllocTest : public Gcv_test {};

TEST_F(AllocTest, FaultHookFailsTheChosenAllocationsOnly) {
  gco_alloc_fail_after(2, 2);
  void* a = gco_malloc(8);
  void* b = gco_calloc(2, 8);
  void* c = gco_malloc(8);     // third: fails
  void* d = gco_realloc(nullptr, 8);  // fourth: fails
  void* e = gco_malloc(8);     // faults over
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(d, nullptr);
  EXPECT_NE(e, nullptr);
  gco_free_and_null(a);
  gco_free_and_null(b);
  gco_free_and_null(e);
  EXPECT_EQ(a, nullptr);
}

TEST_F(AllocTest, StrdupCopiesAndHandlesNull) {
  char* copy = gco_strdup("FACE");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "FACE");
  gco_free_and_null(copy);
  EXPECT_EQ(gco_strdup(nullptr), nullptr);
  gco_alloc_fail_after(0);
  EXPECT_EQ(gco_strdup("x"), nullptr);
}

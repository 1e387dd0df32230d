#include "runtime/core/gco_error.h"

#include <string>

#include "tests/support/test_env.h"

class GcoErrorTest : public Gcv_test {};

TEST_F(GcoErrorTest, PrintsCodeFunctionAndText) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, "NO ERROR FOUND"},
      {1, "BAD OBJECT TYPE"},
      {2, "BAD ARGUMENT SENT TO CREATELIB"},
      {3, "BAD ARGUMENT SENT TO MODIFYLIB"},
      {4, "BAD ARGUMENT SENT TO COPYLIB"},
      {5, "BAD GCO POINTER FOUND"},
      {6, "MALLOC / REALLOC RETURNED A NULL POINTER"},
      {7, "NULL POINTER"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const int n = print_gco_error(c.code, "create_point");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string expected = "\n%GCO_ERR% " + std::to_string(c.code) +
                                 " in Function [create_point]\n [" + c.text + "]\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(n, static_cast<int>(expected.size()));
  }
}

// Multiplication of expression texts.

#include "gco/records/multiply_expression.h"

#include <cstdlib>
#include <string>

#include "gco/model/gco_alloc.h"
#include "tests/support/test_env.h"

namespace {
class MultiplyExpressionTest : public Gcv_test {
 protected:
  // The environment belongs to the whole process, so a test that sets VXL_DEBUG would otherwise
  // switch the debug lines on for the tests after it.
  void TearDown() override {
    unsetenv("VXL_DEBUG");
    Gcv_test::TearDown();
  }
};

// Copies the text before releasing the buffer, which the caller of multiply_expression owns. A
// null result becomes "(null)", since a std::string must not be built from a null pointer.
std::string multiplied(const char* text, double value, double factor) {
  char* made = multiply_expression(text, value, factor);
  std::string result = made ? made : "(null)";
  gco_free(made);
  return result;
}
}  // namespace

TEST_F(MultiplyExpressionTest, Cases) {
  struct Case {
    const char* text;
    double value;
    double factor;
    const char* expected;
  };
  // A null or empty text gives the plain product. A trailing factor is dropped when it cancels the
  // new one: 0.5 * 2.00009 = 1.000045 still counts as 1, 0.5 * 2.0002 = 1.0001 does not. "**" is a
  // power and never cancels. A name assigned a plain number stands for it, so "len=10" becomes
  // "len*0.5", while a bare "10" is put in parentheses.
  const Case cases[] = {
      {nullptr, 3.0, 2.0, "6"},
      {"", 1.0 / 3.0, 1.0, "0.3333333333333333"},
      {"r1=12.5", 12.5, 2.0, "r1*2"},
      {"d1*0.5", 5.0, 2.0, "d1"},
      {"d1**0.5", 5.0, 2.0, "(d1**0.5)*2"},
      {"d1*0.55", 5.0, 2.0, "(d1*0.55)*2"},
      {"*0.5x", 5.0, 2.0, "x"},
      {"w=h*0.5", 5.0, 2.0, "h"},
      {"d1*0.5", 5.0, 2.00009, "d1"},
      {"d1*0.5", 5.0, 2.0002, "(d1*0.5)*2.0002"},
      {"a*-1", 3.0, -1.0, "a"},
      {"a*-1.5", 3.0, -1.0, "(a*-1.5)*-1"},
      {"a*-1,b", 3.0, -1.0, "(a*-1,b)*-1"},
      {"a*-10", 3.0, -1.0, "(a*-10)*-1"},  // another number, not the factor -1
      {"t=a*-1", 3.0, -1.0, "a"},
      {"a*-1", 3.0, 2.0, "(a*-1)*2"},
      {"10", 10.0, 25.4, "(10)*25.4"},
      {"len=10", 10.0, 0.5, "len*0.5"},
      {"2*h", 4.0, 1e-7, "(2*h)*1e-07"},
      {"2*h", 4.0, 1234567.0, "(2*h)*1.23457e+06"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(multiplied(c.text, c.value, c.factor), c.expected)
        << (c.text ? c.text : "null") << " x " << c.factor;
}

TEST_F(MultiplyExpressionTest, DebugLinesOnTheInfoChannel) {
  open_progress();
  setenv("VXL_DEBUG", "1", 1);
  EXPECT_EQ(multiplied("r=2", 2.0, 2.0), "r*2");
  EXPECT_EQ(multiplied(nullptr, 1.5, -1.0), "-1.5");
  EXPECT_EQ(progress_text(),
            "<FEAT> : Expression to be multiplied 'r=2' value 2.000000 factor 2.000000 \n"
            "<FEAT> : Multiplied expression string 'r*2'\n"
            "<FEAT> : Expression to be multiplied NULL value 1.500000 factor -1.000000 \n"
            "<FEAT> : Multiplied expression string '-1.5'\n");
}

TEST_F(MultiplyExpressionTest, QuietWithoutDebugAndNullWhenOutOfMemory) {
  open_progress();
  EXPECT_EQ(multiplied("r=2", 2.0, 3.0), "r*3");
  EXPECT_EQ(progress_text(), "");
  // The very next allocation fails. The function is called directly here because the helper would
  // hide the null behind "(null)".
  gco_alloc_fail_after(0);
  EXPECT_EQ(multiply_expression("r=2", 2.0, 3.0), nullptr);
}

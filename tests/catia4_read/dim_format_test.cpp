// The value texts of version 3 dimensions.
#include <gtest/gtest.h>

#include <string>

#include "catia4/decode/drafting/dim_format.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

namespace {

// Formats values through format_dim_number and compares them with expected strings, in which deg()
// turns '~' into character 239. The fixture's text() runs every case in both text and count mode.
// The decimal mark and the units are global, so the tests set them directly and TearDown restores
// them.
std::string deg(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '~' ? static_cast<char>(239) : c;
  return out;
}

class Dim_format : public Gcv_test {
 protected:
  // Without this reset, a comma or a unit factor set by one test would leak into later tests.
  void TearDown() override {
    set_dim_decimal_mark(1);
    run_settings.units = 1.0;
    Gcv_test::TearDown();
  }
  std::string text(int kind, double value, int precision, int unit = 1) {
    int length = -1, counted = -1;
    char* t = nullptr;
    EXPECT_EQ(format_dim_number(kind, value, precision, unit, 1, length, &t), 0);
    EXPECT_EQ(format_dim_number(kind, value, precision, unit, 0, counted, nullptr), 0);
    EXPECT_EQ(counted, length) << "count mode gives the same length";
    std::string s = t ? std::string(t, static_cast<size_t>(length)) : "";
    // The caller owns the returned text, so it is freed once copied into s.
    gco_free(t);
    return s;
  }
};

TEST_F(Dim_format, NumbersAnglesMinutesAndSeconds) {
  // A rounded part carries upward: 9.995 has 59.7 minutes, which round to 60 and give 10~0'.
  const struct {
    int kind;
    double value;
    int precision;
    const char* expected;  // '~' the degree mark
  } cases[] = {
      {1, 12.5, 2, "12.5"},       {1, 12.0, 3, "12"},         {1, 0.004, 2, "0"},
      {1, 2.345, 2, "2.35"},      {1, -2.5, 0, "3"},          {1, 2.5, 0, "2"},
      {1, 1234.5678, 1, "1234.6"}, {1, 0.05, 1, "0"},       {4, 30, 1, "30~"},
      {4, 45.25, 2, "45.25~"},    {4, 10.5, -2, "10~30'"},     {4, 10.0833333, -2, "10~05'"},
      {4, 10, -2, "10~0'"},       {4, 9.995, -2, "10~0'"},     {4, 359.999, -2, "360~0'"},
      {4, 10.5125, -1, "10~30'45\""}, 
      {4, 10.0, -3, "10~0'0\""}, {4, 5.9999, -1, "6~0'0\""},  {4, 0.01, -1, "0~0'36\""},  {4, 123.75, -2, "123~45'"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.kind, c.value, c.precision), deg(c.expected)) << c.value << " " << c.precision;
}

TEST_F(Dim_format, SecondaryUnitsAndTheDecimalComma) {
  run_settings.units = 1.0;
  // Unit 2 divides by 25.4 when units is 1, multiplies 1.5 to 38.1 when it is 25.4, and leaves 1.5
  // alone at 10.
  EXPECT_EQ(text(1, 25.4, 2, 2), "1");
  run_settings.units = 25.4;
  EXPECT_EQ(text(1, 1.5, 1, 2), "38.1");
  run_settings.units = 10;
  EXPECT_EQ(text(1, 1.5, 1, 2), "1.5");
  set_dim_decimal_mark(2);
  EXPECT_EQ(text(1, 1.5, 1), "1,5");
  EXPECT_EQ(text(1, 2.0, 1), "2");
  EXPECT_EQ(text(4, 1.25, 2), deg("1,25~"));
}

TEST_F(Dim_format, NoMemoryForTheText) {
  int length = 0;
  char* t = nullptr;
  // Makes the first allocation fail; faults go off again before anything else allocates.
  gco_alloc_fail_after(0);
  EXPECT_EQ(format_dim_number(1, 1.5, 1, 1, 1, length, &t), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(t, nullptr);
}

}  // namespace

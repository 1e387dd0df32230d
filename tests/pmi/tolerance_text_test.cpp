// The tolerance text that the check makes for a dimension that shows a
// tolerance without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pmi/prep/dim2_chars.h"
#include "tests/pmi/pmi_test.h"

namespace {


struct Tolerance {
  const char* name;
  Dim2_shape shape;
  double lower;
  double upper;
  int precision;
  char separator;
  char suppress;
  bool utf8;
  std::vector<std::vector<int>> rows;  // the characters of each sub-text
};

constexpr int PM = 132;   // plus-minus
constexpr int DEG = 130;  // degree
std::vector<int> chars(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }
std::vector<int> with(int first, const std::string& text, int last = -1) {
  std::vector<int> c = {first};
  for (char t : text) c.push_back(t);
  if (last >= 0) c.push_back(last);
  return c;
}

const Tolerance tolerances[] = {
    {"symmetric", Dim2_shape::linear, -0.1, 0.1, 2, '.', 'y', false, {with(PM, "0.1")}},
    {"zeros_kept", Dim2_shape::linear, -0.1, 0.1, 2, '.', 'n', false, {with(PM, "0.10")}},
    {"asymmetric", Dim2_shape::linear, -0.1, 0.2, 2, '.', 'y', false, {chars("+0.2"), chars("-0.1")}},
    {"zero_lower_without_sign", Dim2_shape::linear, 0.0, 0.2, 2, '.', 'y', false,
     {chars("+0.2"), chars("0")}},
    // A lower value of -0.0 or just below shows "0", not a bare sign.
    {"negative_zero_lower_is_zero", Dim2_shape::linear, -1e-12, 0.2, 2, '.', 'y', false,
     {chars("+0.2"), chars("0")}},
    {"decimal_comma", Dim2_shape::linear, -0.1, 0.2, 2, ',', 'y', false, {chars("+0,2"), chars("-0,1")}},
    {"decimal_comma_symmetric", Dim2_shape::linear, -0.1, 0.1, 2, ',', 'y', false, {with(PM, "0,1")}},
    {"degrees", Dim2_shape::angular, -0.5, 0.5, 1, '.', 'y', false, {with(PM, "0.5", DEG)}},
    {"utf8_signs", Dim2_shape::linear, -0.1, 0.1, 2, '.', 'y', true, {with(177, "0.1")}},
    // A precision from the file is held to 0 .. 15 decimals.
    {"precision_beyond_fifteen", Dim2_shape::linear, -0.1, 0.1, 4000, '.', 'n', false,
     {with(PM, "0.100000000000000")}},
    {"negative_precision", Dim2_shape::linear, -2.0, 2.0, -7, '.', 'n', false, {with(PM, "2")}},
};

class ToleranceText : public Pmi_test, public ::testing::WithParamInterface<Tolerance> {};

TEST_P(ToleranceText, MadeFromTheValues) {
  const Tolerance& c = GetParam();
  Test_block block;
  DIMENSION2* d = build_dimension2_shape(c.shape);
  Gco_dim2_value* v = d->appearance->first_value;
  v->tolerance_show = 'y';
  v->tolerance_type = 5;
  v->toler_precision = c.precision;
  v->decimal_separator = c.separator;
  v->suppress_trailing_zeros = c.suppress;
  d->lower_tol_value[0] = c.lower;
  d->upper_tol_value[0] = c.upper;
  if (c.utf8) {
    Gco_dim2_stxt* value = d->text[0]->stxt[0];
    d->text[0]->stxt[0] = dim2_utf8_stxt("25.4", 1);
    free_dimension2_stxt(&value);
  }
  const int id = add_dimension2(block, d);
  EXPECT_EQ(check(block, id), 1) << written;
  const DIMENSION2* out = dim_of(block, id);
  ASSERT_EQ(out->ntext, 2);
  const Gco_char_block2* t = out->text[1];
  EXPECT_EQ(t->text_type, 2);
  ASSERT_EQ(t->nstxt, static_cast<int>(c.rows.size()));
  EXPECT_EQ(t->nlines, t->nstxt);
  for (int j = 0; j < t->nstxt; ++j) {
    const Gco_dim2_stxt* s = t->stxt[j];
    std::vector<int> got;
    if (c.utf8) {
      int n = 0;
      const unsigned char* bytes = stxt_utf8_bytes(s, &n);
      got.assign(bytes, bytes + n);
      EXPECT_EQ(s->params.font_id, UTF8_FONT_ID);
    } else {
      got.assign(s->string->gco_chars, s->string->gco_chars + s->string->nchars);
    }
    EXPECT_EQ(got, c.rows[j]) << "sub-text " << j;
  }
  EXPECT_EQ(out->appearance->first_value->tolerance_type, c.rows.size() == 2 ? 6 : 5);
}

INSTANTIATE_TEST_SUITE_P(Values, ToleranceText, ::testing::ValuesIn(tolerances),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

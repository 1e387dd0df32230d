// Named parameters of CATIA V4 annotations: the keys answered from the
// element's records, the missing keys, the layout of the answer and the
// debug warning, in both number forms.
#include <gtest/gtest.h>

#include <cstring>

#include "catia4/decode/drafting/annotation_parameters.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using namespace c4test;

class Annotation_parameters : public Catia4_annotation_test {
 protected:
  // The CATIA id of an element.
  int id(int handle) const { return model_.data_pointer(handle); }
};

Annotation distance(int standard = 1) {
  Annotation a;
  a.header.kind = 1;
  a.header.standard = standard;
  a.geometry.u8(5, 1).size(200);
  a.values.values = {Value_block{12.5}};
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  // Symbol length 3.0 and scale 1.5 of a plain distance.
  a.areas.w(3, 2).w(4, 6).s(24, 3.0).s(25, 0.35).s(26, 0.5).s(13, 1.5);
  return a;
}

// A simple text (or, kind 15, a text with leader): anchor, direction
// reference, orientation mode and writing rule in the bytes that follow
// the plain layout.
Annotation text(int kind, int anchor, int reference, int orientation, int rule) {
  Annotation a;
  a.header.kind = kind;
  a.texts.items = {Text_spec{"NOTE", 9}};
  a.areas.s(6, 0.35).w(0, 4).b(9, anchor).b(10, reference).b(6, orientation).b(kind == 15 ? 14 : 13, rule);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  a.geometry.size(200);
  return a;
}

// A chamfer of n dimension line components and m symbols whose values give
// measure v (1 one value; 2 two lengths; 3 a length and an angle).
Annotation chamfer(int v, int n, int m) {
  Annotation a = distance();
  a.header.kind = 6;
  a.geometry.u8(5, static_cast<unsigned>(n)).u8(69, 2).u16(136, static_cast<unsigned>(m));
  Value_block first{5.0}, second{5.0};
  if (v == 3) second.format = 6;
  a.values.values = {first};
  if (v > 1) a.values.values.push_back(second);
  return a;
}

struct Int_case {
  const char* key;
  int handle;  // index into the elements below
  int status;
  int value;
};

TEST_P(Annotation_parameters, integer_keys_by_annotation) {
  Model_builder m(form());
  const int iso = add_annotation(m, distance(1));
  const int ansi = add_annotation(m, distance(2));
  const int note = add_annotation(m, text(9, 7, 3, 2, 2));
  const int leader = add_annotation(m, text(15, 7, 4, 1, 3));
  Annotation dual = distance();
  dual.values.values = {Value_block{12.5}, Value_block{0.492}};
  const int two = add_annotation(m, dual);
  const int c1 = add_annotation(m, chamfer(1, 1, 2));
  const int c2 = add_annotation(m, chamfer(2, 1, 2));
  const int c3 = add_annotation(m, chamfer(3, 2, 1));
  const int c22 = add_annotation(m, chamfer(2, 2, 2));
  const int c_no_symbol = add_annotation(m, chamfer(2, 1, 0));
  open(m);
  const int h[] = {iso, ansi, note, leader, two, c1, c2, c3, c22, c_no_symbol};

  const Int_case cases[] = {
      {"SPTACT  ", 0, 0, 5},  {"SPTACT  ", 1, 0, 3},  {"SPTACT  ", 2, 0, 7},
      // A text with leader takes the dimensions' rule.
      {"SPTACT  ", 3, 0, 5},  {"SRFDI6  ", 0, 0, 0},  {"SRFDI6  ", 2, 0, 3},
      {"SRFDI6  ", 3, 0, 4},  {"SMODO6  ", 0, 0, 5},  {"SMODO6  ", 2, 0, 2},
      {"SECRIT  ", 0, 0, 1},  {"SECRIT  ", 2, 0, 2},  {"SECRIT  ", 3, 0, 3},
      {"UFDUAL  ", 0, 0, 1},  {"UFDUAL  ", 4, 0, 2},  {"SMECHA  ", 0, 0, 0},
      {"SMECHA  ", 5, 0, 1},  {"SMECHA  ", 6, 0, 2},  {"SMECHA  ", 7, 0, 3},
      // Keys are whole 8-character texts; unanswered keys are missing.
      {"SPTACT", 0, 1994, 0}, {"STRPAR  ", 0, 1994, 0}, {"UPACLN  ", 0, 1994, 0},
  };
  for (const Int_case& c : cases) {
    Annotation_values v;
    EXPECT_EQ(util_dim_yrepn(1, id(h[c.handle]), c.key, ANN_PARAM_INT, 1, "test", v), c.status)
        << c.key << " element " << c.handle;
    if (c.status == 0) EXPECT_EQ(v.integer(0), c.value) << c.key << " element " << c.handle;
    else EXPECT_TRUE(v.empty());
  }

  // The chamfer measure table: with one symbol the line count goes into
  // entry v - 1, with two symbols and one line 3, with two of each nothing.
  struct Table_case {
    int handle, status, entry, value;
  } tables[] = {{5, 0, 0, 3}, {6, 0, 1, 3}, {7, 0, 2, 2}, {8, 1994, 0, 0}, {9, 1994, 0, 0}, {0, 0, -1, 0}};
  for (const Table_case& c : tables) {
    Annotation_values v;
    ASSERT_EQ(util_dim_yrepn(1, id(h[c.handle]), "SMESRE  ", ANN_PARAM_INT, 8, "chanfer type", v), c.status)
        << c.handle;
    if (c.status != 0) continue;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(v.integer(k), k == c.entry ? c.value : 0) << c.handle << " entry " << k;
  }
}

TEST_P(Annotation_parameters, doubles_strings_and_the_standard_override) {
  Model_builder m(form());
  const int iso = add_annotation(m, distance(1));
  const int din = add_annotation(m, distance(3));
  const int jis = add_annotation(m, distance(4));
  const int odd = add_annotation(m, distance(9));
  const int note = add_annotation(m, text(9, 5, 0, 5, 1));
  open(m);

  Annotation_values v;
  for (int h : {iso, note}) {
    ASSERT_EQ(util_dim_yrepn(1, id(h), "UPACLN  ", ANN_PARAM_DOUBLE, 1, "interline spacing", v), 0);
    EXPECT_DOUBLE_EQ(v.real(0), 1.4);
  }
  ASSERT_EQ(util_dim_yrepn(1, id(iso), "SSYLO1  ", ANN_PARAM_DOUBLE, 13, "symbol length", v), 0);
  for (int k = 0; k < 13; ++k) EXPECT_NEAR(v.real(k), 3.0, 1e-6) << k;
  ASSERT_EQ(util_dim_yrepn(1, id(iso), "SECHE5  ", ANN_PARAM_DOUBLE, 1, "symbol scale", v), 0);
  EXPECT_NEAR(v.real(0), 1.5, 1e-6);
  EXPECT_EQ(util_dim_yrepn(1, id(iso), "SPELRB  ", ANN_PARAM_DOUBLE, 1, "offset", v), 1994);

  struct Name_case {
    int handle;
    const char* name;
  } names[] = {{iso, "ISO"}, {din, "DIN"}, {jis, "JIS"}, {odd, "UNKNOWN"}};
  for (const Name_case& c : names) {
    ASSERT_EQ(util_dim_yrepn(1, id(c.handle), "UNMSTD  ", ANN_PARAM_STRING, 1, "dimension standard", v), 0);
    EXPECT_EQ(v.text(0), c.name);
  }
  {
    Scoped_env env;
    env.set("VX_CATIA4_DIM_STD", "2");
    ASSERT_EQ(util_dim_yrepn(1, id(din), "UNMSTD  ", ANN_PARAM_STRING, 1, "dimension standard", v), 0);
    EXPECT_EQ(v.text(0), "ANSI");
    ASSERT_EQ(util_dim_yrepn(1, id(iso), "SPTACT  ", ANN_PARAM_INT, 1, "justification", v), 0);
    EXPECT_EQ(v.integer(0), 3);
  }
  // Keys of another value type are missing; an unknown type answers with
  // an untouched (zero) array.
  EXPECT_EQ(util_dim_yrepn(1, id(iso), "UNMSTD  ", ANN_PARAM_INT, 1, "dimension standard", v), 1994);
  EXPECT_EQ(util_dim_yrepn(1, id(iso), "UPACLN  ", 2, 1, "interline spacing", v), 0);
  EXPECT_EQ(v.integer(0), 0);
}

TEST_P(Annotation_parameters, failures_count_zero_and_the_raw_answer) {
  Model_builder m(form());
  const int iso = add_annotation(m, distance(1));
  Annotation bare = text(9, 5, 0, 5, 1);
  bare.omit = {161};
  const int no_areas = add_annotation(m, bare);
  Annotation headless = distance();
  headless.omit = {160};
  const int no_header = add_annotation(m, headless);
  open(m);
  open_progress();

  Annotation_values v;
  // With count 0 every key fails.
  for (const char* key : {"SPTACT  ", "UFDUAL  ", "SMECHA  "})
    EXPECT_EQ(util_dim_yrepn(1, id(iso), key, ANN_PARAM_INT, 0, "test", v), 1994) << key;
  EXPECT_EQ(util_dim_yrepn(1, id(iso), "UPACLN  ", ANN_PARAM_DOUBLE, 0, "test", v), 1994);
  // A text whose anchor data cannot be read answers nothing, not even the
  // keys that do not need it; so does an element without its kind.
  EXPECT_EQ(util_dim_yrepn(1, id(no_areas), "UPACLN  ", ANN_PARAM_DOUBLE, 1, "interline spacing", v), 1994);
  EXPECT_EQ(util_dim_yrepn(1, id(no_header), "UPACLN  ", ANN_PARAM_DOUBLE, 1, "interline spacing", v), 1994);
  EXPECT_EQ(progress_text().find("getting"), std::string::npos);
  run_settings.debug_level = 20;
  EXPECT_EQ(util_dim_yrepn(1, id(iso), "STRPAR  ", ANN_PARAM_INT, 1, "foreshortened", v), 1994);
  gco_alloc_fail_after(0);
  EXPECT_EQ(util_dim_yrepn(1, id(iso), "UPACLN  ", ANN_PARAM_DOUBLE, 1, "interline spacing", v), 1998);
  gco_alloc_faults_off();
  EXPECT_TRUE(v.empty());
  run_settings.debug_level = 0;
  const std::string text = progress_text();
  EXPECT_NE(text.find("Warning: 1994 getting STRPAR   parameter for foreshortened\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Warning: mallocing memory in util_dim_yrepn\n"), std::string::npos) << text;

  // The array itself: strings one to a 16-byte slot.
  unsigned char raw[32];
  std::memset(raw, 0xAB, sizeof raw);
  int aux = 0;
  ASSERT_EQ(get_annotation_parameter(1, id(iso), "UNMSTD  ", ANN_PARAM_STRING, 2, raw, aux), 0);
  EXPECT_EQ(aux, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw)), "ISO");
  EXPECT_EQ(raw[16], 0xAB);  // the second slot is not written
}

INSTANTIATE_TEST_SUITE_P(Forms, Annotation_parameters, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace

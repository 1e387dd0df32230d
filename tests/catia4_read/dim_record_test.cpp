// The header and texts of version 3 dimension records in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/drafting/dim_record.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Form;

constexpr double kPi = 3.14159265358979323846;

using Record = c4test::Short_record;

// A linear dimension of one value 20 with two extension lines (one witness
// slot of length 5), the value's text slot at 10 and a free text "D" whose
// slot says flag `flag` at `position`: values from byte 64, tolerances at 72
// and 76, the free text at 80.
Record linear(Form form, int flag, double position, int tolerance = 0, double up = 0, double low = 0) {
  Record r(form);
  r.byte(1, 1).byte(5, 1).byte(7, 2).byte(31, static_cast<unsigned>(tolerance));
  r.u16(38, 2).real(40, 5);
  r.u16(46, 0).real(48, 10).u16(54, flag).real(56, position);
  r.real(64, 20).real(72, up).real(76, low).text(80, "D");
  return r;
}

std::vector<std::string> texts_of(const Dim_texts& t) {
  std::vector<std::string> out;
  size_t at = 0;
  for (int n : t.lengths) {
    out.push_back(t.chars.substr(at, static_cast<size_t>(n)));
    at += static_cast<size_t>(n);
  }
  return out;
}

class Dim_record_forms : public Catia4_form_test {
 protected:
  void TearDown() override {
    run_settings.units = 1.0;
    Catia4_form_test::TearDown();
  }
  Dim_texts texts(int kind, int secondary, int lines, const Record& r) {
    Dim_texts full, count;
    EXPECT_EQ(dim_graphic_texts(kind, secondary, lines, 1, r.size(), r.data(), full), 0);
    EXPECT_EQ(dim_graphic_texts(kind, secondary, lines, 0, r.size(), r.data(), count), 0);
    EXPECT_EQ(count.lengths, full.lengths) << "count mode gives the lengths of full mode";
    EXPECT_TRUE(count.kinds.empty());
    return full;
  }
};

TEST_P(Dim_record_forms, LinearValuesFreeTextsAndTolerances) {
  const std::string sym(1, static_cast<char>(0xF0));
  const struct {
    int flag;
    double position;
    int free_kind;
  } free_texts[] = {{1, 2, 5}, {1, 30, 6}, {1, 10, -9}, {-1, 2, 71}, {3, 2, 72}, {7, 2, -9}};
  for (const auto& c : free_texts) {
    const Dim_texts t = texts(1, 0, 2, linear(GetParam(), c.flag, c.position));
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(texts_of(t), (std::vector<std::string>{"20", "D"}));
    EXPECT_EQ(t.kinds[0], 1);
    EXPECT_EQ(t.kinds[1], c.free_kind) << c.flag << " " << c.position;
    ASSERT_EQ(t.positions.size(), 2u);
    EXPECT_EQ(t.positions[0], 10.0);
  }
  // Equal tolerances: the sign character and one value; unequal: both.
  Dim_texts t = texts(1, 0, 2, linear(GetParam(), 1, 2, 1, 0.5, 0.5));
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"20", sym, " 0.5", "D"}));
  EXPECT_EQ(t.kinds, (std::vector<int>{1, 4, 4, 5}));
  t = texts(1, 0, 2, linear(GetParam(), 1, 2, 1, 0.5, -0.25));
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"20", "+0.5", "-0.25", "D"}));
  EXPECT_EQ(t.kinds, (std::vector<int>{1, 2, 3, 5}));
  // The limit form: one value's tolerances become limits and the single
  // free text is not used.
  t = texts(1, 0, 2, linear(GetParam(), 1, 2, 2, 0.5, -0.25));
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"20", " 20.5", " 19.75"}));
  // The value on the second line.
  t = texts(1, 0, 2, linear(GetParam(), 1, 2, 1, 0.5, -0.25).u16(46, -1));
  EXPECT_EQ(t.kinds, (std::vector<int>{11, 12, 13, 5}));
}

TEST_P(Dim_record_forms, DualAngularAndRadialTexts) {
  // Dual: values alternate primary and secondary; one extension line per
  // pair plus one.
  Record d(GetParam());
  d.byte(5, 2).byte(6, 201).byte(7, 1);
  d.u16(38, 2).real(40, 5);  // slots read: 1, h = 23
  d.real(4 * 16, 2).real(4 * 18, 50.8);  // V0 = 12 + 2 * 2
  run_settings.units = 1.0;
  Dim_texts t = texts(1, 0, 2, d);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"2", "2"})) << "the secondary value in inches";

  // Angular (subtype 64): V0 = 8 + 2 (b1 + nv); the value in radians shown
  // in degrees.
  const std::string deg(1, static_cast<char>(239));
  Record a(GetParam());
  a.byte(5, 1).byte(7, 2).real(40, kPi / 2);
  t = texts(4, 64, 0, a);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"90" + deg + "0'"})) << "degrees and minutes";
  a.byte(7, 1).byte(23, 1);
  t = texts(4, 64, 0, a);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"90" + deg}));

  // Radius (q = 4) and diameter (q = 1): V0 = 14, the symbol after the value.
  Record r(GetParam());
  r.byte(5, 1).byte(7, 1).real(56, 12.5);
  t = texts(5, 4, 0, r);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{" 12.5", "R"}));
  EXPECT_EQ(t.kinds, (std::vector<int>{1, 51}));
  t = texts(5, 1, 0, r);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"  12.5", std::string(1, static_cast<char>(0xF5))}));
  // A free text whose kind bytes read hidden, prefix is a suffix.
  Record one(GetParam(), 128);
  one.byte(1, 1).byte(5, 1).byte(7, 1).real(64, 12.5).byte(68, 0).byte(69, 1).text(4 * 20, "X");
  t = texts(5, 4, 0, one);
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{" 12.5", "R", "X"}));
  EXPECT_EQ(t.kinds[2], 6);
}

TEST_P(Dim_record_forms, HeadersAndShortRecords) {
  const struct {
    int subtype, result, kind, witness, linear, circular, symbols;
  } cases[] = {{16, -3, 1, 0, 1, 0, 2},  {17, -3, 1, 2, 1, 0, 2}, {33, -2, 0, 0, 0, 0, 0},
               {50, -2, 0, 0, 0, 0, 0},  {65, -3, 4, 0, 0, 1, 2}, {81, -3, 5, 0, 1, 0, 2},
               {82, -3, 5, 0, 1, 0, 1},  {83, -3, 5, 0, 2, 0, 1}, {84, -3, 5, 0, 1, 0, 1},
               {99, -3, 0, 0, 0, 0, 0}};
  // No drafting standard record here: -3, the counts still set.
  for (const auto& c : cases) {
    Dim_header h;
    const Record r = linear(GetParam(), 1, 2);
    EXPECT_EQ(dim_graphic_header(c.subtype, r.data(), r.size(), h), c.result) << c.subtype;
    EXPECT_EQ(h.kind, c.kind) << c.subtype;
    EXPECT_EQ(h.witness, c.witness) << c.subtype;
    EXPECT_EQ(h.linear, c.linear) << c.subtype;
    EXPECT_EQ(h.circular, c.circular) << c.subtype;
    EXPECT_EQ(h.symbols, c.symbols) << c.subtype;
  }
  // A witness slot of no length draws no witness line; a run of 0 ends the
  // slots.
  Record w = linear(GetParam(), 1, 2);
  w.real(40, 0.00005);
  Dim_header h;
  dim_graphic_header(17, w.data(), w.size(), h);
  EXPECT_EQ(h.extension, 2);
  EXPECT_EQ(h.witness, 0);
  // Records cut short: an error, never a read beyond them.
  const Record full = linear(GetParam(), 1, 2, 1, 0.5, 0.5);
  for (int size : {0, 20, 40, 66, 74}) {
    Dim_texts t;
    EXPECT_EQ(dim_graphic_texts(1, 0, 2, 1, size, full.data(), t), -4) << size;
    EXPECT_EQ(t.count(), 0);
  }
  Dim_texts t;
  EXPECT_EQ(dim_graphic_texts(1, 0, 2, 1, 81, full.data(), t), 0) << "the free text's length clipped";
  EXPECT_EQ(t.lengths.back(), 0);
  EXPECT_EQ(dim_graphic_texts(2, 0, 2, 1, full.size(), full.data(), t), -2);
}

INSTANTIATE_TEST_SUITE_P(Forms, Dim_record_forms, ::testing::Values(Form::aix, Form::mvs));

}  // namespace

// Terminator symbols of CATIA V4 dimensions and texts with leader, in both
// number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "catia4/decode/drafting/records/annotation_symbols.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Ten digits are enough to matter: this value is about 4e-10 above pi, so kPi / 6 differs from the
// exact quotient by some 7e-11. The 1e-12 checks in the chain head test therefore hold only for a
// decoder that uses the same rounded value.
constexpr double kPi = 3.141592654;

// The parametrised tests share one order: fill an Annotation, add it to a Model_builder of the
// current form and keep the handle, call open(m) once, then read through element(handle).
// Annotations go in before open.
class Annotation_symbols : public Catia4_annotation_test {};

TEST(Symbol_angles, direction_angle_deg_by_quadrant) {
  struct Case {
    double bx, by;
    int reverse;
    double deg;
  } cases[] = {{1, 0, 0, 0},     {-1, 0, 0, 180}, {0, -1, 0, 270}, {0, 1, 0, 90}, {1, 1, 0, 45},
               {-1, -1, 0, 225}, {-1, 1, 0, 135}, {1, -1, 0, 315}, {1, 0, 1, 180}, {0, 1, 1, 270}};
  // With a at the origin, b is itself the direction. Reversal turns the result by half a circle:
  // (0, 1) gives 90, and 270 when reversed.
  const double a[2] = {0, 0};
  for (const Case& c : cases) {
    const double b[2] = {c.bx, c.by};
    EXPECT_NEAR(direction_angle_deg(a, b, c.reverse), c.deg, 1e-6) << c.bx << " " << c.by << " " << c.reverse;
  }
}

TEST(Symbol_angles, leader_symbol_angle_is_tangent_to_the_arc) {
  const double c[2] = {0, 0}, p[2] = {10, 0}, q[2] = {0, 10};
  // At the start of a quarter arc the symbol points along the tangent, away from the arc.
  EXPECT_NEAR(leader_symbol_angle(p, q, c, kPi / 2), 90, 1e-6);
  // With the ends swapped the symbol sits at (0, 10). The radius is vertical there, so the tangent
  // is horizontal, and 0 rather than 180 fixes its sense.
  EXPECT_NEAR(leader_symbol_angle(q, p, c, kPi / 2), 0, 1e-6);
}

Annotation distance() {
  Annotation a;
  a.header.kind = 1;
  // The dimension line runs from (0, 10) to (20, 10). The 220 bytes leave room for the list a test
  // writes from byte 136.
  a.geometry.u8(1, 1).u8(2, 1).u8(5, 1).f64(8, 0).f64(16, 10).f64(24, 20).f64(32, 10).size(220);
  a.values.values.resize(1);
  a.areas.d(8, 0).s(40, 0).w(12, 0).b(90, 0);
  a.graphic.items = {graphic_item(1, 0, 0, 0, 8)};
  return a;
}

TEST_P(Annotation_symbols, symbols_at_the_line_ends_and_entry_errors) {
  Model_builder m(form());
  Annotation a = distance();
  // Entry list at half-word 68: two entries from half-word 72.
  a.geometry.u16(136, 2).u16(144, 257).u16(146, 0).u16(152, 258).u16(154, 0);
  const int ends = add_annotation(m, a);
  // The changed half-word lies in the first entry, yet that entry still reads; the request for the
  // second one fails with -7.
  a.geometry.u16(146, 5);
  const int bad = add_annotation(m, a);
  // The count alone decides: the entry bytes from 144 on are still there, but a count of 0 makes
  // the request fail with -8.
  a.geometry.u16(136, 0);
  const int empty = add_annotation(m, a);
  open(m);
  Annotation_symbol s;
  ASSERT_EQ(get_annotation_symbol(element(ends), 1, s), 0);
  EXPECT_NEAR(s.position[0], 0, 1e-12);
  EXPECT_NEAR(s.implant_angle, 0, 1e-6);
  EXPECT_EQ(s.carrier, 1);
  EXPECT_EQ(s.count, 1);
  ASSERT_EQ(get_annotation_symbol(element(ends), 2, s), 0);
  EXPECT_NEAR(s.position[0], 20, 1e-12);
  // Both symbols point inwards along the line: 0 degrees at x = 0 and 180 at x = 20.
  EXPECT_NEAR(s.implant_angle, 180, 1e-6);
  // Entries beyond the list take the last one.
  ASSERT_EQ(get_annotation_symbol(element(ends), 5, s), 0);
  EXPECT_NEAR(s.position[0], 20, 1e-12);
  EXPECT_EQ(get_annotation_symbol(element(bad), 1, s), 0);
  EXPECT_EQ(get_annotation_symbol(element(bad), 2, s), -7);
  EXPECT_EQ(get_annotation_symbol(element(empty), 1, s), -8);
}

TEST_P(Annotation_symbols, chain_head_terminators) {
  Model_builder m(form());
  struct Case {
    // Byte 29 selects the symbol, and 20 falls back to symbol 1. A 0 there gives symbol 1 only
    // with 128 in byte 31. Symbol 3 opens by kPi / 10 under standard 2 but kPi / 6 under standard
    // 1.
    int standard, b29, b30, b31, symbol, cls;
    double angle;
  } cases[] = {
      {1, 0, 2, 128, 1, 2, kPi / 6}, {2, 3, 2, 0, 3, 3, kPi / 10}, {1, 3, 2, 0, 3, 3, kPi / 6},
      {1, 5, 2, 0, 5, 1, kPi / 4},   {1, 7, 2, 0, 7, 1, 0},        {1, 20, 2, 0, 1, 2, kPi / 6},
      {1, 0, 2, 0, 0, 0, 0},         {1, 3, 1, 0, -1, 0, 0},
  };
  std::vector<int> members;
  int head_only = 0;
  for (const Case& c : cases) {
    Annotation head = distance();
    head.header.link = 2;
    head.header.standard = c.standard;
    head.with_head = true;
    head.head.u8(29, static_cast<unsigned>(c.b29)).u8(30, static_cast<unsigned>(c.b30));
    head.head.u8(31, static_cast<unsigned>(c.b31)).size(40);
    const int h = add_annotation(m, head);
    head_only = h;
    Annotation member = distance();
    member.type = 133;
    member.header.link = 2;
    const int mm = add_annotation(m, member);
    m.element(mm).links = {Link{122, h}, Link{122, h}};
    members.push_back(mm);
  }
  open(m);
  for (size_t k = 0; k < members.size(); ++k) {
    int symbol = 0, cls = 0;
    double angle = 0;
    // The last case has no terminator and reports symbol -1, still with status 0.
    ASSERT_EQ(get_chain_head_terminator(element(members[k]), symbol, cls, angle), 0) << k;
    EXPECT_EQ(symbol, cases[k].symbol) << k;
    EXPECT_EQ(cls, cases[k].cls) << k;
    EXPECT_NEAR(angle, cases[k].angle, 1e-12) << k;
  }
  int symbol = 0, cls = 0;
  double angle = 0;
  // A head has no link 122 to follow, so asking it directly fails.
  EXPECT_EQ(get_chain_head_terminator(element(head_only), symbol, cls, angle), -7);
}

TEST_P(Annotation_symbols, leader_records_without_points_add_no_symbol_point) {
  Model_builder m(form());
  Annotation a = distance();
  a.header.kind = 15;
  a.header.x = 100;
  a.header.y = 50;
  // A record without points (16 bytes at 56), then one of one point
  // (50, 60) at 72; no terminator items.
  a.geometry.u16(48, 2).u8(64, 0).u8(67, 8).u8(80, 1).u8(83, 8).f64(96, 50).f64(104, 60).u16(112, 0);
  const int h = add_annotation(m, a);
  open(m);
  Annotation_symbol s;
  // Without terminator items a leader still yields a symbol, where the distance dimension above
  // returned -8.
  ASSERT_EQ(get_annotation_symbol(element(h), 1, s), 0);
  EXPECT_NEAR(s.position[0], 50, 1e-12);
  EXPECT_NEAR(s.position[1], 60, 1e-12);
  const double from[2] = {50, 60}, to[2] = {100, 50};
  EXPECT_NEAR(s.implant_angle, direction_angle_deg(from, to, 0), 1e-9);
  EXPECT_EQ(s.carrier, 2);
  EXPECT_EQ(s.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, Annotation_symbols, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace

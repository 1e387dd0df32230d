// Curve services of the B-rep layer: range changes by gco id, conic lengths
// over a range and the ordering of two parameters on closed curves.
#include "geometry/brep/curves/curve_services.h"

#include <cmath>
#include <numbers>

#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
class CurveServicesTest : public Gcv_test {};
constexpr double pi = std::numbers::pi;

CONIC* conic(char type, double start, double end) {
  CONIC* c = create_conic(-1);
  c->type = type;
  c->hmajor = 2;
  c->hminor = 1;
  c->start_angle = start;
  c->end_angle = end;
  return c;
}
}  // namespace

TEST_F(CurveServicesTest, ConicParametersAreOrderedByHalfTurns) {
  struct Case {
    char type;
    double s, e, t0, t1;
    int result;
    double out0, out1;
  };
  const Case cases[] = {
      {'a', 0, pi, 3.0, 0.5, 0, 3.0, 0.5 + pi},       // t0 inside a half turn: t1 moves
      {'a', 0, pi, 3.5, 0.5, 0, 3.5 - pi, 0.5},       // t1 inside: t0 moves
      {'a', 0, pi, 4.0, 0.5, -1, 4.0 - pi, 0.5},      // and is still after t1
      {'a', 0, pi, 0.2, 0.5, 0, 0.2, 0.5},            // already ordered
      {'e', 0, 2.0, 1.9, 1.0, -1, 1.9, 1.0},          // neither move stays in the widened range
      {'a', -1, 3.5, 3.0, 0.0, 0, 3.0, pi},           // t0 and t1 + pi in the widened range
      {'a', -1, 3.5, 4.5, 2.0, 0, 4.5 - pi, 2.0},     // t1 and t0 - pi in it
      {'p', 0, pi, 3.0, 0.5, -1, 3.0, 0.5},           // not an arc or ellipse
  };
  for (const Case& c : cases) {
    CONIC* record = conic(c.type, c.s, c.e);
    double t0 = c.t0, t1 = c.t1;
    EXPECT_EQ(order_conic_params(record, &t0, &t1), c.result) << c.t0 << " " << c.t1;
    EXPECT_DOUBLE_EQ(t0, c.out0);
    EXPECT_DOUBLE_EQ(t1, c.out1);
    free_conic(&record);
  }
}

TEST_F(CurveServicesTest, ClosedPcurveParametersMoveByThePeriod) {
  // A closed square loop of degree 1, knots 0 to 4.
  PCURVE* loop = curve_fixtures::nurbs_pcurve(
      1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}}, {0, 1, 2, 3, 4});
  double t0 = 3.0, t1 = 1.0;
  EXPECT_EQ(order_pcurve_params(loop, &t0, &t1), 0);
  EXPECT_EQ(t1, 5.0);
  t0 = 4.0;
  t1 = 2.0;  // t0 on the end, t1 inside: t0 comes back a period
  EXPECT_EQ(order_pcurve_params(loop, &t0, &t1), 0);
  EXPECT_EQ(t0, 0.0);
  free_pcurve(&loop);
  PCURVE* open = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}}, {0, 1, 2});
  t0 = 1.5;
  t1 = 0.5;
  EXPECT_EQ(order_pcurve_params(open, &t0, &t1), -1);
  EXPECT_EQ(t0, 1.5);
  free_pcurve(&open);
}

TEST_F(CurveServicesTest, ConicLengthOverARange) {
  CONIC* arc = conic('a', 0, 2 * pi);
  const double range[2] = {0.5, 2.0};
  double length = -1;
  conic_arc_length(arc, range, &length);
  EXPECT_DOUBLE_EQ(length, 3.0);  // 1.5 radians of radius 2
  EXPECT_EQ(arc->start_angle, 0);  // the record is untouched
  CONIC* ellipse = conic('e', 0, 2 * pi);
  const double quarter[2] = {0, pi / 2};
  conic_arc_length(ellipse, quarter, &length);
  EXPECT_NEAR(length, 2.4221, 2e-3);  // a quarter of the 2 x 1 ellipse
  CONIC* odd = conic('x', 0, 1);
  length = -7;
  conic_arc_length(odd, quarter, &length);
  EXPECT_EQ(length, -7);
  for (CONIC* c : {arc, ellipse, odd}) free_conic(&c);
}

TEST_F(CurveServicesTest, RangesAreSetByGcoId) {
  Test_block block;
  const int arc = block.add(GCO_CONIC, conic('a', 0, pi));
  auto parabola = [] {
    return curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}}, {0, 0, 1, 1});
  };
  const int whole = block.add(GCO_PCURVE, parabola());
  const int curve = block.add(GCO_PCURVE, parabola());
  EXPECT_EQ(set_gco_curve_range(block.block(), arc, 0.25, 1.5), 0);
  EXPECT_EQ(static_cast<CONIC*>(block[arc].entity)->end_angle, 1.5);
  ASSERT_EQ(set_gco_curve_range(block.block(), curve, 0.25, 0.75), 0);
  const PCURVE* c = static_cast<const PCURVE*>(block[curve].entity);
  EXPECT_EQ(c->trim_flag, 0);
  // The cut curve runs from the whole one's point at 0.25 to that at 0.75.
  const double cut[2] = {0, 1}, range[2] = {0.25, 0.75};
  double ends[6], expected[6];
  ASSERT_EQ(eval_gco_curve(block.block(), curve, 2, cut, 1, ends), 0);
  ASSERT_EQ(eval_gco_curve(block.block(), whole, 2, range, 0, expected), 0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ends[i], expected[i], 1e-12) << i;
  EXPECT_EQ(set_gco_curve_range(block.block(), block.add(GCO_POINT, create_point(-1)), 0, 1), -1);
  // A range beyond the knots fails with the trim's result; the new range
  // and the trim flag are stored all the same.
  const int beyond = block.add(GCO_PCURVE, parabola());
  EXPECT_EQ(set_gco_curve_range(block.block(), beyond, 3, 4), -1);
  const PCURVE* b = static_cast<const PCURVE*>(block[beyond].entity);
  EXPECT_EQ(b->trim_flag, 1);
  EXPECT_EQ(b->extents[0], 3);
  EXPECT_EQ(b->extents[1], 4);
}

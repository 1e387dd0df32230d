// Curve lengths by entity type, the arc-length estimate of one piece, and
// the centre of gravity of lines and arcs.
#include "geometry/eval/curve_length.h"

#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
const double kPi = 4.0 * std::atan(1.0);
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kOrigin[3] = {0, 0, 0};

// Every member runs forwards, and the ids are slots that may still be empty when the record is
// made.
COMP_CRV* comp_crv(std::vector<int> ids) {
  const std::vector<int> ones(ids.size(), 1), zeros(ids.size(), 0);
  return create_comp_crv(COMP_CRV_MODE_VALUES, static_cast<int>(ids.size()), ids.data(),
                         ones.data(), zeros.data(), 0, -1.0);
}
}  // namespace

class CurveLengthTest : public Gcv_test {};

TEST_F(CurveLengthTest, LengthsByCurveType) {
  Test_block block;
  const int quarter =
      block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, kOrigin, 2.0, 0.0, kPi / 2, kIdentity));
  // Equal axes make this ellipse a unit circle, so its length is known exactly although it is
  // measured as an ellipse. Its tolerance is wider than that of the arc above it.
  const int circle = block.add(
      GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, kOrigin, 0.3, 1.0, 1.0, 0.0, 2 * kPi, kIdentity));
  const int ellipse = block.add(
      GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, kOrigin, 0.0, 3.0, 1.0, 0.0, 2 * kPi, kIdentity));
  const int polyline =
      block.add(GCO_STRING, create_string(STRING_ITEM_POINTS, 3, 0.0, 0.0, 0.0, 3.0, 4.0, 0.0, 3.0,
                                          4.0, 2.0, STRING_ITEM_END));
  const int straight =
      block.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {3, 4, 0, 1}}, {0, 1}));
  // The poles lie in order on the x axis from 0 to 4, so the length is 4 however unevenly the
  // parameter runs along it.
  const int cubic = block.add(
      GCO_PCURVE, curve_fixtures::nurbs_pcurve(
                      3, {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}},
                      {0, 0, 0, 1, 2, 2, 2}));
  // A composite's length is the sum of its members' lengths. These do not join, as the quarter
  // ends at (0,2) and the polyline starts at the origin, and the gaps add nothing.
  const int chain = block.add(GCO_COMP_CRV, comp_crv({quarter, polyline, straight}));
  struct Case {
    int id;
    double length, tolerance;
  };
  // An ellipse of axes 3 and 1: 4 (a + b) E(k), about 13.3649.
  const Case cases[] = {{quarter, kPi, 1e-12},         {circle, 2 * kPi, 1e-6},
                        {ellipse, 13.364893, 1e-4},    {polyline, 7.0, 1e-12},
                        {straight, 5.0, 1e-12},        {cubic, 4.0, 1e-9},
                        {chain, kPi + 7.0 + 5.0, 1e-9}};
  for (const Case& c : cases) {
    double length = -1.0;
    EXPECT_EQ(curve_length(block.slots(), c.id, &length), 0) << "slot " << c.id;
    EXPECT_NEAR(length, c.length, c.tolerance) << "slot " << c.id;
  }
}

TEST_F(CurveLengthTest, CompositesFailOnEmptyListsBadMembersAndCycles) {
  Test_block block;
  // The literal ids below depend on this order of adding: the point takes slot 0, the empty
  // composite 1, with_point 2, first 3 and the last one 4. Moving an add would break the cycle.
  block.add(GCO_POINT, create_point(-1));
  const int empty = block.add(GCO_COMP_CRV, create_comp_crv(-1));
  const int with_point = block.add(GCO_COMP_CRV, comp_crv({0}));
  const int first = block.add(GCO_COMP_CRV, comp_crv({4}));
  block.add(GCO_COMP_CRV, comp_crv({first}));  // 4: the two hold each other
  for (int id : {empty, with_point, first, 0}) {
    double length = -1.0;
    EXPECT_EQ(curve_length(block.slots(), id, &length), -1) << "slot " << id;
    // A failed call leaves the caller's length untouched, even where the failure is found inside a
    // nested member.
    EXPECT_EQ(length, -1.0);
  }
  double length = 0.0;
  EXPECT_EQ(comp_crv_length(block.slots(), 0, &length), -1);
}

TEST_F(CurveLengthTest, ArcLengthEstimate) {
  struct Case {
    const char* name;
    double a[6], b[6];
    double length;
    int tangents;
  };
  const double h = std::sqrt(0.5);
  // Both a and b hold a point followed by its tangent, and a zero tangent means none is given. The
  // result counts the tangents used. In the second case the tangent and the chord are 22.5 degrees
  // apart, so the arc turns 45 degrees on a radius of 1. The tangents of the straight case have
  // lengths 2 and 1, so they need not be unit vectors. Equal points give 0 although both tangents
  // are set.
  const Case cases[] = {
      {"quarter circle", {1, 0, 0, 0, 1, 0}, {0, 1, 0, -1, 0, 0}, kPi / 2, 2},
      {"eighth, one tangent", {1, 0, 0, 0, 1, 0}, {h, h, 0, 0, 0, 0}, kPi / 4, 1},
      {"straight", {0, 0, 0, 2, 0, 0}, {3, 0, 0, 1, 0, 0}, 3.0, 2},
      {"no tangents", {0, 0, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0}, 5.0, 0},
      {"same point", {1, 1, 1, 1, 0, 0}, {1, 1, 1, 0, 1, 0}, 0.0, 0},
  };
  for (const Case& c : cases) {
    double length = -1.0;
    EXPECT_EQ(arc_length_estimate(c.a, c.b, &length), c.tangents) << c.name;
    EXPECT_NEAR(length, c.length, 1e-12) << c.name;
  }
}

TEST_F(CurveLengthTest, CentresOfLinesAndArcs) {
  Test_block block;
  const double centre[3] = {1, 2, 3};
  const int half =
      block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 1.0, 0.0, kPi, kIdentity));
  const int line = block.add(
      GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 4.0, 2.0, 0.0, STRING_ITEM_END));
  const int ellipse = block.add(
      GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, kOrigin, 0.0, 3.0, 1.0, 0.0, kPi, kIdentity));
  const int point = block.add(GCO_POINT, create_point(-1));
  double c[3] = {9, 9, 9};
  ASSERT_EQ(curve_centroid(block.slots(), half, c), 0);
  EXPECT_NEAR(c[0], 1.0, 1e-12);
  // The centre of gravity of a half circle line lies 2 r / pi from its centre, here about 0.637
  // above y = 2.
  EXPECT_NEAR(c[1], 2.0 + 2.0 / kPi, 1e-12);
  EXPECT_EQ(c[2], 3.0);
  ASSERT_EQ(curve_centroid(block.slots(), line, c), 0);
  EXPECT_EQ(c[0], 2.0);
  EXPECT_EQ(c[1], 1.0);
  open_progress();
  // An arc is the conic form that can be measured here; an ellipse is refused. The 101 in the
  // message is the character code of its form letter 'e'.
  EXPECT_EQ(curve_centroid(block.slots(), ellipse, c), -1);
  EXPECT_EQ(progress_text(), "INFO : conic type '101' not supported\n");
  // A point returns 0 but writes nothing, so the 7 must survive. A result of 0 alone does not mean
  // that a centre was stored.
  c[0] = 7.0;
  EXPECT_EQ(curve_centroid(block.slots(), point, c), 0);
  EXPECT_EQ(c[0], 7.0);
}

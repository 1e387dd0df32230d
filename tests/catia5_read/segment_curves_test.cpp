// Bundle segment curves as GCO curves: the knot vector without its outer
// knots, poles relative to the first pole, periodic curves unrolled.
#include <gtest/gtest.h>

#include <vector>

#include "catia5/read/electrical/segment_curves.h"
#include "tests/catia5_read/geometry_read_fixture.h"

namespace {

class SegmentCurves : public GeometryRead {
 protected:
  CATNurbsCurve* curve(int degree, int periodic, const std::vector<double>& distinct, const std::vector<int>& mult,
                       int poles) {
    CATKnotVector k;
    EXPECT_EQ(k.SetNonUniformKnotVector(degree, periodic, static_cast<int>(distinct.size()), distinct.data(),
                                        mult.data()),
              S_OK);
    CATMathSetOfPoints p(poles);
    for (int i = 0; i < poles; ++i) p.SetPoint(CATMathPoint(1.0 + i, 2.0 * i, 3.0), i);
    return factory_->CreateNurbsCurve(k, 0, p, nullptr);
  }
  static std::vector<double> knots(const PCURVE* c) {
    return std::vector<double>(c->knots, c->knots + c->npoints + c->degree - 1);
  }
};

TEST_F(SegmentCurves, AClampedCubicLosesItsOuterKnotsAndIsPlacedAtItsFirstPole) {
  CATNurbsCurve* c = curve(3, 0, {0.0, 0.5, 1.0}, {4, 1, 4}, 5);
  ASSERT_NE(c, nullptr);
  PCURVE* p = elec_nurbs_to_pcurve(*c);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->form, 'n');
  EXPECT_EQ(p->degree, 3);
  ASSERT_EQ(p->npoints, 5);
  EXPECT_EQ(knots(p), (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
  EXPECT_EQ(p->origin[0], 1.0);
  EXPECT_EQ(p->origin[2], 3.0);
  EXPECT_EQ(p->poles[0][0], 0.0);
  EXPECT_EQ(p->poles[4][0], 4.0);
  EXPECT_EQ(p->poles[4][1], 8.0);
  EXPECT_EQ(p->poles[4][2], 0.0);
  EXPECT_EQ(p->poles[4][3], 1.0);
  EXPECT_EQ(p->rational, 0);
  free_pcurve(&p);
}

TEST_F(SegmentCurves, APeriodicCubicGainsThreePolesAndSixKnots) {
  CATNurbsCurve* c = curve(3, 1, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, 5);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetNumberOfControlPoints(), 5);
  PCURVE* p = elec_nurbs_to_pcurve(*c);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->npoints, 8);
  // K = 4 inner knots 1..4, then three before and three after.
  EXPECT_EQ(knots(p).size(), 10u);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p->poles[5 + i][k], p->poles[i][k]) << i << " " << k;
  free_pcurve(&p);
}

}  // namespace

// A pcurve evaluated from the span the caller names: at an interior knot of
// a curve with a corner the two sides give Open CASCADE's one-sided
// derivatives there.
#include "geometry/eval/nurbs_eval.h"

#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <vector>

#include "gco/records/pcurve.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {

class PcurveSpanEvalTest : public Gcv_test {
 protected:
  void TearDown() override {
    if (curve_) free_pcurve(&curve_);
    Gcv_test::TearDown();
  }
  PCURVE* curve_ = nullptr;
};

TEST_F(PcurveSpanEvalTest, SidesOfACornerKnot) {
  // Two rational cubics meeting with a corner at the triple knot 1.
  const double origin[3] = {1, -2, 0.5};
  curve_ = nurbs_nets::make_pcurve(
      'n', 3, {0, 0, 0, 1, 1, 1, 0, 1.5, 2, 0, 0, 0.8, 3, 0, 0, 1, 3, 2, 0, 1.2, 4, 2, 1, 1, 5, 0, 1, 1},
      {0, 0, 0, 1, 1, 1, 2, 2, 2}, 1, origin);
  Handle(Geom_BSplineCurve) reference = nurbs_nets::to_occt(curve_);
  struct Case {
    double t;
    int span;       // first pole of the span
    int from, to;   // Open CASCADE's knot interval
    int add_origin;
  };
  const Case cases[] = {{1.0, 0, 1, 2, 1}, {1.0, 3, 2, 3, 1}, {0.4, 0, 1, 2, 0}, {1.7, 3, 2, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    double out[9];
    ASSERT_EQ(eval_pcurve_derivatives_span(curve_, c.t, c.span, 2, c.add_origin, out), 0);
    gp_Pnt p;
    gp_Vec d1, d2;
    reference->LocalD2(c.t, c.from, c.to, p, d1, d2);
    const double shift = c.add_origin ? 0.0 : 1.0;
    EXPECT_NEAR(out[0], p.X() - shift * origin[0], 1e-12);
    EXPECT_NEAR(out[1], p.Y() - shift * origin[1], 1e-12);
    EXPECT_NEAR(out[2], p.Z() - shift * origin[2], 1e-12);
    EXPECT_NEAR(out[3], d1.X(), 1e-9);
    EXPECT_NEAR(out[4], d1.Y(), 1e-9);
    EXPECT_NEAR(out[6], d2.X(), 1e-8);
    EXPECT_NEAR(out[7], d2.Y(), 1e-8);
  }
  // One derivative: the second row stays zero.
  double out[9];
  ASSERT_EQ(eval_pcurve_derivatives_span(curve_, 1.0, 3, 1, 1, out), 0);
  EXPECT_EQ(out[6], 0.0);
  // Refused: a span beyond the poles, an empty span, three derivatives.
  EXPECT_EQ(eval_pcurve_derivatives_span(curve_, 1.0, 4, 2, 1, out), -1);
  EXPECT_EQ(eval_pcurve_derivatives_span(curve_, 1.0, 1, 2, 1, out), -1);
  EXPECT_EQ(eval_pcurve_derivatives_span(curve_, 1.0, 0, 3, 1, out), -1);
}

TEST_F(PcurveSpanEvalTest, EqualWeightsClearTheRationalFlag) {
  curve_ = nurbs_nets::make_pcurve('n', 2, {0, 0, 0, 2, 1, 1, 0, 2 + 1e-9, 2, 0, 0, 2}, {0, 0, 1, 1}, 1);
  double out[9];
  ASSERT_EQ(eval_pcurve_derivatives_span(curve_, 0.5, 0, 2, 0, out), 0);
  EXPECT_EQ(curve_->rational, 0);
  EXPECT_NEAR(out[1], 0.5, 1e-12);
}

}  // namespace

// Conics as pcurves: the exact rational pieces, the polynomial fits and the
// arc degree table; the exact ellipse is compared with Open CASCADE's
// conversion of the same ellipse.
#include "geometry/eval/conic_to_pcurve.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/test_env.h"

namespace {
class ConicToPcurveTest : public Gcv_test {};

// Local and model axes coincide, so expected values can be written directly in model x and y.
const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Builds an untilted conic in the plane z = 0, with its vertex at (cx, cy). An arc takes a as its
// radius and a parabola takes a as its single size, so both ignore b; the ellipse and hyperbola
// use both. The caller frees the result with free_conic.
CONIC* make(int mode, double a, double b, double a0, double a1, double cx = 0, double cy = 0) {
  const double vertex[3] = {cx, cy, 0};
  switch (mode) {
    case CONIC_MODE_ARC:
      return create_conic(mode, vertex, a, a0, a1, IDENTITY);
    case CONIC_MODE_PARABOLA:
      return create_conic(mode, vertex, 0.0, a, a0, a1, IDENTITY);
    default:
      return create_conic(mode, vertex, 0.0, a, b, a0, a1, IDENTITY);
  }
}

// The largest distance of the pcurve's points from the conic (by the
// conic projections).
double distance_from_conic(PCURVE* p, const CONIC* c) {
  double worst = 0;
  // End knots are repeated degree times, not degree + 1, so there are npoints + degree - 1 knots:
  // 3 poles of degree 2 give 4. Entries 0 and m - 1 are therefore the ends of the range.
  const int m = p->npoints + p->degree - 1;
  for (int i = 0; i <= 50; ++i) {
    const double t = p->knots[0] + (p->knots[m - 1] - p->knots[0]) * i / 50;
    double x[3], foot[3], param, d = 0;
    EXPECT_EQ(eval_pcurve(p, 1, &t, 0, x), 0);
    EXPECT_EQ(project_point_to_conic_form(c, x, foot, &param, &d), 0) << t;
    worst = std::max(worst, d);
  }
  return worst;
}
}  // namespace

TEST_F(ConicToPcurveTest, ExactArcSegmentThresholds) {
  struct Case {
    double sweep;
    int result, poles;
  };
  // Each quadratic piece adds two poles to a first one, so 3, 5, 7 and 13 poles mean 1, 2, 3 and 6
  // pieces. The values 1.0563 and 3.1507 lie just above pi/3 and pi and already need one piece
  // more. A sweep of 6.2832 exceeds a full turn by about 1.5e-5 and is refused.
  const Case cases[] = {{M_PI / 3, 0, 3},         {M_PI / 2, 0, 5},  {1.0563343654358, 0, 5},
                        {3.150729498, 0, 7},      {2 * M_PI, 0, 13}, {6.283185, 0, 13},
                        {6.2832, -1, 0}};
  for (const Case& c : cases) {
    CONIC* arc = make(CONIC_MODE_ARC, 2, 0, 0.25, 0.25 + c.sweep);
    PCURVE* p = nullptr;
    ASSERT_EQ(conic_to_pcurve(arc, &p), c.result) << c.sweep;
    if (c.result == 0) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->npoints, c.poles) << c.sweep;
      EXPECT_EQ(p->rational, 1);
      const double ends[2] = {0, 1};
      double e[6];
      ASSERT_EQ(eval_pcurve(p, 2, ends, 1, e), 0);
      EXPECT_NEAR(e[0], 2 * std::cos(0.25), 1e-12);
      // A sweep this close to a full turn is snapped to it: 6.283185 must still end on exactly
      // 0.25 + 2 pi. With degree 2 the last knot has index npoints.
      if (c.sweep > 6.283184) {
        EXPECT_EQ(p->knots[p->npoints], 0.25 + 2 * M_PI);
      }
      EXPECT_LT(distance_from_conic(p, arc), 1e-9) << c.sweep;
      free_pcurve(&p);
    }
    free_conic(&arc);
  }
  // One piece of 60 degrees: knots t0 t0 t1 t1, middle weight cos(pi/6).
  CONIC* arc = make(CONIC_MODE_ARC, 1, 0, 0, M_PI / 3);
  PCURVE* p = nullptr;
  ASSERT_EQ(conic_to_pcurve(arc, &p), 0);
  EXPECT_NEAR(p->poles[1][3], std::cos(M_PI / 6), 1e-15);
  EXPECT_EQ(p->knots[0], 0);
  EXPECT_EQ(p->knots[3], M_PI / 3);
  free_pcurve(&p);
  // A failed allocation is a failure.
  gco_alloc_fail_after(0, 100);
  EXPECT_EQ(conic_to_pcurve(arc, &p), -1);
  // Faults go off right after the one call under test, before anything else runs.
  gco_alloc_faults_off();
  EXPECT_EQ(p, nullptr);
  free_conic(&arc);
}

TEST_F(ConicToPcurveTest, ExactEllipseMatchesOpenCascade) {
  CONIC* e = make(CONIC_MODE_ELLIPSE, 3, 1, 0.3, 4.0, 1, 2);
  PCURVE* p = nullptr;
  ASSERT_EQ(conic_to_pcurve(e, &p), 0);
  Handle(Geom_Ellipse) ellipse =
      new Geom_Ellipse(gp_Elips(gp_Ax2(gp_Pnt(1, 2, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 3, 1));
  Handle(Geom_TrimmedCurve) arc = new Geom_TrimmedCurve(ellipse, 0.3, 4.0);
  Handle(Geom_BSplineCurve) ref = GeomConvert::CurveToBSplineCurve(arc);
  const int m = p->npoints + 1;
  for (int i = 0; i <= 40; ++i) {
    const double t = p->knots[0] + (p->knots[m - 1] - p->knots[0]) * i / 40;
    double x[3];
    ASSERT_EQ(eval_pcurve(p, 1, &t, 0, x), 0);
    // Projection compares the shapes alone, so the two curves need not share a parametrisation or
    // the same split into pieces.
    GeomAPI_ProjectPointOnCurve proj(gp_Pnt(x[0], x[1], x[2]), ref);
    ASSERT_GT(proj.NbPoints(), 0);
    EXPECT_LT(proj.LowerDistance(), 1e-9) << t;
  }
  // Poles are stored relative to origin, which has to be added back before comparing with model
  // coordinates.
  EXPECT_NEAR(ref->StartPoint().X(), p->poles[0][0] + p->origin[0], 1e-12);
  free_pcurve(&p);
  free_conic(&e);
}

TEST_F(ConicToPcurveTest, HyperbolasAndParabolas) {
  PCURVE* p = nullptr;
  CONIC* h = make(CONIC_MODE_HYPERBOLA, 1, 2, -1.0, 1.5);
  ASSERT_EQ(conic_to_pcurve(h, &p), 0);
  EXPECT_LT(distance_from_conic(p, h), 1e-7);
  free_pcurve(&p);
  free_conic(&h);
  // This range crosses pi/2, where 1 / cos t is unbounded, so no finite curve can cover it.
  h = make(CONIC_MODE_HYPERBOLA, 1, 2, 1.0, 2.0);
  EXPECT_EQ(conic_to_pcurve(h, &p), -1);
  free_conic(&h);
  h = make(CONIC_MODE_HYPERBOLA, 1, 2, -0.5, 0.5, 5000, 0);
  ASSERT_EQ(conic_to_pcurve(h, &p), 0);
  // The origin is the curve's start point, not the conic's centre: x = 5000 + 1 / cos(0.5), about
  // 5001.139, which leaves the first pole at 0.
  EXPECT_EQ(p->poles[0][0], 0);
  EXPECT_NEAR(p->origin[0], 5000 + 1 / std::cos(-0.5), 1e-9);
  free_pcurve(&p);
  free_conic(&h);
  CONIC* par = make(CONIC_MODE_PARABOLA, 1, 0, -3, 3);
  ASSERT_EQ(conic_to_pcurve(par, &p), 0);
  EXPECT_LT(distance_from_conic(p, par), 1e-7);
  free_pcurve(&p);
  // Fitted in four segments: a sign change, below -2 and above 2.
  ASSERT_EQ(conic_to_pcurve_fit(par, 5, &p), 0);
  // At degree 5 each segment brings degree - 1 = 4 poles, plus 2 for the whole curve, giving 18.
  // Segments sharing just their end poles would need 4 * 5 + 1 = 21.
  EXPECT_EQ(p->npoints, 4 * 4 + 2);
  EXPECT_LT(distance_from_conic(p, par), 1e-4);
  free_pcurve(&p);
  free_conic(&par);
}

TEST_F(ConicToPcurveTest, FitsWithinATolerance) {
  CONIC* e = make(CONIC_MODE_ELLIPSE, 5, 2, 0, 3);
  PCURVE* p = nullptr;
  // The tolerance picks the degree: a loose one stops at 3, while 1e-14 climbs to 9 and still
  // returns success.
  ASSERT_EQ(fit_conic_pcurve(e, 1.0, &p), 0);
  EXPECT_EQ(p->degree, 3);
  free_pcurve(&p);
  ASSERT_EQ(fit_conic_pcurve(e, 1e-14, &p), 0);
  EXPECT_EQ(p->degree, 9);
  free_pcurve(&p);
  ASSERT_EQ(fit_conic_pcurve(e, 1e-6, &p), 0);
  EXPECT_LT(distance_from_conic(p, e), 2e-6);
  free_pcurve(&p);
  free_conic(&e);
  // The arc table: radius 100, tolerance 0.001 reads row 2.
  int degree = 0, segments = 0;
  arc_fit_degree_and_segments(100, M_PI, 0.001, &degree, &segments);
  EXPECT_EQ(degree, 8);
  EXPECT_EQ(segments, 1);
  // Doubling the sweep keeps degree 8 and doubles the segments, so each still spans a half turn.
  arc_fit_degree_and_segments(100, 2 * M_PI, 0.001, &degree, &segments);
  EXPECT_EQ(degree, 8);
  EXPECT_EQ(segments, 2);
  // A row whose long sweeps have no entry: more segments.
  arc_fit_degree_and_segments(1e8, M_PI, 1e-3, &degree, &segments);
  EXPECT_GT(segments, 1);
  CONIC* arc = make(CONIC_MODE_ARC, 100, 0, 0, M_PI);
  ASSERT_EQ(arc_to_pcurve_tol(arc, 0.001, &p), 0);
  EXPECT_EQ(p->degree, 8);
  EXPECT_LT(distance_from_conic(p, arc), 0.001);
  free_pcurve(&p);
  CONIC* e2 = make(CONIC_MODE_ELLIPSE, 5, 2, 0, 3);
  // Both calls take arcs only and must refuse an ellipse.
  EXPECT_EQ(arc_to_pcurve_tol(e2, 0.001, &p), -1);
  EXPECT_EQ(conic_segments_to_pcurve(e2, 5, 2, &p), -1);
  free_conic(&e2);
  free_conic(&arc);
  const double a[3] = {1, 1, 1}, b[3] = {4, 5, 1};
  ASSERT_EQ(line_to_pcurve(a, b, &p), 0);
  // The first point becomes the origin, so the second pole holds the difference 4 - 1 = 3.
  EXPECT_EQ(p->poles[1][0], 3);
  EXPECT_EQ(p->origin[0], 1);
  free_pcurve(&p);
}

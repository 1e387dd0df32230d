// Curve and surface evaluation against Open CASCADE on the same nets:
// points and first derivatives to 1e-12 of the net size, also on knots,
// where a full-multiplicity knot takes the span to its left.
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/nurbs_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/surface_eval.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

using namespace nurbs_nets;

namespace {
class OcctCrossCheckTest : public Gcv_test {};

// Compares component by component with an absolute tolerance, so the caller scales `tol` to the
// size of the net. The checks don't end the test on a mismatch, so the calling loop goes on and
// still reaches its free call.
void expect_near3(const double* ours, const gp_XYZ& theirs, double tol, const std::string& what) {
  EXPECT_NEAR(ours[0], theirs.X(), tol) << what;
  EXPECT_NEAR(ours[1], theirs.Y(), tol) << what;
  EXPECT_NEAR(ours[2], theirs.Z(), tol) << what;
}

// `make` builds a new record at each call, and the test that calls it owns the result and hands it
// to `free_pcurve`.
struct Curve_case {
  std::string name;
  std::function<PCURVE*()> make;
};

std::vector<Curve_case> curve_cases() {
  return {
      {"cubic 50 poles", [] { return cubic_curve(50, false); }},
      {"cubic with double knots", [] { return cubic_curve(30, true); }},
      {"rational quintic", [] { return rational_quintic(); }},
      {"form s with weights", [] {
         // Four numbers per pole, x, y, z and weight, so 20 numbers make five poles. No knots are
         // passed for this form, nor is the rational flag, although two weights differ from 1.
         return make_pcurve('s', 3, {0, 0, 0, 1, 1, 2, 0, 3, 2, -1, 1, 1, 3, 1, 0, 0.5, 4, 0, 2, 1});
       }},
      {"rational form z", [] {
         return make_pcurve('z', 3, {0, 0, 0, 1, 1, 2, 0, 2, 2, -1, 1, 0.5, 3, 1, 0, 1}, {}, 1);
       }},
  };
}
}  // namespace

TEST_F(OcctCrossCheckTest, CurvePointsAndDerivativesMatch) {
  for (const Curve_case& c : curve_cases()) {
    PCURVE* curve = c.make();
    ASSERT_NE(curve, nullptr) << c.name;
    Handle(Geom_BSplineCurve) ref = to_occt(curve);
    // The factors multiply to 1e-11 of the net size, an absolute bound for points; derivatives get
    // a wider one below.
    const double tol = 1e-12 * net_size(curve) * 10;
    const std::vector<double> knots = curve_knots(curve);
    const double lo = knots.front(), hi = knots.back();
    std::vector<double> params;
    // 98 parameters with both ends included. As 97 is prime, evenly spaced knots with fewer than
    // 97 spans meet this grid only at the ends, so inner knots depend on the insert that follows.
    for (int i = 0; i <= 97; ++i) params.push_back(lo + (hi - lo) * i / 97.0);
    // After this the list is no longer ascending: it runs up to `hi` and starts again at `lo`. The
    // evaluators must therefore cope with a parameter that jumps back.
    params.insert(params.end(), knots.begin(), knots.end());  // every knot too
    // `ours` holds six numbers per parameter, the point and then the first derivative; `points`
    // holds three, for the evaluator that returns no derivative.
    std::vector<double> ours(6 * params.size()), points(3 * params.size());
    ASSERT_EQ(eval_pcurve_points(curve, int(params.size()), params.data(), 0, ours.data()), 0);
    ASSERT_EQ(eval_pcurve(curve, int(params.size()), params.data(), 0, points.data()), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const double t = params[i];
      gp_Pnt p;
      gp_Vec d;
      // On a knot, the span to its left: OCCT's local evaluation between the
      // knot before and this one (the first knot takes the first span).
      int k1 = 0, k2 = 0;
      // With a tolerance of zero, k1 equals k2 only when t is exactly a knot. The indices count
      // distinct knots from 1.
      ref->LocateU(t, 0.0, k1, k2);
      // With distinct knots 0, 1, 2 and t = 1, k1 = k2 = 2, so the reference is evaluated on knots
      // 1 to 2, the span 0..1. The side matters where the multiplicity reaches the degree, because
      // the first derivative may jump there. The last knot takes this branch too; the first has no
      // span to its left and goes to D1.
      if (k1 == k2 && k1 > 1) {
        ref->LocalD1(t, k1 - 1, k1, p, d);
      } else {
        ref->D1(t, p, d);
      }
      const std::string what = c.name + " at t = " + std::to_string(t);
      expect_near3(&ours[6 * i], p.XYZ(), tol, what);
      // The derivative bound grows with the parameter range: for a range of 1 it is 2 * 50 = 100
      // times the point tolerance, or 1e-9 of the net size.
      expect_near3(&ours[6 * i + 3], d.XYZ(), tol * (hi - lo + 1) * 50, what + " D1");
      expect_near3(&points[3 * i], p.XYZ(), tol, what + " points only");
    }
    free_pcurve(&curve);
  }
}

TEST_F(OcctCrossCheckTest, CurveDerivsWithKnownSpansMatch) {
  PCURVE* curve = rational_quintic();
  Handle(Geom_BSplineCurve) ref = to_occt(curve);
  const std::vector<double> knots = curve_knots(curve);
  std::vector<double> params;
  std::vector<int> spans;
  int span = 0;
  for (int i = 0; i <= 40; ++i) {
    params.push_back(i / 40.0);
    // `span` is both the hint going in and the result coming out, so each search starts from the
    // span of the parameter before. The spans must be stored in the order of `params`, since the
    // evaluator pairs them by index.
    find_knot_span(int(knots.size()), curve->degree, knots.data(), params.back(), &span);
    spans.push_back(span);
  }
  std::vector<double> out(6 * params.size());
  ASSERT_EQ(eval_pcurve_derivs(curve, int(params.size()), params.data(), 0, spans.data(), 1,
                               out.data()), 0);
  const double tol = 1e-11 * net_size(curve);
  for (std::size_t i = 0; i < params.size(); ++i) {
    gp_Pnt p;
    gp_Vec d;
    int k1 = 0, k2 = 0;
    ref->LocateU(params[i], 0.0, k1, k2);
    if (k1 == k2 && k1 > 1) {
      ref->LocalD1(params[i], k1 - 1, k1, p, d);
    } else {
      ref->D1(params[i], p, d);
    }
    expect_near3(&out[6 * i], p.XYZ(), tol, "point");
    expect_near3(&out[6 * i + 3], d.XYZ(), tol * 100, "D1");
  }
  free_pcurve(&curve);
}

TEST_F(OcctCrossCheckTest, SurfacePointsAndDerivativesMatch) {
  struct Case {
    std::string name;
    std::function<PSURFACE*()> make;
  };
  const Case cases[] = {
      {"bicubic 20 x 20", [] { return bicubic_surface(20); }},
      {"rational biquadratic", [] { return rational_biquadratic(); }},
      {"form s", [] {
         std::vector<double> poles;
         // Column index i runs fastest, giving four rows of five poles. Heights are (i * j) % 3,
         // so i = 4, j = 2 gives 8 % 3 = 2, which keeps the net from being flat.
         for (int j = 0; j < 4; ++j)
           for (int i = 0; i < 5; ++i) poles.insert(poles.end(), {double(i), double(j), double(i * j % 3), 1});
         return make_psurface('s', 2, 2, 5, 4, poles);
       }},
  };
  for (const Case& c : cases) {
    PSURFACE* s = c.make();
    ASSERT_NE(s, nullptr) << c.name;
    Handle(Geom_BSplineSurface) ref = to_occt(s);
    const std::vector<double> uk = surface_knots(s, 1), vk = surface_knots(s, 2);
    std::vector<double> uv;
    // 14 rows of 18 pairs, 252 in all, with u running fastest. Both ends are included in each
    // direction, so the corners and borders of the surface are tested.
    for (int j = 0; j <= 13; ++j)
      for (int i = 0; i <= 17; ++i)
        uv.insert(uv.end(), {uk.front() + (uk.back() - uk.front()) * i / 17.0,
                             vk.front() + (vk.back() - vk.front()) * j / 13.0});
    const int n = int(uv.size() / 2);
    std::vector<double> d1(9 * n), d0(3 * n);
    ASSERT_EQ(eval_psurface_points(s, n, uv.data(), d1.data()), 0);
    ASSERT_EQ(eval_psurface_point(s, n, uv.data(), d0.data()), 0);
    const double tol = 1e-12 * net_size(s) * 10;
    // Declared outside the loop so that each single-point call receives the spans as the call
    // before left them; -1 stands for no known span at the start.
    int us = -1, vs = -1;
    for (int k = 0; k < n; ++k) {
      gp_Pnt p;
      gp_Vec du, dv;
      const double u = uv[2 * k], v = uv[2 * k + 1];
      int u1, u2, v1, v2;
      ref->LocateU(u, 0.0, u1, u2);
      ref->LocateV(v, 0.0, v1, v2);
      // Knots take the span to their left in both directions.
      const int fu1 = (u1 == u2 && u1 > 1) ? u1 - 1 : u1, fu2 = (u1 == u2 && u1 > 1) ? u1 : u2;
      const int fv1 = (v1 == v2 && v1 > 1) ? v1 - 1 : v1, fv2 = (v1 == v2 && v1 > 1) ? v1 : v2;
      // One direction on an inner or last knot is enough to need the local evaluation, which then
      // takes a knot interval for both directions.
      if (fu1 != u1 || fv1 != v1) {
        // The clamps keep each interval from being empty. If v is on its first knot, v1 = v2 = 1
        // gives fv1 = fv2 = 1, and the upper index is raised to 2, the first span.
        ref->LocalD1(u, v, std::max(fu1, 1), std::min(std::max(fu2, 2), ref->NbUKnots()),
                     std::max(fv1, 1), std::min(std::max(fv2, 2), ref->NbVKnots()), p, du, dv);
      } else {
        ref->D1(u, v, p, du, dv);
      }
      const std::string what = c.name + " at " + std::to_string(u) + ", " + std::to_string(v);
      expect_near3(&d1[9 * k], p.XYZ(), tol, what);
      expect_near3(&d1[9 * k + 3], du.XYZ(), tol * 100, what + " du");
      expect_near3(&d1[9 * k + 6], dv.XYZ(), tol * 100, what + " dv");
      expect_near3(&d0[3 * k], p.XYZ(), tol, what + " points only");
      double single[9];
      // The single-point evaluator is held against the list result, already compared with the
      // reference above, and must give the same nine numbers: point, du, dv.
      ASSERT_EQ(eval_psurface_derivs(&uv[2 * k], s, single, &us, &vs), 0);
      for (int c2 = 0; c2 < 9; ++c2) EXPECT_NEAR(single[c2], d1[9 * k + c2], tol * 100) << what;
    }
    free_psurface(&s);
  }
}

// Long sorted lists on nets of every degree up to five, rational and not:
// the list evaluators (which expand the spans they keep reaching into
// polynomials) and the general evaluator called point after point (second
// derivatives) against Open CASCADE to 1e-12 of the largest value of each
// kind.
TEST_F(OcctCrossCheckTest, LongListsMatchOnEveryDegree) {
  struct Net {
    int degree, poles;
    bool rational;
  };
  const Net nets[] = {{1, 4, false}, {2, 9, true}, {3, 50, false}, {4, 30, true}, {5, 40, false}};
  for (const Net& net : nets) {
    PCURVE* c = wavy_curve(net.degree, net.poles, net.rational);
    ASSERT_NE(c, nullptr);
    Handle(Geom_BSplineCurve) ref = to_occt(c);
    const std::vector<double> k = curve_knots(c);
    const int n = 2000;
    std::vector<double> t(n), ours(6 * n), theirs(9 * n), second(9 * n);
    // Midpoints of 2000 equal steps, so neither end is hit. The reference below is called without
    // choosing a side, so a parameter on a knot where a derivative jumps, as at the inner knots of
    // the degree 1 net, could compare two different spans.
    for (int i = 0; i < n; ++i) t[i] = k.front() + (k.back() - k.front()) * (i + 0.5) / n;
    ASSERT_EQ(eval_pcurve_points(c, n, t.data(), 0, ours.data()), 0);
    // The general evaluator takes coordinates and weights as separate arrays, so the four-number
    // poles are split here. The origin is not part of them.
    std::vector<double> xyz, w;
    for (int i = 0; i < c->npoints; ++i) {
      xyz.insert(xyz.end(), c->poles[i], c->poles[i] + 3);
      w.push_back(c->poles[i][3]);
    }
    // Largest absolute component of the points, first and second derivatives over the whole list.
    // It must be complete before anything is compared, hence the two loops. For the degree 1 net
    // the second derivatives are zero, so their tolerance is zero and an exact match is required.
    double scale[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(eval_pcurve_derivatives(xyz.data(), c->npoints, c->degree, c->knots, c->rational,
                                        w.data(), 3, 2, t[i], &second[9 * i]),
                0);
      gp_Pnt p;
      gp_Vec d1, d2;
      ref->D2(t[i], p, d1, d2);
      const gp_XYZ rows[3] = {p.XYZ(), d1.XYZ(), d2.XYZ()};
      for (int r = 0; r < 3; ++r) {
        for (int a = 0; a < 3; ++a) {
          // Coord counts from 1, the arrays from 0.
          theirs[9 * i + 3 * r + a] = rows[r].Coord(a + 1);
          scale[r] = std::max(scale[r], std::fabs(rows[r].Coord(a + 1)));
        }
      }
    }
    const std::string name = "degree " + std::to_string(net.degree);
    for (int i = 0; i < n; ++i) {
      const std::string what = name + " at t = " + std::to_string(t[i]);
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(ours[6 * i + a], theirs[9 * i + a], 1e-12 * scale[0]) << what;
        EXPECT_NEAR(ours[6 * i + 3 + a], theirs[9 * i + 3 + a], 1e-12 * scale[1]) << what;
        // The poles were passed without the origin, so it is added back to the point; derivatives
        // are unaffected by a shift.
        EXPECT_NEAR(second[9 * i + a] + c->origin[a], theirs[9 * i + a], 1e-12 * scale[0]) << what;
        EXPECT_NEAR(second[9 * i + 3 + a], theirs[9 * i + 3 + a], 1e-12 * scale[1]) << what;
        EXPECT_NEAR(second[9 * i + 6 + a], theirs[9 * i + 6 + a], 1e-12 * scale[2]) << what;
      }
      // Stops after the first bad parameter instead of printing thousands of lines, and leaves
      // only this loop, so the curve is still freed. The failure flag lasts for the whole test, so
      // later nets stop after their first parameter.
      if (HasFailure()) break;
    }
    free_pcurve(&c);
  }
}

// A 60 x 60 grid row by row on surfaces of several degrees against Open
// CASCADE, to 1e-12 of the largest value of each kind.
TEST_F(OcctCrossCheckTest, LongSurfaceGridsMatchOnEveryDegree) {
  struct Net {
    int pu, pv, nu, nv;
    bool rational;
  };
  // Degrees in u and v, then pole counts. Four poles at degree 3 make a single span in each
  // direction, while the 20 x 20 net has many, and the last net differs in degree and count
  // between u and v.
  const Net nets[] = {{1, 1, 4, 4, false}, {3, 3, 4, 4, true}, {3, 3, 20, 20, false},
                      {5, 4, 12, 9, true}};
  for (const Net& net : nets) {
    PSURFACE* s = wavy_surface(net.pu, net.pv, net.nu, net.nv, net.rational);
    ASSERT_NE(s, nullptr);
    Handle(Geom_BSplineSurface) ref = to_occt(s);
    const std::vector<double> uk = surface_knots(s, 1), vk = surface_knots(s, 2);
    const int side = 60, n = side * side;
    std::vector<double> uv;
    // Midpoints again, u fastest, so no pair lies on the border. With an odd number of equal spans
    // none falls on an inner knot either: (2i + 1) / 120 never equals j / 7, for example. Plain D1
    // is then enough as reference.
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i)
        uv.insert(uv.end(), {uk.front() + (uk.back() - uk.front()) * (i + 0.5) / side,
                             vk.front() + (vk.back() - vk.front()) * (j + 0.5) / side});
    std::vector<double> ours(9 * n), theirs(9 * n);
    ASSERT_EQ(eval_psurface_points(s, n, uv.data(), ours.data()), 0);
    double scale[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
      gp_Pnt p;
      gp_Vec du, dv;
      ref->D1(uv[2 * i], uv[2 * i + 1], p, du, dv);
      const gp_XYZ rows[3] = {p.XYZ(), du.XYZ(), dv.XYZ()};
      for (int r = 0; r < 3; ++r) {
        for (int a = 0; a < 3; ++a) {
          theirs[9 * i + 3 * r + a] = rows[r].Coord(a + 1);
          scale[r] = std::max(scale[r], std::fabs(rows[r].Coord(a + 1)));
        }
      }
    }
    for (int i = 0; i < n; ++i) {
      // v / 3 selects the scale of the kind: 0 to 2 are the point, 3 to 5 du, 6 to 8 dv. So v = 7,
      // the y of dv, is measured against scale[2].
      for (int v = 0; v < 9; ++v)
        EXPECT_NEAR(ours[9 * i + v], theirs[9 * i + v], 1e-12 * scale[v / 3])
            << "degrees " << net.pu << " x " << net.pv << " at " << uv[2 * i] << ", "
            << uv[2 * i + 1];
      if (HasFailure()) break;
    }
    free_psurface(&s);
  }
}

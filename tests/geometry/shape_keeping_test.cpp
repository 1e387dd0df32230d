// Operations that keep a curve's shape: knot insertion, splitting, trimming
// and extension, each checked point by point against the curve before.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include <Geom_BSplineCurve.hxx>

#include "gco/model/gco_alloc.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "tests/support/block_builder.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
// Runs routines that rework a B-spline and requires the result to draw the same points as before.
// Some tests pass flat arrays of poles, knots and weights and rebuild a record with from_arrays or
// make_pcurve; others pass whole PCURVE records. Both ends meet in points_of, which samples the
// old and new curve at matching parameters for a coordinate by coordinate comparison. The source
// curve must therefore survive the operation, as a copy or as arrays taken from it.
class ShapeKeepingTest : public Gcv_test {};

// The curve's points at n parameters across [lo, hi].
std::vector<double> points_of(PCURVE* c, double lo, double hi, int n = 60) {
  // Both ends of the range are sampled, so n must be at least 2: the step divides by n - 1.
  std::vector<double> t(n), out(3 * n);
  for (int i = 0; i < n; ++i) t[i] = lo + (hi - lo) * i / (n - 1);
  EXPECT_EQ(eval_pcurve(c, n, t.data(), 0, out.data()), 0);
  return out;
}

// Joins separate xyz poles and weights into the rows of four that make_pcurve takes. Degree,
// rational flag and origin come from the curve the arrays were taken from; the caller frees the
// result.
PCURVE* from_arrays(const PCURVE* like, const std::vector<double>& poles, int count,
                    const std::vector<double>& knots, const std::vector<double>& weights) {
  std::vector<double> q;
  for (int i = 0; i < count; ++i) {
    q.insert(q.end(), {poles[3 * i], poles[3 * i + 1], poles[3 * i + 2], weights[i]});
  }
  return nurbs_nets::make_pcurve('n', like->degree, q, knots, like->rational, like->origin);
}
}  // namespace

TEST_F(ShapeKeepingTest, InsertionAndSplitsKeepTheShape) {
  struct Case {
    std::string name;
    // Pole count and arrays go by reference because the change resizes them. An ASSERT inside a
    // lambda leaves only the lambda, so the comparison below still runs after a failure.
    std::function<void(std::vector<double>&, int&, int, std::vector<double>&, int,
                       std::vector<double>&)>
        change;
    double lo, hi;  // the part of the original curve the result covers
  };
  PCURVE* base = nurbs_nets::rational_quintic();
  const std::vector<Case> cases = {
      {"insert once", [](auto& P, int& n, int p, auto& K, int r, auto& W) {
         ASSERT_EQ(insert_curve_knot(P, n, p, K, r, W, 3, 0.42, 1), 0);
       }, 0, 1},
      {"insert to full multiplicity", [](auto& P, int& n, int p, auto& K, int r, auto& W) {
         ASSERT_EQ(insert_curve_knot(P, n, p, K, r, W, 3, 0.63, p), 0);
       }, 0, 1},
      {"insert at a knot", [](auto& P, int& n, int p, auto& K, int r, auto& W) {
         ASSERT_EQ(insert_curve_knot(P, n, p, K, r, W, 3, 0.3, 2), 0);
       }, 0, 1},
      {"split keeps the start", [](auto& P, int& n, int p, auto& K, int r, auto& W) {
         // Side 1 keeps the piece before 0.47 and side 2 the piece after it. Both keep their
         // original parameters, so the same lo and hi serve for the old and the new curve.
         ASSERT_EQ(split_bspline_at_param(P, n, p, K, r, W, 3, 0.47, 1), 0);
       }, 0, 0.47},
      {"split keeps the end", [](auto& P, int& n, int p, auto& K, int r, auto& W) {
         ASSERT_EQ(split_bspline_at_param(P, n, p, K, r, W, 3, 0.47, 2), 0);
       }, 0.47, 1},
  };
  for (const Case& c : cases) {
    int n = base->npoints;
    std::vector<double> P, W;
    for (int i = 0; i < n; ++i) {
      P.insert(P.end(), base->poles[i], base->poles[i] + 3);
      W.push_back(base->poles[i][3]);
    }
    // A record stores n + degree - 1 knots, one fewer at each end than the textbook vector.
    std::vector<double> K(base->knots, base->knots + n + base->degree - 1);
    c.change(P, n, base->degree, K, base->rational, W);
    PCURVE* after = from_arrays(base, P, n, K, W);
    const std::vector<double> want = points_of(base, c.lo, c.hi);
    const std::vector<double> got = points_of(after, c.lo, c.hi);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-10) << c.name;
    free_pcurve(&after);
  }
  // Insertion beyond the last knot extends the last piece.
  PCURVE* line = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 2, 0, 0, 1}, {0, 1});
  int n = 2;
  std::vector<double> P = {0, 0, 0, 2, 0, 0}, W = {1, 1}, K = {0, 1};
  ASSERT_EQ(insert_curve_knot(P, n, 1, K, 0, W, 3, 1.5, 1), 0);
  EXPECT_EQ(n, 3);
  // The line has x = 2t, so the new second pole lies at 2 * 1.5 = 3, beyond the old end at 2.
  EXPECT_EQ(P[3], 3.0);
  free_pcurve(&line);
  free_pcurve(&base);
}

TEST_F(ShapeKeepingTest, TrimmingInsideOneSpan) {
  PCURVE* c = nurbs_nets::cubic_curve(12, false);
  // Trimming changes c, so the curve to compare with has to be copied first.
  PCURVE* original = copy_pcurve(&c);
  c->trim_flag = 1;
  c->extents[0] = 2.2;
  c->extents[1] = 2.7;
  ASSERT_EQ(trim_pcurve(&c), 0);
  // A piece of one cubic span needs just degree + 1 = 4 poles and 4 + 3 - 1 = 6 stored knots,
  // three at each end.
  ASSERT_EQ(c->npoints, 4);
  const double L = 0.5;
  const std::vector<double> knots(c->knots, c->knots + 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(knots[i], i < 3 ? 0 : L, 1e-12) << i;
  EXPECT_EQ(c->trim_flag, 0);
  const std::vector<double> want = points_of(original, 2.2, 2.7);
  // The trimmed curve starts again at parameter 0: its [0, 0.5] matches [2.2, 2.7] of the
  // original.
  const std::vector<double> got = points_of(c, 0, L);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-10);
  // A trim range that is the whole range: trim_pcurve clears the flag,
  // trim_pcurve_entity keeps it.
  for (int entity = 0; entity < 2; ++entity) {
    PCURVE* whole = copy_pcurve(&original);
    whole->trim_flag = 1;
    whole->extents[0] = whole->knots[0];
    // A cubic stores npoints + 2 knots, so index npoints + 1 is the last one.
    whole->extents[1] = whole->knots[whole->npoints + 1];
    ASSERT_EQ(entity ? trim_pcurve_entity(&whole) : trim_pcurve(&whole), 0);
    EXPECT_EQ(whole->trim_flag, entity ? 1 : 0);
    free_pcurve(&whole);
  }
  free_pcurve(&c);
  free_pcurve(&original);
}

TEST_F(ShapeKeepingTest, ExtendingToAPointBeyondTheEnd) {
  Test_block b;
  PCURVE* c = nurbs_nets::cubic_curve(10, false);
  const double last = c->knots[c->npoints + 1];
  // With three equal knots at the end, index npoints - 2 is where the last span starts.
  const double span = last - c->knots[c->npoints - 2];
  const int id = b.add(GCO_PCURVE, c);
  // Two last-span lengths beyond the end along the tangent.
  double end[6];
  ASSERT_EQ(eval_pcurve_points(c, 1, &last, 0, end), 0);
  // The evaluator writes the point, then the derivative. The factors 2 and 0.5 cancel, so P is the
  // end point plus span times the derivative there.
  const double P[3] = {end[0] + 2 * span * end[3] * 0.5, end[1] + 2 * span * end[4] * 0.5,
                       end[2] + 2 * span * end[5] * 0.5};
  double param = 0, distance = 0;
  ASSERT_EQ(extend_pcurve_to_point(b.block(), id, P, &param, &distance), 0);
  PCURVE* longer = static_cast<PCURVE*>(b[id].entity);
  // Extension puts a new record in the slot, so the curve must be fetched from the block again
  // rather than used through c.
  EXPECT_NE(longer, c);
  // A true foot on the extended curve: g vanishes there, inside its range.
  double s[6];
  ASSERT_EQ(eval_pcurve_points(longer, 1, &param, 0, s), 0);
  const double g = (P[0] - s[0]) * s[3] + (P[1] - s[1]) * s[4] + (P[2] - s[2]) * s[5];
  // Dividing by the derivative's length makes the tolerance a distance along the tangent, whatever
  // the curve's parameter speed.
  EXPECT_NEAR(g / std::sqrt(s[3] * s[3] + s[4] * s[4] + s[5] * s[5]), 0, 1e-7);
  EXPECT_LT(param, longer->knots[longer->npoints + 1]);
  EXPECT_GT(param, last - longer->knots[0]);
  // A point beside the curve is refused and the record stays.
  const double beside[3] = {4.5, 10, 0};
  EXPECT_EQ(extend_pcurve_to_point(b.block(), id, beside, &param, &distance), -1);
  EXPECT_EQ(b[id].entity, longer);
}

TEST_F(ShapeKeepingTest, DegreeElevationKeepsTheShape) {
  for (int raise : {1, 2}) {
    for (PCURVE* base : {nurbs_nets::rational_quintic(), nurbs_nets::cubic_curve(30, true)}) {
      const int n = base->npoints, p = base->degree;
      std::vector<double> hw;
      for (int i = 0; i < n; ++i) {
        const double w = base->poles[i][3];
        // Elevation works on homogeneous poles (xw, yw, zw, w); plain coordinates would bend a
        // rational curve.
        hw.insert(hw.end(), {base->poles[i][0] * w, base->poles[i][1] * w, base->poles[i][2] * w, w});
      }
      std::vector<double> full;
      // The routine wants the textbook knot vector, so the first and last stored knots are
      // repeated once: 10 poles of degree 3 store 12 knots and need 14.
      full.push_back(base->knots[0]);
      full.insert(full.end(), base->knots, base->knots + n + p - 1);
      full.push_back(base->knots[n + p - 2]);
      int nh = 0, mh = 0;
      double *Q = nullptr, *Uh = nullptr;
      ASSERT_EQ(degree_elevate_bspline(n, hw.data(), p, full.data(), raise, &nh, &Q, &mh, &Uh), 0);
      // The pole count of Open CASCADE's elevation of the same curve.
      Handle(Geom_BSplineCurve) ref = nurbs_nets::to_occt(base);
      ref->IncreaseDegree(p + raise);
      // Surplus poles would still draw the right shape, so the point comparison alone would miss
      // them.
      EXPECT_EQ(nh, ref->NbPoles());
      EXPECT_EQ(mh, nh + p + raise + 1);
      std::vector<double> poles;
      for (int i = 0; i < nh; ++i)
        poles.insert(poles.end(), {Q[4 * i] / Q[4 * i + 3], Q[4 * i + 1] / Q[4 * i + 3],
                                   Q[4 * i + 2] / Q[4 * i + 3], Q[4 * i + 3]});
      // Back to the stored form: the outermost knot at each end is dropped again, leaving mh - 2.
      std::vector<double> stored(Uh + 1, Uh + mh - 1);
      PCURVE* elevated =
          nurbs_nets::make_pcurve('n', p + raise, poles, stored, base->rational, base->origin);
      const double lo = base->knots[0], hi = base->knots[n + p - 2];
      const std::vector<double> want = points_of(base, lo, hi), got = points_of(elevated, lo, hi);
      for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-10) << raise;
      // The routine allocates both arrays and the caller releases them.
      gco_free(Q);
      gco_free(Uh);
      free_pcurve(&elevated);
      free_pcurve(&base);
    }
  }
}

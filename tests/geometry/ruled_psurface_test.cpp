// Ruled psurfaces between two pcurve rails.
#include "geometry/convert/ruled_psurface.h"

#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/test_env.h"

namespace {
class RuledPsurfaceTest : public Gcv_test {};

// Builds a rail with weights 1 from x, y, z triples. The knot vector needs poles + degree - 1
// values, as in 4 + 3 - 1 = 6 for a cubic of one span, and its first and last values become the
// extents.
PCURVE* rail(int degree, const std::vector<double>& xyz, const std::vector<double>& knots,
             const double origin[3] = nullptr) {
  std::vector<double> poles;
  for (size_t i = 0; i < xyz.size(); i += 3) poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0});
  const double zero[3] = {0, 0, 0};
  const double ext[2] = {knots.front(), knots.back()};
  return create_pcurve(PCURVE_MODE_NURBS, degree, static_cast<int>(xyz.size() / 3), poles.data(),
                       knots.data(), origin ? origin : zero, 0, ext, 0, 0, 0, 0, 0);
}

// The surface along v = 0 and v = 1 against the rails at the same fraction
// of their ranges, and v = 0.5 against the mean.
double largest_gap(PSURFACE* s, PCURVE* a, PCURVE* b, bool middle = true) {
  double worst = 0;
  for (int k = 0; k <= 50; ++k) {
    const double t = k / 50.0;
    double pa[3], pb[3];
    // t is a fraction of the rail's own range, so rails over 5 to 6 and 0 to 1 can be compared at
    // the same t.
    EXPECT_EQ(eval_pcurve(a, 1, &t, 1, pa), 0);
    EXPECT_EQ(eval_pcurve(b, 1, &t, 1, pb), 0);
    for (double v : {0.0, 0.5, 1.0}) {
      // With unequal weights the middle of a ruling is not the plain mean, so rational callers
      // pass false and check only the two rails.
      if (v == 0.5 && !middle) continue;
      const double uv[2] = {t, v};
      double p[3];
      EXPECT_EQ(eval_psurface_point(s, 1, uv, p), 0);
      double d2 = 0;
      for (int c = 0; c < 3; ++c) {
        // At v = 0 this leaves the first rail, at v = 1 the second and at 0.5 their mean.
        const double e = p[c] - ((1 - v) * pa[c] + v * pb[c]);
        d2 += e * e;
      }
      worst = std::max(worst, std::sqrt(d2));
    }
  }
  return worst;
}
}  // namespace

TEST_F(RuledPsurfaceTest, StraightRailBesideCubic) {
  PCURVE* line = rail(1, {0, 0, 0, 3, 0, 0}, {0, 1});
  PCURVE* cubic = rail(3, {0, 5, 0, 1, 6, 1, 2, 4, 2, 3, 5, 0}, {5, 5, 5, 6, 6, 6});
  // The call raises the degree of the rail it is given, so the surface is measured against a copy
  // that it has not touched.
  PCURVE* line_copy = rail(1, {0, 0, 0, 3, 0, 0}, {0, 1});
  PSURFACE* s = nullptr;
  ASSERT_EQ(ruled_psurface_from_pcurves(line, cubic, &s), 0);
  EXPECT_EQ(line->degree, 3);
  ASSERT_EQ(line->npoints, 4);
  // A straight rail from 0 to 3 raised to degree 3 has its poles at thirds: 0, 1, 2, 3.
  EXPECT_DOUBLE_EQ(line->poles[1][0], 1);
  EXPECT_DOUBLE_EQ(line->poles[2][0], 2);
  EXPECT_EQ(s->degree_u, 3);
  EXPECT_EQ(s->ncols, 4);
  EXPECT_EQ(s->nrows, 2);
  // The cubic's knots 5 and 6 arrive as 0 and 1: the surface uses the range 0 to 1 whatever the
  // rails had.
  const double expected[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s->uknots[i], expected[i]);
  EXPECT_EQ(s->rational, 0);
  EXPECT_LT(largest_gap(s, line_copy, cubic), 1e-12);
  free_psurface(&s);
  free_pcurve(&line);
  free_pcurve(&line_copy);
  free_pcurve(&cubic);
}

TEST_F(RuledPsurfaceTest, InteriorKnotsAndElevation) {
  const double far[3] = {100, 0, 0};
  // Only this rail has its origin at 100; the other one keeps zero, so the two have to be brought
  // to a common origin for the gap to vanish.
  PCURVE* a = rail(2, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0}, {0, 0, 0.5, 1, 1}, far);
  PCURVE* b = rail(3, {0, 0, 5, 1, 0, 6, 2, 0, 5, 3, 1, 5, 4, 0, 5}, {0, 0, 0, 0.25, 1, 1, 1});
  PCURVE* a0 = rail(2, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0}, {0, 0, 0.5, 1, 1}, far);
  PCURVE* b0 = rail(3, {0, 0, 5, 1, 0, 6, 2, 0, 5, 3, 1, 5, 4, 0, 5}, {0, 0, 0, 0.25, 1, 1, 1});
  PSURFACE* s = nullptr;
  ASSERT_EQ(ruled_psurface_from_pcurves(a, b, &s), 0);
  EXPECT_EQ(a->degree, 3);  // elevated by one
  EXPECT_EQ(s->degree_u, 3);
  // The elevated rail has 0.5 twice; the other rail gets it twice, and 0.25 once.
  EXPECT_EQ(s->ncols, 7);
  // Three interior knots and three at either end make 9, and 9 - 3 + 1 = 7 columns. The origin is
  // that of the first rail.
  EXPECT_DOUBLE_EQ(s->origin[0], 100);
  EXPECT_LT(largest_gap(s, a0, b0), 1e-9);
  free_psurface(&s);
  for (PCURVE* c : {a, b, a0, b0}) free_pcurve(&c);
}

TEST_F(RuledPsurfaceTest, RationalRailsAndRefusals) {
  const double centre[3] = {0, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONIC* arc = create_conic(CONIC_MODE_ARC, centre, 10.0, 0.0, 1.5, identity);
  PCURVE* circle = nullptr;
  ASSERT_EQ(conic_to_pcurve(arc, &circle), 0);
  ASSERT_EQ(circle->rational, 1);
  PCURVE* circle0 = nullptr;
  conic_to_pcurve(arc, &circle0);
  // With poles + degree - 1 knots, the last one has the index poles + degree - 2. The line gets
  // the same range as the arc.
  const double k0 = circle->knots[0], k1 = circle->knots[circle->npoints + circle->degree - 2];
  PCURVE* line = rail(1, {0, 0, 4, 10, 10, 4}, {k0, k1});
  PCURVE* line0 = rail(1, {0, 0, 4, 10, 10, 4}, {k0, k1});
  PSURFACE* s = nullptr;
  ASSERT_EQ(ruled_psurface_from_pcurves(circle, line, &s), 0);
  // One rational rail makes the whole surface rational. With weights 0.8 and 1, for instance, v =
  // 0.5 would take 0.8 / 1.8 = 0.44 of the first rail and 0.56 of the second.
  EXPECT_EQ(s->rational, 1);
  // Weighted rows: the rulings stay straight but are not evenly split.
  EXPECT_LT(largest_gap(s, circle0, line0, false), 1e-9);
  free_psurface(&s);

  // A knot range of only 1e-6 is refused with -3, and no surface is handed out.
  PCURVE* tiny = rail(1, {0, 0, 0, 1, 0, 0}, {0, 1e-6});
  PCURVE* other = rail(1, {0, 1, 0, 1, 1, 0}, {0, 1});
  EXPECT_EQ(ruled_psurface_from_pcurves(tiny, other, &s), -3);
  EXPECT_EQ(s, nullptr);
  // This rail would have to rise by two degrees and has an interior knot at 1, which gives -2. The
  // straight rail in the first test also rises by two, but has no interior knot.
  PCURVE* bent = rail(1, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 2});
  PCURVE* cubic = rail(3, {0, 5, 0, 1, 6, 1, 2, 4, 2, 3, 5, 0}, {0, 0, 0, 1, 1, 1});
  EXPECT_EQ(ruled_psurface_from_pcurves(bent, cubic, &s), -2);
  // The rails remain the caller's to free, after a refusal as well as after success.
  for (PCURVE* c : {circle, circle0, line, line0, tiny, other, bent, cubic}) free_pcurve(&c);
  free_conic(&arc);
}

TEST_F(RuledPsurfaceTest, MergedKnotVectors) {
  const double a[7] = {0, 0, 0, 0.5, 1, 1, 1};
  const double b[7] = {2, 2, 2, 2.5, 4, 4, 4};  // 0.25 of the range
  std::vector<double> merged, ia, ib;
  ASSERT_EQ(merge_knot_vectors(a, 7, b, 7, merged, ia, ib), 0);
  // Both vectors are brought to 0 to 1 before merging: 2.5 becomes (2.5 - 2) / 2 = 0.25. The
  // shared end knots stay threefold.
  EXPECT_EQ(merged, (std::vector<double>{0, 0, 0, 0.25, 0.5, 1, 1, 1}));
  // The knots to insert are given in the range of the vector that lacks them: 0.25 for a, and 2 +
  // 0.5 * 2 = 3 for b.
  EXPECT_EQ(ia, (std::vector<double>{0.25}));
  EXPECT_EQ(ib, (std::vector<double>{3}));
}

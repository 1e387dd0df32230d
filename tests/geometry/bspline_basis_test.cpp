// Knot spans, basis tables, NURBS derivative sums and psurface evaluation:
// the cases that tell the span and snapping rules, finite differences of
// the derivatives and the psurface wrap and failure paths.
#include "geometry/eval/bspline_basis.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/nurbs_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {
class BsplineBasisTest : public Gcv_test {};

// A cubic of 5 poles: stored knots 0 0 0 1 2 2 2 (two spans).
const std::vector<double> CUBIC5 = {0, 0, 0, 1, 2, 2, 2};
}  // namespace

TEST_F(BsplineBasisTest, SpansAtKnotsAndBeyondTheEnds) {
  // A cubic of 7 poles with a double interior knot: spans 0 (0..1), 1 empty,
  // 2 (1..2)... stored knots 0 0 0 1 1 2 3 3 3.
  const std::vector<double> k = {0, 0, 0, 1, 1, 2, 3, 3, 3};
  struct Case {
    double t;
    int span;
  };
  const Case cases[] = {{-0.5, 0}, {0.0, 0}, {0.5, 0}, {1.0, 0},  // a knot takes its left span
                        {1.0 + 1e-6, 2}, {2.0, 2}, {2.5, 3}, {3.0, 3}, {4.0, 3}};
  for (const Case& c : cases) {
    for (int hint : {-7, -1, 0, 1, 2, 3, 40}) {  // stale or odd hints change nothing
      int span = hint;
      EXPECT_EQ(find_knot_span(int(k.size()), 3, k.data(), c.t, &span), 0);
      EXPECT_EQ(span, c.span) << "t " << c.t << " hint " << hint;
      double table[8];
      span = hint;
      ASSERT_EQ(bspline_basis_values_from(int(k.size()), 3, k.data(), c.t, 1, table, &span), 0);
      EXPECT_EQ(span, c.span) << "from, t " << c.t << " hint " << hint;
    }
  }
}

TEST_F(BsplineBasisTest, SnappingAndTheTwoRangeLimit) {
  // tol = 2e-7; 5e-11 of the range above the first knot is within 0.001 tol.
  const double range = 2.0;
  double snapped[4], at_knot[4], moved[4];
  int span = -1;
  ASSERT_EQ(bspline_basis_values_from(7, 3, CUBIC5.data(), -5e-11 * range, 0, snapped, &span), 0);
  ASSERT_EQ(bspline_basis_values_from(7, 3, CUBIC5.data(), 0.0, 0, at_knot, &span), 0);
  ASSERT_EQ(bspline_basis_values_from(7, 3, CUBIC5.data(), -2e-10 * range, 0, moved, &span), 0);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(snapped[j], at_knot[j]);
  EXPECT_NE(moved[0], at_knot[0]);
  // bspline_basis_values refuses two ranges or more outside; extrapolates within.
  double table[4];
  int first = 0;
  EXPECT_EQ(bspline_basis_values(7, 3, CUBIC5.data(), 2 + 2 * range, 0, table, &first), -1);
  EXPECT_EQ(bspline_basis_values(7, 3, CUBIC5.data(), -2 * range, 0, table, &first), -1);
  EXPECT_EQ(bspline_basis_values(7, 3, CUBIC5.data(), 2 + 1.5 * range, 0, table, &first), 0);
  EXPECT_EQ(first, 1);
  // A vector without a non-empty span is refused, never read out of bounds.
  const std::vector<double> flat = {1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(bspline_basis_values(7, 3, flat.data(), 1.0, 0, table, &first), -1);
}

TEST_F(BsplineBasisTest, BasisDerivativesMatchFiniteDifferences) {
  const std::vector<double> k = {0, 0, 0, 0.5, 1.2, 2, 2, 2};  // cubic, 6 poles
  for (double t : {0.1, 0.7, 1.5, 1.9}) {
    for (int order : {1, 2, 3}) {
      std::vector<double> at((order + 1) * 4), lo((order + 1) * 4), hi((order + 1) * 4);
      int span = -1, s2 = -1, s3 = -1;
      const double h = 1e-6;
      ASSERT_EQ(bspline_basis_values_from(8, 3, k.data(), t, order, at.data(), &span), 0);
      bspline_basis_values_from(8, 3, k.data(), t - h, order, lo.data(), &s2);
      bspline_basis_values_from(8, 3, k.data(), t + h, order, hi.data(), &s3);
      ASSERT_EQ(span, s2);
      ASSERT_EQ(span, s3);
      double sum = 0;
      for (int j = 0; j < 4; ++j) sum += at[j];
      EXPECT_NEAR(sum, 1.0, 1e-14);  // partition of unity
      for (int d = 1; d <= order; ++d) {
        for (int j = 0; j < 4; ++j) {
          const double fd = (hi[(d - 1) * 4 + j] - lo[(d - 1) * 4 + j]) / (2 * h);
          EXPECT_NEAR(at[d * 4 + j], fd, 1e-5 * (1 + std::fabs(fd))) << t << " d" << d;
        }
      }
    }
  }
}

TEST_F(BsplineBasisTest, KnotListsAndBinomials) {
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(CUBIC5.data(), 7, &count, &values, &mults);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(std::vector<int>(mults, mults + 3), (std::vector<int>{3, 1, 3}));
  gco_free(values);
  gco_free(mults);
  uniform_knot_multiplicities(3, 7, &count, &values, &mults);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(std::vector<double>(values, values + 5), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(std::vector<int>(mults, mults + 5), (std::vector<int>{3, 1, 1, 1, 3}));
  gco_free(values);
  gco_free(mults);
  EXPECT_EQ(binomial_coefficient(0, 0), 0.0);
  EXPECT_EQ(binomial_coefficient(5, 2), 10.0);
  EXPECT_EQ(binomial_coefficient(5, 0), 1.0);
  EXPECT_EQ(binomial_coefficient(20, 10), 184756.0);
}

TEST_F(BsplineBasisTest, RationalFlagAndDerivativeRows) {
  using nurbs_nets::make_pcurve;
  // Weights all 2.0: the flag is cleared for good and the points stay.
  PCURVE* c = make_pcurve('n', 2, {0, 0, 0, 2, 1, 2, 0, 2, 2, 0, 0, 2}, {0, 0, 1, 1}, 1);
  const double t[2] = {0.25, 0.75};
  double out[12];
  ASSERT_EQ(eval_pcurve_points(c, 2, t, 0, out), 0);
  EXPECT_EQ(c->rational, 0);
  EXPECT_NEAR(out[1], 2 * 2 * 0.25 * 0.75, 1e-15);
  free_pcurve(&c);
  // Weights 1 and 1 + 2e-8 stay rational.
  c = make_pcurve('n', 1, {0, 0, 0, 1, 1, 0, 0, 1 + 2e-8}, {0, 1}, 1);
  ASSERT_EQ(eval_pcurve_points(c, 2, t, 0, out), 0);
  EXPECT_EQ(c->rational, 1);
  free_pcurve(&c);
  // Three derivatives of a rational curve: the warning, a zero third row.
  c = nurbs_nets::rational_quintic();
  std::vector<double> xyz, w;
  for (int i = 0; i < c->npoints; ++i) {
    xyz.insert(xyz.end(), c->poles[i], c->poles[i] + 3);
    w.push_back(c->poles[i][3]);
  }
  double rows[12];
  std::fill(rows, rows + 12, 7.0);
  Stdout_capture capture;
  ASSERT_EQ(eval_pcurve_derivatives(xyz.data(), c->npoints, 5, c->knots, 1, w.data(), 3, 3, 0.4,
                                    rows), 0);
  EXPECT_EQ(capture.text(),
            "Warning - request for 3 derivatives of rational curve not supported\n");
  for (int i = 9; i < 12; ++i) EXPECT_EQ(rows[i], 0.0);
  // Second derivative against differences of the first.
  double lo[9], hi[9];
  const double h = 1e-6;
  eval_pcurve_derivatives(xyz.data(), c->npoints, 5, c->knots, 1, w.data(), 3, 2, 0.4 - h, lo);
  eval_pcurve_derivatives(xyz.data(), c->npoints, 5, c->knots, 1, w.data(), 3, 2, 0.4 + h, hi);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(rows[3 + k], (hi[k] - lo[k]) / (2 * h), 1e-4 * (1 + std::fabs(rows[3 + k])));
    EXPECT_NEAR(rows[6 + k], (hi[3 + k] - lo[3 + k]) / (2 * h), 1e-3 * (1 + std::fabs(rows[6 + k])));
  }
  // Origin: in the points of eval_pcurve_derivs, not of _at_params.
  c->origin[0] = 100;
  int span = -1;
  const double at = 0.4;
  find_knot_span(c->npoints + 4, 5, c->knots, at, &span);
  double with[6], without[6];
  ASSERT_EQ(eval_pcurve_derivs(c, 1, &at, 0, &span, 1, with), 0);
  ASSERT_EQ(eval_pcurve_derivs_at_params(c, 1, &at, 0, without), 0);
  EXPECT_NEAR(with[0] - without[0], 100, 1e-12);
  EXPECT_NEAR(with[3], without[3], 1e-12);
  EXPECT_NEAR(without[0], rows[0], 1e-12);
  free_pcurve(&c);
}

TEST_F(BsplineBasisTest, PsurfaceBilinearWrapAndFailures) {
  using nurbs_nets::make_psurface;
  const double origin[3] = {0, 0, 5};
  PSURFACE* s = make_psurface('s', 1, 1, 2, 2, {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1}, {},
                              {}, 0, origin);
  const double uv[2] = {0.5, 0.5};
  double out[9];
  ASSERT_EQ(eval_psurface_points(s, 1, uv, out), 0);
  const double expected[9] = {0.5, 0.5, 5, 1, 0, 0, 0, 1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(out[i], expected[i]) << i;
  // A form letter the evaluators do not know.
  s->form = 'x';
  open_progress();
  EXPECT_EQ(eval_psurface_points(s, 1, uv, out), -1);
  EXPECT_EQ(eval_psurface_point(s, 1, uv, out), -1);
  EXPECT_EQ(progress_text(), "  Unsupported surface\n  Unsupported surface\n");
  free_psurface(&s);
  // Closed in u with knots 0..4: u = 9 is 1, u = -0.5 is 3.5.
  double w = 0;
  wrap_closed_param(9, 0, 4, &w);
  EXPECT_EQ(w, 1);
  wrap_closed_param(-0.5, 0, 4, &w);
  EXPECT_EQ(w, 3.5);
  wrap_closed_param(123, 1, 1 + 5e-5, &w);
  EXPECT_EQ(w, 1 + 2.5e-5);
  PSURFACE* b = nurbs_nets::bicubic_surface(6);
  b->uclosed = 1;
  const double range = b->uknots[b->ncols + 1] - b->uknots[0];
  const double pairs[4] = {0.3 + range, 1.0, 0.3, 1.0};
  double two[18];
  ASSERT_EQ(eval_psurface_points(b, 2, pairs, two), 0);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(two[i], two[9 + i], 1e-12);
  // An open direction beyond twice its range: the failure messages, and the
  // points before the failing pair stay written.
  b->uclosed = 0;
  const double bad[4] = {0.3, 1.0, 0.3 + 10 * range, 1.0};
  double got[18] = {};
  open_progress();
  EXPECT_EQ(eval_psurface_points(b, 2, bad, got), -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("  Failure to evaluate u basis values for u = "), std::string::npos) << text;
  EXPECT_NE(text.find("  u limits for surface are 0.000000, 1.500000\n"), std::string::npos) << text;
  EXPECT_NEAR(got[0], two[9], 1e-12);
  free_psurface(&b);
}

// Least-squares Bezier and B-spline fits, the parameter sweep and the
// span-by-span refit of a pcurve at a chosen degree.
#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/least_squares_fit.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
class LeastSquaresFitTest : public Gcv_test {};

std::vector<double> sample_bezier(const std::vector<double>& polygon, int dim,
                                  const std::vector<double>& params) {
  const int degree = static_cast<int>(polygon.size()) / dim - 1;
  std::vector<double> out, pd(2 * dim);
  for (double t : params) {
    de_casteljau(polygon.data(), degree, dim, t, pd.data());
    out.insert(out.end(), pd.begin(), pd.begin() + dim);
  }
  return out;
}

// The largest distance between the curves at `count` evenly spaced
// normalised parameters.
double largest_gap(PCURVE* a, PCURVE* b, int count) {
  double worst = 0;
  for (int i = 0; i <= count; ++i) {
    const double t = static_cast<double>(i) / count;
    double p[3], q[3];
    EXPECT_EQ(eval_pcurve(a, 1, &t, 1, p), 0);
    EXPECT_EQ(eval_pcurve(b, 1, &t, 1, q), 0);
    worst = std::max(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
  }
  return worst;
}
}  // namespace

TEST_F(LeastSquaresFitTest, BezierWithFixedEnds) {
  const std::vector<double> cubic = {0, 0, 1, 3, 4, 2, 6, -1};  // 2D
  const std::vector<double> t = {0, 0.1, 0.3, 0.45, 0.7, 0.85, 1};
  const std::vector<double> data = sample_bezier(cubic, 2, t);
  std::vector<double> fit(8);
  // The inner points fix P1 and P2 exactly.
  ASSERT_EQ(fit_bezier_fixed_ends(data.data(), 7, t.data(), 2, 4, fit.data()), 0);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(fit[i], cubic[i], 1e-10) << i;
  // A higher order reproduces the same curve.
  std::vector<double> sextic(14);
  ASSERT_EQ(fit_bezier_fixed_ends(data.data(), 7, t.data(), 2, 7, sextic.data()), 0);
  const std::vector<double> again = sample_bezier(sextic, 2, {0.2, 0.5, 0.9});
  const std::vector<double> want = sample_bezier(cubic, 2, {0.2, 0.5, 0.9});
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(again[i], want[i], 1e-8);
  // Order 2 is the two end points; fewer points than the order is refused.
  std::vector<double> line(4);
  ASSERT_EQ(fit_bezier_fixed_ends(data.data(), 7, t.data(), 2, 2, line.data()), 0);
  EXPECT_EQ(line[0], data[0]);
  EXPECT_EQ(line[3], data[13]);
  EXPECT_EQ(fit_bezier_fixed_ends(data.data(), 3, t.data(), 2, 4, fit.data()), -1);
  EXPECT_EQ(fit_bezier_fixed_ends(data.data(), 7, t.data(), 2, 1, fit.data()), -1);
}

TEST_F(LeastSquaresFitTest, BSplineOnGivenKnots) {
  // A cubic of 6 poles on stored knots 0 0 0 1 2 3 3 3 (8 = 6 + 3 - 1).
  const std::vector<double> knots = {0, 0, 0, 1, 2, 3, 3, 3};
  std::vector<double> poles4 = {0, 0, 0, 1, 1, 2, 0, 1, 2, -1, 0, 1,
                                3, 1, 1, 1, 4, 0, 2, 1, 5, 1, 0, 1};
  PCURVE* source = nurbs_nets::make_pcurve('n', 3, poles4, knots);
  std::vector<double> t, data;
  for (int i = 0; i <= 30; ++i) t.push_back(3.0 * i / 30);
  data.resize(3 * t.size());
  ASSERT_EQ(eval_pcurve(source, static_cast<int>(t.size()), t.data(), 0, data.data()), 0);
  std::vector<double> poles(18);
  ASSERT_EQ(fit_bspline_least_squares(static_cast<int>(t.size()), data.data(), t.data(), 3, 3, 8,
                                      knots.data(), 6, poles.data()),
            0);
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(poles[3 * i + k], poles4[4 * i + k], 1e-9);
  // A span without inner data leaves a pole unweighed: refused.
  const std::vector<double> sparse_t = {0, 0.5, 2.9, 3};
  std::vector<double> sparse(12);
  ASSERT_EQ(eval_pcurve(source, 4, sparse_t.data(), 0, sparse.data()), 0);
  EXPECT_EQ(fit_bspline_least_squares(4, sparse.data(), sparse_t.data(), 3, 3, 8, knots.data(), 6,
                                      poles.data()),
            -1);
  // Knots that do not fit the pole count are refused.
  EXPECT_EQ(fit_bspline_least_squares(static_cast<int>(t.size()), data.data(), t.data(), 3, 3, 7,
                                      knots.data(), 6, poles.data()),
            -1);
  free_pcurve(&source);
}

TEST_F(LeastSquaresFitTest, ParameterSweep) {
  // Points of the line x = t on the polygon (0)..(1), given skewed parameters.
  const std::vector<double> line = {0, 1};
  const std::vector<double> data = {0, 0.2, 0.4, 0.6, 1};
  std::vector<double> params = {0, 0.3, 0.35, 0.5, 1};
  double step = 0, worst = 0;
  refine_fit_params(line.data(), 2, 5, data.data(), 1, params.data(), &step, &worst);
  EXPECT_EQ(params[0], 0);
  EXPECT_EQ(params[4], 1);
  // 0.3 wants to go to 0.2 (passes nothing); 0.35 to 0.4 stays below 0.5;
  // 0.5 to 0.6 stays below 1.
  EXPECT_NEAR(params[1], 0.2, 1e-15);
  EXPECT_NEAR(params[2], 0.4, 1e-15);
  EXPECT_NEAR(params[3], 0.6, 1e-15);
  EXPECT_NEAR(step, 0.1, 1e-15);
  EXPECT_NEAR(worst, 0.01, 1e-15);  // measured before the steps
  // A step that would pass a neighbour is not taken.
  std::vector<double> crowded = {0, 0.1, 0.15, 0.5, 1};
  const std::vector<double> far = {0, 0.3, 0.16, 0.6, 1};
  refine_fit_params(line.data(), 2, 5, far.data(), 1, crowded.data(), &step, &worst);
  EXPECT_EQ(crowded[1], 0.1);
  EXPECT_EQ(crowded[0], 0);
  EXPECT_EQ(crowded[4], 1);
  // Only negative steps: the largest reads 0.
  std::vector<double> ahead = {0, 0.3, 0.5, 0.8, 1};
  refine_fit_params(line.data(), 2, 5, data.data(), 1, ahead.data(), &step, &worst);
  EXPECT_EQ(step, 0);
  EXPECT_NEAR(ahead[1], 0.2, 1e-15);
}

TEST_F(LeastSquaresFitTest, RefitBySpansLayout) {
  // One span of a cubic to degree 3: 4 poles, knots k0 k0 k0 k1 k1 k1.
  PCURVE* one = nurbs_nets::make_pcurve('n', 3, {0, 0, 0, 1, 1, 2, 0, 1, 2, 2, 1, 1, 3, 0, 0, 1},
                                        {2, 2, 2, 5, 5, 5});
  PCURVE* out = nullptr;
  ASSERT_EQ(refit_pcurve_by_spans(one, 3, &out), 0);
  EXPECT_EQ(out->npoints, 4);
  EXPECT_EQ(out->degree, 3);
  EXPECT_EQ(out->form, 'n');
  EXPECT_EQ(out->trim_flag, 0);
  const double want[6] = {2, 2, 2, 5, 5, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out->knots[i], want[i]);
  EXPECT_EQ(out->extents[0], 2);
  EXPECT_EQ(out->extents[1], 5);
  EXPECT_EQ(out->poles[0][0], 0);  // relative to the first sample
  EXPECT_LE(largest_gap(one, out, 40), 1e-12);
  free_pcurve(&out);
  free_pcurve(&one);

  // Two spans: 6 poles, the middle knot twice.
  PCURVE* two = nurbs_nets::make_pcurve(
      'n', 3, {0, 0, 0, 1, 1, 2, 0, 1, 2, 2, 1, 1, 3, 0, 0, 1, 4, -1, 1, 1}, {0, 0, 0, 1, 2, 2, 2});
  ASSERT_EQ(refit_pcurve_by_spans(two, 3, &out), 0);
  EXPECT_EQ(out->npoints, 6);
  const double want2[8] = {0, 0, 0, 1, 1, 2, 2, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out->knots[i], want2[i]);
  EXPECT_LE(largest_gap(two, out, 40), 1e-12);
  free_pcurve(&out);
  // Degrees below 3 have no end tangents of their own to hold.
  EXPECT_EQ(refit_pcurve_by_spans(two, 2, &out), -1);
  free_pcurve(&two);
}

TEST_F(LeastSquaresFitTest, RationalCurvesAtAFixedDegree) {
  PCURVE* rational = nurbs_nets::rational_quintic();
  const double size = nurbs_nets::net_size(rational);
  // A fixed degree promises no tolerance: the gap shrinks as it rises.
  std::vector<double> gaps;
  for (int degree : {5, 7, 9}) {
    PCURVE* out = nullptr;
    ASSERT_EQ(refit_pcurve_by_spans(rational, degree, &out), 0) << degree;
    EXPECT_EQ(out->degree, degree);
    EXPECT_EQ(out->rational, 0);
    EXPECT_EQ(out->npoints, (degree - 1) * 6 + 2);  // six spans
    gaps.push_back(largest_gap(rational, out, 300));
    free_pcurve(&out);
  }
  EXPECT_LT(gaps[1], gaps[0] / 3);
  EXPECT_LT(gaps[2], gaps[1] / 3);
  EXPECT_LE(gaps[2], 1e-4 * size);
  // Through the generator: a rational pcurve that is no arc comes back at
  // the requested degree.
  GENERATOR* gen = create_generator(GENERATOR_MODE_COPY, GCO_PCURVE,
                                    reinterpret_cast<void**>(&rational));
  PCURVE* poly = nullptr;
  ASSERT_EQ(generator_to_polynomial_pcurve(gen, 9, &poly), 0);
  EXPECT_EQ(poly->degree, 9);
  EXPECT_EQ(poly->rational, 0);
  EXPECT_LE(largest_gap(static_cast<PCURVE*>(gen->gen_entity), poly, 300), 1e-4 * size);
  free_pcurve(&poly);
  free_generator(&gen);
  free_pcurve(&rational);
}

TEST_F(LeastSquaresFitTest, InterpolationWithAndWithoutEndDerivatives) {
  // A quintic sampled at eight parameters, its end derivatives given:
  // both fits give the quintic back; with the derivatives held, a wrong
  // derivative moves the second pole by it divided by five.
  const std::vector<double> quintic = {0, 0, 1, 2, 2, 3, 3, 1, 4, -1, 5, 0};  // 2D
  const std::vector<double> t = {0, 0.1, 0.25, 0.4, 0.55, 0.7, 0.9, 1};
  const std::vector<double> data = sample_bezier(quintic, 2, t);
  double ends[4] = {};
  de_casteljau(quintic.data(), 5, 2, 0.0, ends);
  const double d0[2] = {ends[2], ends[3]};
  de_casteljau(quintic.data(), 5, 2, 1.0, ends);
  const double d1[2] = {ends[2], ends[3]};
  std::vector<double> held(12), free_ends(12);
  ASSERT_EQ(interpolate_bspline_points(data.data(), 8, t.data(), d0, d1, 2, 6, held.data()), 0);
  ASSERT_EQ(interpolate_bspline_with_derivs(data.data(), 8, t.data(), 2, 6, free_ends.data()), 0);
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(held[static_cast<std::size_t>(i)], quintic[static_cast<std::size_t>(i)], 1e-9) << i;
    EXPECT_NEAR(free_ends[static_cast<std::size_t>(i)], quintic[static_cast<std::size_t>(i)], 1e-9) << i;
  }
  const double wrong[2] = {d0[0] + 5, d0[1]};
  ASSERT_EQ(interpolate_bspline_points(data.data(), 8, t.data(), wrong, d1, 2, 6, held.data()), 0);
  EXPECT_NEAR(held[2], quintic[2] + 1, 1e-9);
  // Fewer than four poles cannot hold both ends and their derivatives.
  EXPECT_EQ(interpolate_bspline_points(data.data(), 8, t.data(), d0, d1, 2, 3, held.data()), -1);
}

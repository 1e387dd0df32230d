// Curves of the NX Open layer: what the creators keep, what the
// evaluators give against the curves' implicit equations and end poles,
// and the statuses of the checks.
#include <cmath>
#include <functional>
#include <vector>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// A matrix turned about a slanted axis, so that plane coordinates matter.
void slanted(double m[9]) {
  // Both rows have length 1 and their product is -0.288 + 0.288 = 0, so the axes are already
  // orthonormal; the third row comes out as x cross y = (0.64, -0.48, 0.6). The result goes out
  // through m because a fatal assertion needs a function that returns void.
  const double x[3] = {0.6, 0.8, 0}, y[3] = {-0.48, 0.36, 0.8};
  ASSERT_EQ(UF_MTX3_initialize(x, y, m), 0);
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Plane coordinates of p about centre c in the matrix turned by angle.
void plane_coordinates(const double m[9], const double c[3], double angle, const double p[3], double out[3]) {
  // The rows of m are the plane's x axis, y axis and normal, starting at m, m + 3 and m + 6.
  // Dotting the offset from the centre with each row turns part coordinates into plane
  // coordinates.
  const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  const double x = dot(d, m), y = dot(d, m + 3);
  // This turns the coordinates back by the angle, so a point lying along the turned x axis gets
  // out[1] = 0. The implicit equations can then be written for an unturned curve.
  out[0] = std::cos(angle) * x + std::sin(angle) * y;
  out[1] = -std::sin(angle) * x + std::cos(angle) * y;
  out[2] = dot(d, m + 6);
}

// One curve with the equation its points must satisfy. For an arc k1 is the radius, and k2 and
// rotation are not handed to the creator. For a conic all five numbers go into the structure.
struct Conic_case {
  const char* name;
  int subtype;  // 0: an arc
  double start, end, k1, k2, rotation;
  // The implicit equation in plane coordinates (0 on the curve).
  std::function<double(double x, double y)> implicit;
};

class Nx_conics : public Nx_test, public ::testing::WithParamInterface<Conic_case> {};

// Creates the curve in the slanted matrix, reads its data back, then samples the evaluator at 41
// parameters. Each point is taken back to plane coordinates and put into the case's equation, so
// the expected result does not depend on how the evaluator parametrizes the curve.
TEST_P(Nx_conics, PointsLieOnTheImplicitCurveAndDerivativesMatchDifferences) {
  const Conic_case& k = GetParam();
  double m[9];
  slanted(m);
  tag_t matrix, curve;
  ASSERT_EQ(UF_CSYS_create_matrix(m, &matrix), 0);
  const double centre[3] = {1, -2, 3};
  if (k.subtype == 0) {
    UF_CURVE_arc_t arc = {matrix, k.start, k.end, {centre[0], centre[1], centre[2]}, k.k1};
    ASSERT_EQ(UF_CURVE_create_arc(&arc, &curve), 0);
    UF_CURVE_arc_t back;
    ASSERT_EQ(UF_CURVE_ask_arc_data(curve, &back), 0);
    EXPECT_EQ(back.matrix_tag, matrix);
    // The comparison is exact: the angles must come back as passed, not reduced by a whole turn.
    // The first arc ends at 5 + pi, about 8.14, which is past 2 pi.
    EXPECT_EQ(back.start_angle, k.start);
    EXPECT_EQ(back.end_angle, k.end);
    EXPECT_EQ(back.radius, k.k1);
  } else {
    UF_CURVE_conic_t conic = {k.subtype, matrix, {centre[0], centre[1], centre[2]}, k.rotation, k.start, k.end, k.k1, k.k2};
    ASSERT_EQ(UF_CURVE_create_conic(&conic, &curve), 0);
    UF_CURVE_conic_t back;
    ASSERT_EQ(UF_CURVE_ask_conic_data(curve, &back), 0);
    EXPECT_EQ(back.conic_type, k.subtype);
    EXPECT_EQ(back.rotation_angle, k.rotation);
    EXPECT_EQ(back.start_param, k.start);
    EXPECT_EQ(back.k1, k.k1);
  }
  UF_EVAL_p_t e;
  ASSERT_EQ(UF_EVAL_initialize(curve, &e), 0);
  double limits[2];
  ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
  // The evaluator runs over the creator's own parameter range, again compared exactly, and the
  // sampling below relies on that.
  EXPECT_EQ(limits[0], k.start);
  EXPECT_EQ(limits[1], k.end);
  for (int i = 0; i <= 40; ++i) {
    const double t = k.start + (k.end - k.start) * i / 40;
    // Two derivatives were asked for, so d needs room for two vectors of three. The loop below
    // compares d[0] to d[2], the first derivative.
    double p[3], d[6], q[3];
    ASSERT_EQ(UF_EVAL_evaluate(e, 2, t, p, d), 0);
    plane_coordinates(m, centre, k.rotation, p, q);
    EXPECT_NEAR(k.implicit(q[0], q[1]), 0, 1e-12) << "t " << t;
    // The third coordinate is the distance from the plane through the centre, which the implicit
    // equation in x and y would not notice.
    EXPECT_NEAR(q[2], 0, 1e-12);
    const double h = 1e-6;
    double a[3], b[3];
    // A central difference needs a point on both sides of t. At i = 0 and i = 40 one of them would
    // fall outside the limits, so the ends get no derivative check.
    if (t - h >= k.start && t + h <= k.end) {
      ASSERT_EQ(UF_EVAL_evaluate(e, 0, t - h, a, nullptr), 0);
      ASSERT_EQ(UF_EVAL_evaluate(e, 0, t + h, b, nullptr), 0);
      // The error of the difference is of the order of h squared plus rounding divided by h, far
      // larger than the 1e-12 used for points. The factor 1 + |d| makes the tolerance relative for
      // long derivatives and keeps it above zero for components that vanish.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(d[c], (b[c] - a[c]) / (2 * h), 1e-6 * (1 + std::fabs(d[c])));
    }
  }
  EXPECT_EQ(UF_EVAL_free(e), 0);
}

const double pi = M_PI;
// The equations are scaled so that one tolerance fits every size: for the circle of radius 0.001,
// dividing by 1e-6 makes an error of 1e-18 in x^2 + y^2 count as 1e-12. The arc and the ellipse
// both run across 2 pi, and the hyperbola's range is wholly negative, about -2.28 to -1.28. The
// names become parts of test names, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Creators, Nx_conics,
    ::testing::Values(
        Conic_case{"arc_across_two_pi", 0, 5.0, 5.0 + pi, 2.5, 0, 0,
                   [](double x, double y) { return (x * x + y * y) / (2.5 * 2.5) - 1; }},
        Conic_case{"full_circle", 0, 0, 2 * pi, 0.001, 0, 0,
                   [](double x, double y) { return (x * x + y * y) / 1e-6 - 1; }},
        Conic_case{"ellipse_turned", UF_conic_ellipse_subtype, 3 * pi / 2, 5 * pi / 2, 4, 1.5, 0.3,
                   [](double x, double y) { return x * x / 16 + y * y / 2.25 - 1; }},
        Conic_case{"parabola", UF_conic_parabola_subtype, -3, 2, 0.75, 0, -0.2,
                   [](double x, double y) { return (y * y - 4 * 0.75 * x) / 9; }},
        Conic_case{"hyperbola", UF_conic_hyperbola_subtype, 4.0 - 2 * pi, 5.0 - 2 * pi, 2, 3, 1.0,
                   [](double x, double y) { return x * x / 4 - y * y / 9 - 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The pole count is not stored but follows from poles, four numbers to a pole, and knots must hold
// pole count + order values. The polyline has 12 / 4 = 3 poles and order 2, hence 5 knots.
struct Spline_case {
  const char* name;
  int order;
  std::vector<double> knots, poles;  // poles weighted (w x, w y, w z, w)
  // The implicit equation of the curve (0 on it), or null.
  std::function<double(const double p[3])> implicit;
};

class Nx_splines : public Nx_test, public ::testing::WithParamInterface<Spline_case> {};

// Each case repeats its first and last knot as many times as its order, which makes the curve
// start and end exactly on its end poles. That gives an expected value even for the cases without
// an equation.
TEST_P(Nx_splines, ClampedEndsAreTheEndPolesAndPointsLieOnTheCurve) {
  const Spline_case& k = GetParam();
  const int n = static_cast<int>(k.poles.size() / 4);
  tag_t spline;
  // Both start at -1 so that the checks for 0 show that the creator wrote them.
  int kf = -1, pf = -1;
  ASSERT_EQ(UF_MODL_create_spline(n, k.order, k.knots.data(), k.poles.data(), &spline, &kf, &pf), 0);
  EXPECT_EQ(kf, 0);
  EXPECT_EQ(pf, 0);
  UF_EVAL_p_t e;
  ASSERT_EQ(UF_EVAL_initialize(spline, &e), 0);
  double limits[2], p[3];
  ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
  ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[0], p, nullptr), 0);
  // The poles are stored multiplied by their weight, so the point is found by dividing by the
  // fourth number.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], k.poles[c] / k.poles[3], 1e-12);
  ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[1], p, nullptr), 0);
  // With n = 3 the last pole's coordinates sit at 8 to 10 and its weight at 4 * 3 - 1 = 11.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], k.poles[4 * (n - 1) + c] / k.poles[4 * n - 1], 1e-12);
  // A std::function made from nullptr tests false, so the cases without an equation skip the
  // sampling; calling it empty would throw.
  if (k.implicit)
    for (int i = 0; i <= 30; ++i) {
      ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[0] + (limits[1] - limits[0]) * i / 30, p, nullptr), 0);
      EXPECT_NEAR(k.implicit(p), 0, 1e-12);
    }
  // What was passed is what is kept.
  int rn, ro;
  // The call hands back two arrays that the caller owns, so each is released with UF_free after
  // the comparison.
  double *rk, *rp, range[2];
  ASSERT_EQ(UF_MODL_ask_spline(spline, &rn, &ro, &rk, &rp, range), 0);
  EXPECT_EQ(rn, n);
  EXPECT_EQ(ro, k.order);
  // The lengths come from the returned count and order, and the values are compared exactly. The
  // poles must come back still weighted, not divided out.
  EXPECT_EQ(std::vector<double>(rk, rk + n + k.order), k.knots);
  EXPECT_EQ(std::vector<double>(rp, rp + 4 * n), k.poles);
  EXPECT_EQ(UF_free(rk), 0);
  EXPECT_EQ(UF_free(rp), 0);
  EXPECT_EQ(UF_EVAL_free(e), 0);
}

// The weight of the middle pole is the cosine of 45 degrees, half the quarter turn. At t = 0.5 the
// x of the curve is (0.25 + 0.5 w) / (0.5 + 0.5 w) = 0.6036 / 0.8536 = 0.7071, which is on the
// unit circle.
const double w = std::sqrt(0.5);
INSTANTIATE_TEST_SUITE_P(
    Creators, Nx_splines,
    ::testing::Values(
        // Order 2: a polyline, its inner knot at its middle pole.
        Spline_case{"order2_polyline", 2, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1}, nullptr},
        // A quarter circle as a rational quadratic: x^2 + y^2 = 1.
        Spline_case{"rational_quarter_circle", 3, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1},
                    [](const double p[3]) { return p[0] * p[0] + p[1] * p[1] - 1 + std::fabs(p[2]); }},
        // A cubic on the parabola y = x^2 (a polynomial curve of degree 2
        // raised to 3): Bezier poles (0,0) (1/3,0) (2/3,1/3) (1,1).
        Spline_case{"order4_parabola", 4, {0, 0, 0, 0, 1, 1, 1, 1},
                    {0, 0, 0, 1, 1.0 / 3, 0, 0, 1, 2.0 / 3, 1.0 / 3, 0, 1, 1, 1, 0, 1},
                    [](const double p[3]) { return p[1] - p[0] * p[0]; }},
        Spline_case{"order4_two_spans_weighted", 4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                    {0, 0, 0, 1, 2, 2, 0, 2, 3, -1, 0, 1, 8, 0.5, 0.25, 2, 5, 5, 5, 1}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Trims a cubic at a point taken from the curve itself, so the parameter of the new end is known
// beforehand. At 0.7 the point is (2.884, 1.26, 0).
TEST_F(Nx_test, ATrimmedSplineEndsAtTheBoundingPoint) {
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double poles[16] = {0, 0, 0, 1, 1, 2, 0, 1, 3, 2, 0, 1, 4, 0, 0, 1};
  tag_t spline, bound;
  int kf, pf;
  ASSERT_EQ(UF_MODL_create_spline(4, 4, knots, poles, &spline, &kf, &pf), 0);
  UF_EVAL_p_t e;
  ASSERT_EQ(UF_EVAL_initialize(spline, &e), 0);
  double at[3];
  ASSERT_EQ(UF_EVAL_evaluate(e, 0, 0.7, at, nullptr), 0);
  // This evaluator belongs to the untrimmed curve. It is freed before the edit and a new one is
  // made afterwards, so the limits read below are those of the trimmed spline.
  ASSERT_EQ(UF_EVAL_free(e), 0);
  ASSERT_EQ(UF_CURVE_create_point(at, &bound), 0);
  // This is the last pole, the end to be cut back. The start therefore stays at 0 while the upper
  // limit drops to 0.7; the parameters are not stretched to run to 1 again.
  const double end[3] = {4, 0, 0};
  ASSERT_EQ(UF_CURVE_edit_trim_curve(spline, bound, end, at, 0), 0);
  ASSERT_EQ(UF_EVAL_initialize(spline, &e), 0);
  double limits[2], p[3];
  ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
  EXPECT_EQ(limits[0], 0);
  EXPECT_NEAR(limits[1], 0.7, 1e-12);
  ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[1], p, nullptr), 0);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], at[c], 1e-12);
  // The closest point of a point off the curve lies where the distance is
  // normal to the curve.
  const double off[3] = {1.5, 3, 1};
  double t, closest[3], d[3];
  ASSERT_EQ(UF_EVAL_evaluate_closest_point(e, off, &t, closest), 0);
  ASSERT_EQ(UF_EVAL_evaluate(e, 1, t, p, d), 0);
  const double r[3] = {off[0] - p[0], off[1] - p[1], off[2] - p[2]};
  // Dividing by the length of d leaves the part of r along the tangent as a plain distance. It
  // vanishes because the closest point lies inside the range, near t = 0.44; at an end of the
  // curve it need not.
  EXPECT_NEAR(dot(r, d) / std::sqrt(dot(d, d)), 0, 1e-9);
  EXPECT_EQ(UF_EVAL_free(e), 0);
  EXPECT_NE(UF_EVAL_free(e), 0) << "an evaluator freed twice";
}

// A call that must fail. It receives a valid matrix for the curves that need one and returns the
// status of the creator under test.
struct Refusal {
  const char* name;
  std::function<int(tag_t matrix)> call;
  int status;
};

class Nx_refusals : public Nx_test, public ::testing::WithParamInterface<Refusal> {};

// The matrix is made before the first count, so it appears in both counts, and an object left
// behind by the refused call would show as a difference.
TEST_P(Nx_refusals, TheCheckGivesItsStatusAndMakesNothing) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix;
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  auto count = [this] {
    int n = 0;
    // The cycle starts from NULL_TAG and gives NULL_TAG again after the last object, so o must be
    // reset for each count.
    tag_t o = NULL_TAG;
    while (UF_OBJ_cycle_all(part, &o) == 0 && o != NULL_TAG) ++n;
    return n;
  };
  const int before = count();
  EXPECT_EQ(GetParam().call(matrix), GetParam().status);
  EXPECT_EQ(count(), before);
}

// The vectors' lengths are not passed on, so the caller must supply n + order knots and 4 n pole
// numbers: 4 and 8 for n = 2 and order 2. The created tag is dropped because the callers want just
// the status.
int spline_of(int n, int order, std::vector<double> knots, std::vector<double> poles) {
  tag_t t;
  int kf, pf;
  return UF_MODL_create_spline(n, order, knots.data(), poles.data(), &t, &kf, &pf);
}

// Each input breaks one rule and is otherwise plausible. Among the splines, three equal knots are
// too many for order 2, and the weighted poles (1, 1, 1, 1) and (2, 2, 2, 2) look different but
// both divide out to the point (1, 1, 1).
INSTANTIATE_TEST_SUITE_P(
    Checks, Nx_refusals,
    ::testing::Values(
        Refusal{"matrix_not_orthonormal",
                [](tag_t) {
                  // The second row has a product of 0.1 with the first, so the axes are not square
                  // to each other.
                  const double m[9] = {1, 0, 0, 0.1, 1, 0, 0, 0, 1};
                  tag_t t;
                  return UF_CSYS_create_matrix(m, &t);
                },
                UF_ERR_NOT_ORTHONORMAL},
        Refusal{"matrix_left_handed",
                [](tag_t) {
                  // The rows are unit and square to each other, but the third is the opposite of x
                  // cross y, so a check of lengths and angles alone would pass it.
                  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
                  tag_t t;
                  return UF_CSYS_create_matrix(m, &t);
                },
                UF_ERR_NOT_ORTHONORMAL},
        Refusal{"arc_radius_zero",
                [](tag_t m) {
                  UF_CURVE_arc_t a = {m, 0, 1, {0, 0, 0}, 0};
                  tag_t t;
                  return UF_CURVE_create_arc(&a, &t);
                },
                UF_ERR_RADIUS},
        Refusal{"arc_sweep_over_two_pi",
                [](tag_t m) {
                  // The sweep of 7 is just above 2 pi, about 6.283.
                  UF_CURVE_arc_t a = {m, 0, 7, {0, 0, 0}, 1};
                  tag_t t;
                  return UF_CURVE_create_arc(&a, &t);
                },
                UF_ERR_BAD_VALUE},
        Refusal{"arc_on_a_point_not_a_matrix",
                [](tag_t) {
                  const double p[3] = {0, 0, 0};
                  tag_t pt, t;
                  UF_CURVE_create_point(p, &pt);
                  // Deleting the point leaves a tag that names no living object, and also keeps
                  // the object count as it was before the call.
                  UF_OBJ_delete_object(pt);
                  UF_CURVE_arc_t a = {pt, 0, 1, {0, 0, 0}, 1};
                  return UF_CURVE_create_arc(&a, &t);
                },
                UF_ERR_BAD_TAG},
        Refusal{"arc_zero_sweep",
                [](tag_t m) {
                  UF_CURVE_arc_t a = {m, 1, 1, {0, 0, 0}, 1};
                  tag_t t;
                  return UF_CURVE_create_arc(&a, &t);
                },
                UF_ERR_DEGENERATE},
        Refusal{"line_of_no_length",
                [](tag_t) {
                  UF_CURVE_line_t l = {{1, 2, 3}, {1, 2, 3}};
                  tag_t t;
                  return UF_CURVE_create_line(&l, &t);
                },
                UF_ERR_DEGENERATE},
        Refusal{"conic_subtype_5",
                [](tag_t m) {
                  UF_CURVE_conic_t c = {5, m, {0, 0, 0}, 0, 0, 1, 1, 1};
                  tag_t t;
                  return UF_CURVE_create_conic(&c, &t);
                },
                UF_ERR_CONIC_SUBTYPE},
        Refusal{"ellipse_minor_axis_negative",
                [](tag_t m) {
                  UF_CURVE_conic_t c = {UF_conic_ellipse_subtype, m, {0, 0, 0}, 0, 0, 1, 2, -1};
                  tag_t t;
                  return UF_CURVE_create_conic(&c, &t);
                },
                UF_ERR_RADIUS},
        Refusal{"hyperbola_parameter_past_50",
                [](tag_t m) {
                  UF_CURVE_conic_t c = {UF_conic_hyperbola_subtype, m, {0, 0, 0}, 0, -1, 51, 2, 1};
                  tag_t t;
                  return UF_CURVE_create_conic(&c, &t);
                },
                UF_ERR_BAD_VALUE},
        Refusal{"knots_falling",
                [](tag_t) { return spline_of(2, 2, {0, 0, 1, 0.5}, {0, 0, 0, 1, 1, 0, 0, 1}); }, UF_ERR_KNOTS},
        Refusal{"knots_too_many_at_one_value",
                [](tag_t) { return spline_of(3, 2, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1}); },
                UF_ERR_KNOTS},
        Refusal{"weight_zero",
                [](tag_t) { return spline_of(2, 2, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 0, 0, 0}); }, UF_ERR_WEIGHT},
        Refusal{"order_above_poles",
                [](tag_t) { return spline_of(2, 3, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1, 0, 0, 1}); }, UF_ERR_BAD_VALUE},
        Refusal{"spline_all_poles_at_one_point",
                [](tag_t) { return spline_of(2, 2, {0, 0, 1, 1}, {1, 1, 1, 1, 2, 2, 2, 2}); }, UF_ERR_DEGENERATE},
        Refusal{"plane_normal_zero",
                [](tag_t) {
                  const double o[3] = {0, 0, 0}, n[3] = {0, 0, 0};
                  tag_t t;
                  return UF_MODL_create_plane(o, n, &t);
                },
                UF_ERR_BAD_VALUE},
        Refusal{"plane_of_three_points_on_a_line",
                [](tag_t) {
                  // The differences (1, 1, 1) and (2, 2, 2) are parallel, so their cross product
                  // gives no normal.
                  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1}, c[3] = {2, 2, 2};
                  tag_t t;
                  return uf5374(a, b, c, &t);
                },
                UF_ERR_BAD_VALUE},
        Refusal{"point_not_finite",
                [](tag_t) {
                  const double p[3] = {0, NAN, 0};
                  tag_t t;
                  return UF_CURVE_create_point(p, &t);
                },
                UF_ERR_BAD_VALUE}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes one point and one arc through a shift, a turn and a scale. The same matrix array is
// refilled for each step, so every transformation has to be applied before the next is built.
TEST_F(Nx_test, TransformationsMoveAndCopyGeometry) {
  double m[12];
  const double shift[3] = {1, 2, 3};
  ASSERT_EQ(uf5943(shift, m), 0);
  const double p[3] = {1, 0, 0};
  tag_t point, copy;
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  // The 2 after the object count asks for a copy, which gets a tag of its own; the turn below
  // passes 1 there and gets the same tag back.
  ASSERT_EQ(uf5947(m, &point, 1, 2, 0, 2, &copy), 0);
  ASSERT_NE(copy, point);
  double q[3];
  ASSERT_EQ(UF_CURVE_ask_point_data(copy, q), 0);
  // The shift (1, 2, 3) takes (1, 0, 0) to (2, 2, 3).
  EXPECT_EQ(q[0], 2);
  EXPECT_EQ(q[2], 3);
  ASSERT_EQ(UF_CURVE_ask_point_data(point, q), 0);
  EXPECT_EQ(q[0], 1) << "a copy leaves the original";
  // A rotation of 90 degrees about Z moves the arc's centre and keeps it a circle.
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  ASSERT_EQ(uf5945(origin, z, 90, m), 0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix, arc, moved;
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  UF_CURVE_arc_t a = {matrix, 0, 1, {1, 0, 0}, 2};
  ASSERT_EQ(UF_CURVE_create_arc(&a, &arc), 0);
  // The 5 is the target layer, read back from the display properties below.
  ASSERT_EQ(uf5947(m, &arc, 1, 1, 5, 2, &moved), 0);
  EXPECT_EQ(moved, arc);
  UF_CURVE_arc_t b;
  ASSERT_EQ(UF_CURVE_ask_arc_data(arc, &b), 0);
  // The centre (1, 0, 0) goes to (0, 1, 0). The cosine of 90 degrees is not exactly zero in
  // floating point, hence a tolerance here, while the radius must stay exactly 2.
  EXPECT_NEAR(b.arc_center[0], 0, 1e-15);
  EXPECT_NEAR(b.arc_center[1], 1, 1e-15);
  EXPECT_EQ(b.radius, 2);
  UF_OBJ_disp_props_t d;
  ASSERT_EQ(UF_OBJ_ask_display_properties(arc, &d), 0);
  EXPECT_EQ(d.layer, 5);
  // A scale by axis is refused for an arc and moves nothing.
  const double f[3] = {2, 1, 1};
  ASSERT_EQ(uf5944(2, f, origin, m), 0);
  // The point comes first on purpose for the check: it could be scaled by itself, and its x would
  // become 2. Finding it still at 1 shows that the refusal of the arc holds for the whole list.
  const tag_t both[2] = {point, arc};
  tag_t out[2];
  EXPECT_EQ(uf5947(m, both, 2, 1, 0, 2, out), UF_ERR_NOT_SUPPORTED);
  ASSERT_EQ(UF_CURVE_ask_point_data(point, q), 0);
  EXPECT_EQ(q[0], 1);
}

}  // namespace

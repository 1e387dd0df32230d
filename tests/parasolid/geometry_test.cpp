// Kernel geometry against independent evaluation: B-curves and B-surfaces
// beside the project's NURBS evaluators, conics and analytic surfaces by
// their implicit equations, parameters of points back to the parameters
// they came from, and the refusals of bad arguments.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/nurbs_eval.h"
#include "tests/parasolid/kernel_fixture.h"

namespace {

using kt::Vec;

constexpr double pi = 3.14159265358979323846;

// The project's basis functions at t of a full knot vector (its stored form
// drops the first and last knot): the first pole weighed and the values.
std::vector<double> basis_at(int order, const std::vector<double>& knots, double t, int* first) {
  // Exactly one knot must go at each end, or first would no longer index the kernel's poles. Order
  // 3 with knots {0, 0, 0, 1, 1, 1} is stored as {0, 0, 1, 1}, degree 2. The table has one value
  // for each of the order poles that weigh at t, starting at pole first.
  const std::vector<double> stored(knots.begin() + 1, knots.end() - 1);
  std::vector<double> table(order);
  EXPECT_EQ(bspline_basis_values(static_cast<int>(stored.size()), order - 1, stored.data(), t, 0, table.data(), first),
            0);
  return table;
}

// The project's NURBS curve evaluator on a kernel control net.
Vec reference_curve_point(int dimension, int order, const std::vector<double>& poles, const std::vector<double>& knots,
                          double t) {
  // The kernel packs dimension numbers per pole, while the evaluator wants points and weights
  // apart. A plain net gets weights of 1. The coordinates are passed as they stand, not multiplied
  // by their weight, which is the same reading of the net as in reference_surface_point.
  const std::size_t n = poles.size() / dimension;
  std::vector<double> xyz, weights;
  for (std::size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) xyz.push_back(poles[i * dimension + c]);
    weights.push_back(dimension == 4 ? poles[i * dimension + 3] : 1.0);
  }
  int first = 0;
  const std::vector<double> table = basis_at(order, knots, t, &first);
  double out[3];
  EXPECT_EQ(eval_nurbs_derivatives(xyz.data(), weights.data(), order - 1, dimension == 4, 3, 0, table.data(), first,
                                   nullptr, out),
            0);
  return {out[0], out[1], out[2]};
}

// The tensor product of the project's basis functions on a kernel net.
Vec reference_surface_point(int dimension, int order_u, int order_v, int n_u, const std::vector<double>& poles,
                            const std::vector<double>& u_knots, const std::vector<double>& v_knots, double u,
                            double v) {
  int first_u = 0, first_v = 0;
  const std::vector<double> bu = basis_at(order_u, u_knots, u, &first_u);
  const std::vector<double> bv = basis_at(order_v, v_knots, v, &first_v);
  double sum[3] = {0, 0, 0}, weight = 0;
  for (int j = 0; j < order_v; ++j)
    for (int i = 0; i < order_u; ++i) {
      // The net runs fastest along u, so pole (i, j) starts at (j * n_u + i) * dimension: with n_u
      // = 6 and dimension 3, pole (1, 2) starts at 39. Swapping the two directions would still
      // read inside a square net and give wrong points without a crash.
      const double* p = poles.data() + ((first_v + j) * n_u + first_u + i) * dimension;
      // The weight is multiplied in here and divided out at the end. For dimension 3 the divisor
      // is just the sum of the basis values, 1 up to rounding.
      const double w = (dimension == 4 ? p[3] : 1.0) * bu[i] * bv[j];
      for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
      weight += w;
    }
  return {sum[0] / weight, sum[1] / weight, sum[2] / weight};
}

// A wavy control net inside the box (0.4 m across) with weights, when
// rational, between 0.5 and 2.
std::vector<double> net(int count, int dimension, double seed) {
  // Depends on its arguments alone, so a failing case repeats exactly. The third coordinate also
  // climbs by 0.05 a pole; the 24 poles of the largest net used here stay below 0.2 + 0.05 * 23 =
  // 1.35, far inside the kernel's box. The weights keep clear of zero, which the kernel refuses.
  std::vector<double> poles;
  for (int i = 0; i < count; ++i) {
    poles.push_back(0.4 * std::sin(1.3 * i + seed));
    poles.push_back(0.3 * std::cos(0.7 * i * seed + 1));
    poles.push_back(0.2 * std::sin(2.1 * i - seed) + 0.05 * i);
    if (dimension == 4) poles.push_back(1.25 + 0.75 * std::sin(3.7 * i + seed));
  }
  return poles;
}

// Both ends are included: samples(0, 2, 5) gives 0, 0.5, 1, 1.5, 2. count must be at least 2,
// because the step divides by count - 1.
std::vector<double> samples(double a, double b, int count) {
  std::vector<double> t;
  for (int k = 0; k < count; ++k) t.push_back(a + (b - a) * k / (count - 1));
  return t;
}

TEST_F(KernelTest, BCurvesAgreeWithTheProjectsEvaluator) {
  const struct {
    const char* what;
    int dimension;
    int order;
    std::vector<double> knots;
  } cases[] = {
      {"cubic with a double knot", 3, 4, {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3}},
      {"rational quadratic", 4, 3, {0, 0, 0, 0.5, 0.5, 1, 1, 1}},
      {"polyline", 3, 2, {0, 0, 1, 2, 3, 3}},
      {"rational quintic", 4, 6, {0, 0, 0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1, 1, 1}},
      {"unclamped cubic", 3, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    // A full knot vector has poles + order entries, so the first case, with 11 knots and order 4,
    // needs 7 poles.
    const int n = static_cast<int>(c.knots.size()) - c.order;
    const std::vector<double> poles = net(n, c.dimension, c.order + 0.5);
    const int curve = kt::bcurve(c.dimension, c.order, poles, c.knots);
    double range[2];
    int ifail = -1;
    ENCUPA(&curve, range, &ifail);
    // The range runs between the knots at order - 1 and n, not between the first and the last. The
    // unclamped cubic tells the two apart: its knots go from 0 to 8, but with n = 5 the curve
    // lives on 3 to 5.
    EXPECT_EQ(range[0], c.knots[c.order - 1]) << c.what;
    EXPECT_EQ(range[1], c.knots[n]) << c.what;
    for (double t : samples(range[0], range[1], 31)) {
      const Vec ours = kt::curve_point(curve, t);
      const Vec reference = reference_curve_point(c.dimension, c.order, poles, c.knots, t);
      EXPECT_LT(kt::distance(ours, reference), 1e-12) << c.what << " at " << t;
    }
  }
}

TEST_F(KernelTest, BSurfacesAgreeWithTheProjectsEvaluator) {
  const struct {
    const char* what;
    int dimension, order_u, order_v;
    std::vector<double> u_knots, v_knots;
  } cases[] = {
      {"bicubic with a double knot", 3, 4, 4, {0, 0, 0, 0, 0.4, 0.4, 1, 1, 1, 1}, {0, 0, 0, 0, 2, 2, 2, 2}},
      {"rational biquadratic", 4, 3, 3, {0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 0.5, 1, 1, 1}},
      {"ruled cubic", 3, 2, 4, {0, 0, 1, 1}, {-1, -1, -1, -1, 0, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    // The pole counts follow from the knots as for curves. The bicubic case has 10 - 4 = 6 by 8 -
    // 4 = 4 poles, 24 in all, and the same flat array serves the kernel and the reference.
    const int n_u = static_cast<int>(c.u_knots.size()) - c.order_u;
    const int n_v = static_cast<int>(c.v_knots.size()) - c.order_v;
    const std::vector<double> poles = net(n_u * n_v, c.dimension, 0.3 * n_u);
    const int surface = kt::bsurface(c.dimension, c.order_u, c.order_v, n_u, n_v, poles, c.u_knots, c.v_knots);
    double u_range[2], v_range[2];
    int ifail = -1;
    ENSUPA(&surface, u_range, v_range, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(u_range[1], c.u_knots[n_u]) << c.what;
    EXPECT_EQ(v_range[0], c.v_knots[c.order_v - 1]) << c.what;
    for (double u : samples(u_range[0], u_range[1], 9))
      for (double v : samples(v_range[0], v_range[1], 7)) {
        const Vec ours = kt::surface_point(surface, u, v);
        const Vec reference =
            reference_surface_point(c.dimension, c.order_u, c.order_v, n_u, poles, c.u_knots, c.v_knots, u, v);
        EXPECT_LT(kt::distance(ours, reference), 1e-12) << c.what << " at " << u << ", " << v;
      }
  }
}

// Conics: each point on the implicit curve, at the angle its parameter
// names in the frame OUTCUR gives.
TEST_F(KernelTest, ConicsLieOnTheirImplicitCurves) {
  const Vec centre = {0.1, -0.2, 0.05};
  // Slightly short of unit length: its squares add up to 0.999956. The circle's checks below, to
  // 1e-13, hold only if OUTCUR gives back a normal brought to length 1.
  const Vec axis = {0.3, -0.4, 0.866};
  const int circle = kt::circle(centre, axis, 0.15);
  const int ellipse = kt::ellipse(centre, {0, 0, 1}, 0.3, {1, 1, 0}, 0.1);
  for (int curve : {circle, ellipse}) {
    int kind = 0, ifail = -1;
    Vec c{}, first{}, second{};
    double r1 = 0, r2 = 0;
    OUTCUR(&curve, &kind, c.data(), first.data(), second.data(), &r1, &r2, &ifail);
    ASSERT_EQ(ifail, 0);
    // The frame: x at parameter 0, y a quarter turn on, n square to both.
    Vec x{}, y{}, n{};
    double major = r1, minor = r1;
    // What the two directions mean depends on the kind: normal and x for a circle, major and minor
    // axis for an ellipse. The missing one is a cross product in the order that keeps x, y, n
    // right-handed; the opposite order would make the angles run backwards and fail the atan2
    // check.
    if (kind == KERNEL_CURVE_CIRCLE) {
      n = first;
      x = second;
      y = kt::cross(n, x);
    } else {
      ASSERT_EQ(kind, KERNEL_CURVE_ELLIPSE);
      x = first;
      y = second;
      n = kt::cross(x, y);
      minor = r2;
      EXPECT_NEAR(x[0], std::sqrt(0.5), 1e-15);
    }
    EXPECT_NEAR(kt::dot(x, n), 0, 1e-15);
    for (double t : samples(0, 2 * pi, 17)) {
      const Vec d = kt::minus(kt::curve_point(curve, t), c);
      const double px = kt::dot(d, x), py = kt::dot(d, y), pz = kt::dot(d, n);
      EXPECT_NEAR(px * px / (major * major) + py * py / (minor * minor), 1.0, 1e-13);
      EXPECT_NEAR(pz, 0, 1e-15);
      // Dividing by the radii first turns an ellipse into the unit circle, so atan2 yields its
      // parameter and not the angle seen from the centre. atan2 answers between -pi and pi, so t
      // is folded into that span as well: 3 pi / 2 becomes -pi / 2.
      EXPECT_NEAR(std::atan2(py / minor, px / major), std::remainder(t, 2 * pi), 1e-12);
    }
  }
  // The direction has length 5 and is normalised, so a line's parameter is a distance: 0.5 along
  // it raises z by 0.5 * 4 / 5 = 0.4.
  EXPECT_NEAR(kt::curve_point(kt::line({0.1, 0.2, 0.3}, {0, 3, 4}), 0.5)[2], 0.3 + 0.4, 1e-15);
}

// Analytic surfaces: on the implicit surface, v along the axis where it is
// a height, du x dv pointing away from the axis, centre or core circle.
TEST_F(KernelTest, AnalyticSurfacesLieOnTheirImplicitSurfaces) {
  const Vec base = {0.05, -0.1, 0.2};
  // Must have unit length (0.36 + 0.64 = 1), because height and radial below project onto it
  // without dividing by its length.
  const Vec axis = {0, 0.6, 0.8};
  int ifail = -1;
  // Hands the creator a fresh tag and then checks the ifail that this test shares by reference, so
  // each lambda passed in has to write its code to that same variable.
  auto made = [&](std::function<void(int*)> make) {
    int tag = 0;
    make(&tag);
    EXPECT_EQ(ifail, 0);
    return tag;
  };
  const double radius = 0.2, angle = 0.3, major = 0.25, minor = 0.05;
  const int cylinder = made([&](int* t) { CRCYSU(base.data(), axis.data(), &radius, t, &ifail); });
  const int cone = made([&](int* t) { CRCOSU(base.data(), axis.data(), &radius, &angle, t, &ifail); });
  const int sphere = made([&](int* t) { CRSPSU(base.data(), &radius, t, &ifail); });
  const int torus = made([&](int* t) { CRTOSU(base.data(), axis.data(), &major, &minor, t, &ifail); });
  const int plane = kt::plane(base, axis);
  struct Case {
    const char* what;
    int surface;
    // The implicit equation's residue at a point, its outward direction
    // there, and the v the point should have (NaN when v is no height).
    std::function<double(const Vec&)> residue;
    std::function<Vec(const Vec&)> outward;
    bool v_is_height;
  };
  // Together these two split p - base into the height along the axis and the rest, square to it.
  // The rest serves twice: its length enters the residues, and for the cylinder and the cone it is
  // also the outward direction.
  auto height = [&](const Vec& p) { return kt::dot(kt::minus(p, base), axis); };
  auto radial = [&](const Vec& p) {
    const Vec d = kt::minus(p, base);
    const double h = kt::dot(d, axis);
    return Vec{d[0] - h * axis[0], d[1] - h * axis[1], d[2] - h * axis[2]};
  };
  auto length = [](const Vec& v) { return std::sqrt(kt::dot(v, v)); };
  // The cone narrows as the height grows. Its radius there is 0.2 - height * tan(0.3), so about
  // 0.107 at height 0.3; a kernel that widened it along the axis would fail the residue.
  const Case cases[] = {
      {"cylinder", cylinder, [&](const Vec& p) { return length(radial(p)) - radius; }, radial, true},
      {"cone", cone, [&](const Vec& p) { return length(radial(p)) - (radius - height(p) * std::tan(angle)); }, radial,
       true},
      {"sphere", sphere, [&](const Vec& p) { return length(kt::minus(p, base)) - radius; },
       [&](const Vec& p) { return kt::minus(p, base); }, false},
      {"torus", torus,
       [&](const Vec& p) {
         // rho is how far the point's distance from the axis misses the core circle's radius. With
         // the height it gives the distance to the core circle. On the outer equator, 0.3 from the
         // axis, rho is 0.05 and the residue 0.
         const double rho = length(radial(p)) - major;
         return std::sqrt(rho * rho + height(p) * height(p)) - minor;
       },
       [&](const Vec& p) {
         const Vec r = radial(p);
         const double l = length(r);
         // The nearest point of the core circle, from which outward is measured. On the inner side
         // of the tube that direction points towards the axis, so radial would not do here. l
         // stays clear of zero, since the torus comes no closer to its axis than 0.25 - 0.05 =
         // 0.2.
         const Vec core = {base[0] + r[0] / l * major, base[1] + r[1] / l * major, base[2] + r[2] / l * major};
         return kt::minus(p, core);
       },
       false},
      {"plane", plane, [&](const Vec& p) { return height(p); }, [&](const Vec&) { return axis; }, false},
  };
  for (const Case& c : cases) {
    double u_range[2], v_range[2];
    ENSUPA(&c.surface, u_range, v_range, &ifail);
    ASSERT_EQ(ifail, 0) << c.what;
    // Cuts long ranges to 0.3 either side of zero, which also keeps the cone short of its apex at
    // height 0.2 / tan(0.3), about 0.65. The 0.01 taken off each end below leaves room for the
    // differences of 1e-6 in v.
    const double v_low = std::max(v_range[0], -0.3), v_high = std::min(v_range[1], 0.3);
    for (double u : samples(std::max(u_range[0], -0.3), std::min(u_range[1], 6.0), 7))
      for (double v : samples(v_low + 0.01, v_high - 0.01, 5)) {
        const Vec p = kt::surface_point(c.surface, u, v);
        EXPECT_NEAR(c.residue(p), 0, 1e-14) << c.what << " at " << u << ", " << v;
        if (c.v_is_height) {
          EXPECT_NEAR(height(p), v, 1e-14) << c.what;
        }
        const double h = 1e-6;
        // Central differences stand in for the derivatives. They are not divided by 2h, because
        // only the direction of their cross product matters.
        const Vec du = kt::minus(kt::surface_point(c.surface, u + h, v), kt::surface_point(c.surface, u - h, v));
        const Vec dv = kt::minus(kt::surface_point(c.surface, u, v + h), kt::surface_point(c.surface, u, v - h));
        const Vec normal = kt::cross(du, dv);
        // Away from the axis (a cone's normal leans by its angle), the centre or the core.
        EXPECT_GT(kt::dot(normal, c.outward(p)), 0.9 * length(normal) * length(c.outward(p))) << c.what;
      }
  }
}

// The parameter of the point at t is t again, for every kind of curve.
TEST_F(KernelTest, ParameterOfAPointGivesBackItsParameter) {
  const int circle = kt::circle({0, 0, 0}, {0, 0, 1}, 0.2);
  const int line = kt::line({0.1, 0.1, 0.1}, {1, 2, 2});
  const int ellipse = kt::ellipse({0, 0.1, 0}, {1, 0, 0}, 0.3, {0, 0, 1}, 0.2);
  const std::vector<double> knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  const int bcurve = kt::bcurve(4, 4, net(5, 4, 0.7), knots);
  const int cylinder = [] {
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, radius = 0.1;
    int tag = 0, ifail = -1;
    CRCYSU(point, axis, &radius, &tag, &ifail);
    return tag;
  }();
  int sp_list = 0, count = 0, ifail = -1;
  // Three poles of two numbers, u and v, each. CRSPCU hands its result back in a list, so the
  // curve's own tag has to be fetched with GTTGLI.
  const double uv[6] = {0.2, -0.1, 2.0, 0.05, 4.0, 0.2};
  const double uv_knots[6] = {0, 0, 0, 1, 1, 1};
  const int two = 2, three = 3, zero = 0, one = 1, first = 1;
  CRSPCU(&cylinder, &two, &three, &three, uv, uv_knots, &zero, &one, &count, &sp_list, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(count, 1);
  int spcurve = 0;
  GTTGLI(&sp_list, &first, &one, &spcurve, &ifail);
  ASSERT_EQ(ifail, 0);
  // The circle's piece from 5 to 8 passes the seam at 2 pi, about 6.28. Its points at 6.4 and 7.9
  // must come back as those values and not as 0.12 and 1.62, so the piece's own range decides
  // which turn is meant.
  const struct {
    const char* what;
    int curve;
    std::vector<double> parameters;
  } cases[] = {
      {"circle", circle, {0, 0.3, 3, 6}},
      {"piece of a circle over its seam", kt::trimmed(circle, 5, 8), {5, 6.2, 6.4, 7.9}},
      {"line", line, {-0.2, 0, 0.35}},
      {"piece of a line", kt::trimmed(line, -0.1, 0.1), {-0.1, 0, 0.05}},
      {"ellipse", ellipse, {0.1, 1.6, 4.5}},
      {"rational B-curve", bcurve, {0, 0.25, 0.5, 0.9, 1}},
      {"piece of a B-curve", kt::trimmed(bcurve, 0.2, 0.7), {0.2, 0.55, 0.7}},
      {"SP curve", spcurve, {0, 0.4, 1}},
  };
  for (const auto& c : cases)
    for (double t : c.parameters) {
      const Vec p = kt::curve_point(c.curve, t);
      double back = -99;
      ENPAPC(&c.curve, p.data(), &back, &ifail);
      EXPECT_EQ(ifail, 0) << c.what;
      EXPECT_NEAR(back, t, 1e-9) << c.what;
    }
  // On the circle's axis just above its centre, hence on no part of the circle. The refused call
  // must also leave its output alone, which the -99 shows.
  const Vec off = {0.0, 0.0, 0.01};
  double t = -99;
  ENPAPC(&circle, off.data(), &t, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_ON_GEOMETRY);
  EXPECT_EQ(t, -99);
}

// An SP curve lies on its surface at the (u, v) of its parameter curve.
TEST_F(KernelTest, SpCurvesRunOnTheirSurfaces) {
  const std::vector<double> u_knots = {0, 0, 0, 1, 1, 1}, v_knots = {0, 0, 0, 0, 1, 1, 1, 1};
  const std::vector<double> poles = net(12, 4, 1.1);
  const int surface = kt::bsurface(4, 3, 4, 3, 4, poles, u_knots, v_knots);
  // Four poles of u, v and weight. The weights are positive and every u and v lies between 0 and
  // 1, the surface's range, so the curve, which stays within the hull of its poles, never leaves
  // the surface.
  const std::vector<double> uv = {0.1, 0.0, 1.0, 0.5, 0.3, 0.7, 0.2, 0.9, 1.0, 1.0, 0.5, 2.0};
  const std::vector<double> knots = {0, 0, 0, 0, 2, 2, 2, 2};
  const int three = 3, four = 4, zero = 0, one = 1, first = 1;
  int count = 0, list = 0, ifail = -1, spcurve = 0;
  CRSPCU(&surface, &three, &four, &four, uv.data(), knots.data(), &zero, &one, &count, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  GTTGLI(&list, &first, &one, &spcurve, &ifail);
  for (double t : samples(0, 2, 9)) {
    // The parameter curve by the project's evaluator (u, v as x, y).
    std::vector<double> as_3d;
    // Slips in a z of 0 before the weight, since the reference evaluator expects four numbers for
    // a rational pole: {0.5, 0.3, 0.7} becomes {0.5, 0.3, 0, 0.7}.
    for (int i = 0; i < 4; ++i) as_3d.insert(as_3d.end(), {uv[i * 3], uv[i * 3 + 1], 0, uv[i * 3 + 2]});
    const Vec at = reference_curve_point(4, 4, as_3d, knots, t);
    EXPECT_LT(kt::distance(kt::curve_point(spcurve, t), kt::surface_point(surface, at[0], at[1])), 1e-13);
  }
  // Control points outside the surface's parameter box are refused.
  const std::vector<double> outside = {0.1, 0.0, 1.0, 1.5, 0.3, 1.0, 0.2, 0.9, 1.0, 1.0, 0.5, 1.0};
  CRSPCU(&surface, &three, &four, &four, outside.data(), knots.data(), &zero, &one, &count, &list, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_ON_GEOMETRY);
}

// Rotation about an axis by Rodrigues' formula, independently of the layer.
Vec rotated(const Vec& p, const Vec& point, const Vec& axis, double angle) {
  // axis must have unit length. The part of d along it is kept and the part square to it is
  // turned. A quarter turn of (1, 0, 0) about z through the origin has k = (0, 1, 0) and no other
  // term left, giving (0, 1, 0).
  const Vec d = kt::minus(p, point);
  const Vec k = kt::cross(axis, d);
  const double along = kt::dot(axis, d), c = std::cos(angle), s = std::sin(angle);
  Vec out{};
  for (int i = 0; i < 3; ++i) out[i] = point[i] + d[i] * c + k[i] * s + axis[i] * along * (1 - c);
  return out;
}

TEST_F(KernelTest, SpunSweptAndLoftedSurfacesFollowTheirGenerators) {
  const std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2};
  const std::vector<double> poles = {0.1, 0, 0, 0.2, 0, 0.1, 0.15, 0, 0.2, 0.25, 0, 0.3};
  const int generator = kt::bcurve(3, 3, poles, knots);
  const Vec axis_point = {0, 0.02, 0}, axis = {0, 0, 1};
  const double angle = 2.0;
  int spun = 0, swept = 0, ifail = -1;
  CRSIPS(&generator, axis_point.data(), axis.data(), &angle, &spun, &ifail);
  ASSERT_EQ(ifail, 0);
  // Its length is exactly what the sweep should cover: the squares add up to 0.09, so 0.3. The
  // divisions by 0.3 below make it a unit direction.
  const Vec direction = {0.1, 0.2, 0.2};
  CRSEPS(&generator, direction.data(), &swept, &ifail);
  ASSERT_EQ(ifail, 0);
  for (double u : samples(0, 2, 5))
    for (double v : samples(0, 2, 5)) {
      const Vec g = kt::curve_point(generator, u);
      EXPECT_LT(kt::distance(kt::surface_point(spun, u, v), rotated(g, axis_point, axis, v)), 1e-14);
      // The spun surface's v is an angle and can take the samples from 0 to 2 directly, but the
      // swept surface's v is a distance, so 0.15 scales the same samples to 0 to 0.3.
      const double s = 0.15 * v;
      const Vec moved = {g[0] + s * direction[0] / 0.3, g[1] + s * direction[1] / 0.3, g[2] + s * direction[2] / 0.3};
      EXPECT_LT(kt::distance(kt::surface_point(swept, u, s), moved), 1e-14);
    }
  double u_range[2], v_range[2];
  ENSUPA(&swept, u_range, v_range, &ifail);
  EXPECT_NEAR(v_range[1], 0.3, 1e-15);
  ENSUPA(&spun, u_range, v_range, &ifail);
  EXPECT_EQ(v_range[1], angle);
  // A whole SP curve generates as well, through its points in space.
  {
    const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
    const int two = 2, three = 3, zero = 0, one = 1, position = 1;
    const double sp_poles[6] = {0, 0, 0.1, 0.05, 0.2, 0};
    const double sp_knots[6] = {0, 0, 0, 1, 1, 1};
    int count = 0, list = 0, sp = 0, sp_swept = 0, sp_spun = 0;
    CRSPCU(&plane, &two, &three, &three, sp_poles, sp_knots, &zero, &one, &count, &list, &ifail);
    ASSERT_EQ(ifail, 0);
    GTTGLI(&list, &position, &one, &sp, &ifail);
    CRSEPS(&sp, direction.data(), &sp_swept, &ifail);
    ASSERT_EQ(ifail, 0);
    CRSIPS(&sp, axis_point.data(), axis.data(), &angle, &sp_spun, &ifail);
    ASSERT_EQ(ifail, 0);
    for (double u : samples(0, 1, 5))
      for (double v : samples(0, 1, 3)) {
        const Vec g = kt::curve_point(sp, u);
        // v runs from 0 to 1 in this block and is scaled for each surface: to a distance of up to
        // 0.3 for the swept one and an angle of up to 2 for the spun one.
        const double t = 0.3 * v;
        const Vec moved = {g[0] + t * direction[0] / 0.3, g[1] + t * direction[1] / 0.3, g[2] + t * direction[2] / 0.3};
        EXPECT_LT(kt::distance(kt::surface_point(sp_swept, u, t), moved), 1e-10);
        EXPECT_LT(kt::distance(kt::surface_point(sp_spun, u, 2 * v), rotated(g, axis_point, axis, 2 * v)), 1e-10);
      }
  }
  // Lofted: a quarter arc and a line; each side on its curve and the
  // rulings straight between them.
  const int circle = kt::circle({0, 0, 0}, {0, 0, 1}, 0.2);
  const int arc = kt::trimmed(circle, 0, pi / 2);
  // The length 0.2 * sqrt(2) takes the line from (0.2, 0, 0.3) to (0, 0.2, 0.3), so x + y stays
  // 0.2 and z stays 0.3 along it, which is what the checks on b use.
  const int line = kt::trimmed(kt::line({0.2, 0, 0.3}, {-1, 1, 0}), 0, 0.2 * std::sqrt(2.0));
  const int curves[2] = {arc, line}, two = 2, one = 1, ruled = KERNEL_LOFT_RULED, zero = 0;
  int lofted = 0;
  CRLFPS(&two, curves, &one, &ruled, &zero, &lofted, &ifail);
  ASSERT_EQ(ifail, 0);
  ENSUPA(&lofted, u_range, v_range, &ifail);
  EXPECT_EQ(v_range[0], 0);
  EXPECT_EQ(v_range[1], 1);
  for (double u : samples(u_range[0], u_range[1], 7)) {
    // v = 0 lies on the first curve handed over and v = 1 on the second, so a holds the arc's
    // radius and b the line's equation. Swapping the order in curves would swap these checks.
    const Vec a = kt::surface_point(lofted, u, 0), b = kt::surface_point(lofted, u, 1);
    EXPECT_NEAR(std::hypot(a[0], a[1]), 0.2, 1e-12);
    EXPECT_NEAR(a[2], 0, 1e-15);
    EXPECT_NEAR(b[0] + b[1], 0.2, 1e-12);
    EXPECT_NEAR(b[2], 0.3, 1e-15);
    const Vec m = kt::surface_point(lofted, u, 0.4);
    // If m lies on the straight segment from a to b, the two legs add up to the whole and the
    // difference is zero up to rounding. A ruling that bends makes it positive.
    EXPECT_LT(kt::distance(m, a) + kt::distance(m, b) - kt::distance(a, b), 1e-12);
  }
  // The curves and counts are those that have just worked, so the refusal is down to this kind of
  // loft.
  const int not_ruled = 13712;
  CRLFPS(&two, curves, &one, &not_ruled, &zero, &lofted, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_OFFERED);
}

TEST_F(KernelTest, CurvesBoundedByPointsOnThem) {
  const int circle = kt::circle({0, 0, 0}, {0, 0, 1}, 0.5);
  // The start lies later on the circle than the end, so the piece has to cross the seam. The end
  // is then reported a turn further on, at 1.0 + 2 pi, about 7.28, keeping the range rising.
  const Vec start = kt::curve_point(circle, 5.0), end = kt::curve_point(circle, 1.0);
  const double points[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  // The same point twice stands for the whole circle and not for an empty piece: the range must be
  // 2 pi long.
  const double same[6] = {start[0], start[1], start[2], start[0], start[1], start[2]};
  const double off[6] = {start[0], start[1], start[2] + 1e-3, end[0], end[1], end[2]};
  const int two = 2, three = 3;
  int bounded = 0, ifail = -1;
  double range[2];
  CRCUPC(&circle, points, &two, &bounded, &ifail);
  ASSERT_EQ(ifail, 0);
  ENCUPA(&bounded, range, &ifail);
  EXPECT_NEAR(range[0], 5.0, 1e-9);
  EXPECT_NEAR(range[1], 1.0 + 2 * pi, 1e-9);
  CRCUPC(&circle, same, &two, &bounded, &ifail);
  ASSERT_EQ(ifail, 0);
  ENCUPA(&bounded, range, &ifail);
  EXPECT_NEAR(range[1] - range[0], 2 * pi, 1e-9);
  CRCUPC(&circle, off, &two, &bounded, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_ON_GEOMETRY);
  // points holds two points, so a count of three has to be refused before a third is read.
  CRCUPC(&circle, points, &three, &bounded, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_OFFERED);
  // On a line the points must come in its direction.
  const int line = kt::line({0, 0, 0}, {1, 0, 0});
  const double backwards[6] = {0.3, 0, 0, 0.1, 0, 0};
  CRCUPC(&line, backwards, &two, &bounded, &ifail);
  EXPECT_EQ(ifail, KERNEL_BAD_VALUE);
}

TEST_F(KernelTest, TransformsMoveGeometryWithWhatItIsMadeOf) {
  const int circle = kt::circle({0.1, 0, 0}, {0, 0, 1}, 0.05);
  const int piece = kt::trimmed(circle, 0, 1);
  const Vec axis_point = {0, 0, 0}, axis = {0, 1, 0};
  const double angle = 0.7;
  int rotation = 0, ifail = -1;
  CREROT(axis_point.data(), axis.data(), &angle, &rotation, &ifail);
  ASSERT_EQ(ifail, 0);
  const Vec before = kt::curve_point(piece, 0.5);
  // The piece is built on the circle, so the circle cannot be moved by itself. Moving the piece is
  // allowed and takes the circle with it.
  APPTRA(&circle, &rotation, &ifail);
  EXPECT_EQ(ifail, KERNEL_IN_USE);
  APPTRA(&piece, &rotation, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_LT(kt::distance(kt::curve_point(piece, 0.5), rotated(before, axis_point, axis, angle)), 1e-15);
  // A whole turn moves nothing, just like an angle of zero, and both get the same code. identity
  // keeps its -5, so the refused call writes no tag.
  const double whole_turn = 2 * pi, nothing = 0;
  int identity = -5;
  CREROT(axis_point.data(), axis.data(), &whole_turn, &identity, &ifail);
  EXPECT_EQ(ifail, KERNEL_IDENTITY_ROTATION);
  EXPECT_EQ(identity, -5);
  CREROT(axis_point.data(), axis.data(), &nothing, &identity, &ifail);
  EXPECT_EQ(ifail, KERNEL_IDENTITY_ROTATION);
  // A move out of the box is refused and moves nothing.
  const int point = kt::point({499.9, 0, 0});
  const double x[3] = {1, 0, 0}, far = 0.2;
  int translation = 0;
  CRETRA(x, &far, &translation, &ifail);
  const std::string kept = kernel_save_text();
  APPTRA(&point, &translation, &ifail);
  EXPECT_EQ(ifail, KERNEL_OUTSIDE_BOX);
  // The piece spans x from 498.5 to 499.9, and the shift would take its end to 500.1. The line's
  // root only goes from 499.5 to 499.7 and stays inside, which is why the code speaks of the range
  // and not of the box.
  const int line_piece = kt::trimmed(kt::line({499.5, 0, 0}, {1, 0, 0}), -1, 0.4);
  const std::string with_piece = kernel_save_text();
  APPTRA(&line_piece, &translation, &ifail);
  EXPECT_EQ(ifail, KERNEL_OUTSIDE_RANGE);
  EXPECT_EQ(kernel_save_text(), with_piece);
  // A line and its piece were added between the two texts, so they must differ. This shows that
  // the saved text does notice a change, without which the equality above would prove little.
  EXPECT_NE(kept, with_piece);
  APPTRA(&point, &point, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

// B-curves and B-surfaces with bad knots or weights: a code and nothing
// made; the arrays are exactly as long as the counts say, so a read past
// them shows under the address sanitizer.
TEST_F(KernelTest, BadKnotsAndWeightsAreRefusedWithoutReadingPastTheArrays) {
  const struct {
    const char* what;
    int dimension, order;
    std::vector<double> poles;
    std::vector<double> knots;
    // The number of knots announced to the kernel, or 0 to announce none. Order 3 with 4 poles
    // needs 7 knots, so the first two rows, announcing 6 and 8, are refused by the count.
    int knot_count;
    int code;
  } cases[] = {
      {"one knot short", 3, 3, net(4, 3, 1), {0, 0, 0, 1, 1, 1}, 6, KERNEL_BAD_KNOTS},
      {"one knot too many", 3, 3, net(4, 3, 1), {0, 0, 0, 0.5, 1, 1, 1, 1}, 8, KERNEL_BAD_KNOTS},
      {"falling knots", 3, 3, net(4, 3, 1), {0, 0, 0, 0.7, 0.6, 1, 1}, 0, KERNEL_BAD_KNOTS},
      {"interior knot of the order", 3, 3, net(5, 3, 1), {0, 0, 0, 0.5, 0.5, 0.5, 1, 1}, 0, KERNEL_BAD_KNOTS},
      {"end knot past the order", 3, 3, net(4, 3, 1), {0, 0, 0, 0, 1, 1, 1}, 0, KERNEL_BAD_KNOTS},
      {"empty range", 3, 2, net(2, 3, 1), {0, 1, 1, 1}, 0, KERNEL_BAD_KNOTS},
      {"zero weight", 4, 3, {0, 0, 0, 1, 0.1, 0, 0, 0, 0.2, 0.1, 0, 1}, {0, 0, 0, 1, 1, 1}, 0, KERNEL_BAD_WEIGHT},
      {"negative weight", 4, 3, {0, 0, 0, 1, 0.1, 0, 0, -1, 0.2, 0.1, 0, 1}, {0, 0, 0, 1, 1, 1}, 0, KERNEL_BAD_WEIGHT},
      {"fewer poles than the order", 3, 4, net(3, 3, 1), {0, 0, 0, 0, 1, 1, 1}, 0, KERNEL_BAD_VALUE},
      {"a pole outside the box", 3, 2, {0, 0, 0, 600, 0, 0}, {0, 0, 1, 1}, 0, KERNEL_OUTSIDE_BOX},
  };
  const int zero = 0;
  for (const auto& c : cases) {
    const std::string kept = kernel_save_text();
    const int n = static_cast<int>(c.poles.size()) / c.dimension;
    const std::vector<double> knots(c.knots);  // exactly as long as given
    int curve = 0, ifail = -1;
    CRBSPC(&c.dimension, &c.order, &n, c.poles.data(), knots.data(), &c.knot_count, &zero, &curve, &ifail);
    EXPECT_EQ(ifail, c.code) << c.what;
    EXPECT_EQ(curve, 0) << c.what;
    // The same as a surface: the net twice along v, order 2 across.
    std::vector<double> poles2(c.poles);
    poles2.insert(poles2.end(), c.poles.begin(), c.poles.end());
    // Raises the second row of poles by 0.01 so that the surface does not collapse onto the curve.
    // Offset 2 is z for either dimension, so the weights under test stay as they are.
    for (std::size_t i = c.poles.size(); i < poles2.size(); i += c.dimension) poles2[i + 2] += 0.01;
    const std::vector<double> v_knots = {0, 0, 1, 1};
    const int two = 2;
    // A surface's count covers both directions, so the four entries of v_knots are added: 6
    // becomes 10. A 0 has to stay 0, because it means that no count is announced.
    const int surface_count = c.knot_count == 0 ? 0 : c.knot_count + 4;
    int surface = 0, form = -1;
    CRBSPS(&c.dimension, &c.order, &two, &n, &two, poles2.data(), knots.data(), v_knots.data(), &surface_count, &form,
           &surface, &ifail);
    EXPECT_EQ(ifail, c.code) << c.what << " (surface)";
    EXPECT_EQ(surface, 0) << c.what;
    EXPECT_EQ(kernel_save_text(), kept) << c.what;
  }
  // A straight segment between two poles, with four knots as order 2 requires, so that the
  // periodic flag is the thing refused.
  const int periodic = 1, dimension = 3, order = 2, n = 2;
  const std::vector<double> poles = {0, 0, 0, 1, 0, 0}, knots = {0, 0, 1, 1};
  int curve = 0, ifail = -1;
  CRBSPC(&dimension, &order, &n, poles.data(), knots.data(), &zero, &periodic, &curve, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_OFFERED);
}

// The other argument checks of the creators, one failing argument each.
TEST_F(KernelTest, CreatorsRefuseBadArguments) {
  const double inside[3] = {0.1, 0.2, 0.3}, outside[3] = {0, 0, 500.5}, z[3] = {0, 0, 1}, zero3[3] = {0, 0, 0};
  // Not zero, but too short to give a direction. Like no_radius below, it must be refused with the
  // same code as a true zero, so a test for exact zero in the kernel would not be enough.
  const double tiny[3] = {0, 0, 1e-9}, not_a_number[3] = {std::nan(""), 0, 0};
  const double radius = 0.1, no_radius = 5e-9, big = 0.5, small = 0.2, flat = 0.0, steep = pi / 2;
  // Beyond the box's diagonal: no point of the circle, cylinder or sphere in the box,
  // nor of an ellipse of that minor radius, nor of a torus of a tube that far out.
  const double beyond = 1733, far = 1e200, tube_beyond = beyond + radius;
  const double slanted[3] = {1, 0, 0.01}, across[3] = {1, 0, 0};
  int tag = 0, ifail = -1;
  const struct {
    const char* what;
    // Captures by reference, so the rows write to the one tag and the one ifail declared above.
    std::function<void()> call;
    int code;
  } cases[] = {
      {"point outside the box", [&] { CRCAPO(outside, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"point not a number", [&] { CRCAPO(not_a_number, &tag, &ifail); }, KERNEL_BAD_VALUE},
      {"point without coordinates", [&] { CRCAPO(nullptr, &tag, &ifail); }, KERNEL_NULL_ARGUMENT},
      {"line without direction", [&] { CRLICU(inside, zero3, &tag, &ifail); }, KERNEL_DEGENERATE},
      {"line direction below resolution", [&] { CRLICU(inside, tiny, &tag, &ifail); }, KERNEL_DEGENERATE},
      {"line root outside", [&] { CRLICU(outside, z, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"circle of no radius", [&] { CRCICU(inside, z, &no_radius, &tag, &ifail); }, KERNEL_DEGENERATE},
      {"circle centre outside", [&] { CRCICU(outside, z, &radius, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"circle of no point in the box", [&] { CRCICU(inside, z, &beyond, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"cylinder of no point in the box", [&] { CRCYSU(inside, z, &beyond, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"sphere of no point in the box", [&] { CRSPSU(inside, &beyond, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"ellipse minor above major", [&] { CRELCU(inside, z, &small, slanted, &big, &tag, &ifail); }, KERNEL_BAD_VALUE},
      {"ellipse major along no plane", [&] { CRELCU(inside, z, &big, slanted, &small, &tag, &ifail); },
       KERNEL_BAD_VALUE},
      {"ellipse of no point in the box", [&] { CRELCU(inside, z, &far, across, &beyond, &tag, &ifail); },
       KERNEL_OUTSIDE_BOX},
      {"plane origin outside", [&] { CRPLSU(outside, z, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"plane without normal", [&] { CRPLSU(inside, zero3, &tag, &ifail); }, KERNEL_DEGENERATE},
      {"cone of no angle", [&] { CRCOSU(inside, z, &radius, &flat, &tag, &ifail); }, KERNEL_BAD_VALUE},
      {"cone of a right angle", [&] { CRCOSU(inside, z, &radius, &steep, &tag, &ifail); }, KERNEL_BAD_VALUE},
      {"sphere of no radius", [&] { CRSPSU(inside, &no_radius, &tag, &ifail); }, KERNEL_DEGENERATE},
      {"torus minor at major", [&] { CRTOSU(inside, z, &radius, &radius, &tag, &ifail); }, KERNEL_BAD_VALUE},
      {"torus of no point in the box", [&] { CRTOSU(inside, z, &tube_beyond, &radius, &tag, &ifail); },
       KERNEL_OUTSIDE_BOX},
      {"torus of no point in the box, its radii overflowing their squares",
       [&] { CRTOSU(inside, z, &far, &beyond, &tag, &ifail); }, KERNEL_OUTSIDE_BOX},
      {"translation without direction", [&] { CRETRA(zero3, &radius, &tag, &ifail); }, KERNEL_DEGENERATE},
      {"rotation without axis", [&] { CREROT(inside, zero3, &radius, &tag, &ifail); }, KERNEL_DEGENERATE},
  };
  for (const auto& c : cases) {
    const std::string kept = kernel_save_text();
    // Both are shared by the rows through their captures. Without the reset, a tag or code left by
    // the row before could be taken for this row's.
    tag = 0;
    ifail = -1;
    c.call();
    EXPECT_EQ(ifail, c.code) << c.what;
    EXPECT_EQ(tag, 0) << c.what;
    EXPECT_EQ(kernel_save_text(), kept) << c.what;
  }
  const double x[3] = {1, 0, 0};
  const int line = kt::line({0, 0, 0}, {1, 0, 0});
  CRCICU(inside, x, &radius, nullptr, &ifail);
  EXPECT_EQ(ifail, KERNEL_NULL_ARGUMENT);
  // The range would run from 0.5 back to 0.2. On a line, which does not close, that is refused and
  // not read as going round.
  CRTRCU(&line, &big, &small, &tag, &ifail);
  EXPECT_EQ(ifail, KERNEL_BAD_VALUE);
  const int piece = kt::trimmed(line, 0, 1);
  const double two = 2;
  // The piece covers 0 to 1, so an end at 2 lies beyond what it has, although the line beneath it
  // goes further.
  CRTRCU(&piece, &small, &two, &tag, &ifail);
  EXPECT_EQ(ifail, KERNEL_OUTSIDE_RANGE);
}

// Ranges: a line and a plane cover the box, bounded ranges refuse
// parameters beyond them.
TEST_F(KernelTest, ParameterRanges) {
  int ifail = -1;
  double range[2], u_range[2], v_range[2];
  const int line = kt::line({100, 0, 0}, {1, 0, 0});
  ENCUPA(&line, range, &ifail);
  // The line runs along x from a root at 100 and the box from -500 to 500, so the parameters are
  // -500 - 100 = -600 and 500 - 100 = 400.
  EXPECT_EQ(range[0], -600);
  EXPECT_EQ(range[1], 400);
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  ENSUPA(&plane, u_range, v_range, &ifail);
  EXPECT_LE(u_range[0], -500);
  EXPECT_GE(v_range[1], 500);
  const int bcurve = kt::bcurve(3, 2, net(3, 3, 0), {0, 0, 1, 2, 2});
  // The curve ends at knot 2. A parameter past it by 1e-12 is still accepted, so one that rounding
  // has pushed over the end can be evaluated, while 2.001 is refused.
  const double beyond = 2.001, near_end = 2.0 + 1e-12;
  double p[3];
  ENPOPC(&bcurve, &beyond, p, &ifail);
  EXPECT_EQ(ifail, KERNEL_OUTSIDE_RANGE);
  ENPOPC(&bcurve, &near_end, p, &ifail);
  EXPECT_EQ(ifail, 0);
  int sphere = 0;
  // A sphere's v is a latitude that ends at pi / 2, about 1.571, so 1.6 would be past the pole.
  const double centre[3] = {0, 0, 0}, radius = 1, u = 0, over_pole = 1.6;
  CRSPSU(centre, &radius, &sphere, &ifail);
  ENPOPS(&sphere, &u, &over_pole, p, &ifail);
  EXPECT_EQ(ifail, KERNEL_OUTSIDE_RANGE);
  ENSUPA(&sphere, u_range, v_range, &ifail);
  EXPECT_EQ(v_range[1], pi / 2);
}

TEST_F(KernelTest, CurveDataByKind) {
  const int line = kt::line({0.1, 0, 0}, {0, 2, 0});
  const int bcurve = kt::bcurve(3, 2, {0, 0, 0, 0.3, 0.4, 0, 0.5, 0.5, 0.5}, {0, 0, 1, 3, 3});
  // The line's direction, given with length 2, comes back with length 1. The trimmed row asks for
  // the end points of the piece: parameter 1 is the knot at the middle pole, and 2 is halfway
  // between the knots 1 and 3, hence the midpoint (0.4, 0.45, 0.25) of the last two poles.
  const struct {
    int curve;
    int kind;
    Vec first, second;
    double value1, value2;
  } cases[] = {
      {line, KERNEL_CURVE_LINE, {0.1, 0, 0}, {0, 1, 0}, 0, 0},
      {bcurve, KERNEL_CURVE_BCURVE, {0, 0, 0}, {0.5, 0.5, 0.5}, 0, 3},
      {kt::trimmed(bcurve, 1, 2), KERNEL_CURVE_TRIMMED, {0.3, 0.4, 0}, {0.4, 0.45, 0.25}, 1, 2},
  };
  for (const auto& c : cases) {
    int kind = 0, ifail = -1;
    // third starts as ones so that the comparison with zeros below proves the call cleared it, as
    // these kinds have no third vector to report.
    Vec first{}, second{}, third{1, 1, 1};
    double v1 = -1, v2 = -1;
    OUTCUR(&c.curve, &kind, first.data(), second.data(), third.data(), &v1, &v2, &ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_LT(kt::distance(first, c.first), 1e-15);
    EXPECT_LT(kt::distance(second, c.second), 1e-15);
    EXPECT_EQ(third, (Vec{0, 0, 0}));
    EXPECT_EQ(v1, c.value1);
    EXPECT_EQ(v2, c.value2);
  }
  const int point = kt::point({0.25, -0.5, 0.125});
  double coords[3];
  int ifail = -1;
  OUTPOI(&point, coords, &ifail);
  EXPECT_EQ(coords[1], -0.5);
  OUTPOI(&line, coords, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

TEST_F(KernelTest, BSurfaceFormTellsItsClosure) {
  // A tube: the first and last columns of poles coincide.
  std::vector<double> poles;
  // Five columns at quarter turns, joined straight because the order is 2, make a square tube. The
  // fifth angle is 2 pi, whose computed sine is not quite zero, so the last column meets the first
  // only up to rounding and the closure cannot be found by comparing for equal numbers.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 5; ++i) {
      const double a = i * pi / 2;
      poles.insert(poles.end(), {0.1 * std::cos(a), 0.1 * std::sin(a), 0.2 * j});
    }
  const std::vector<double> u_knots = {0, 0, 1, 2, 3, 4, 4}, v_knots = {0, 0, 1, 1};
  const int dimension = 3, two = 2, five = 5, zero = 0;
  int form = -1, surface = 0, ifail = -1;
  CRBSPS(&dimension, &two, &two, &five, &two, poles.data(), u_knots.data(), v_knots.data(), &zero, &form, &surface,
         &ifail);
  ASSERT_EQ(ifail, 0);
  // form is filled in by the call; this is its value for a net closed in u and open in v.
  EXPECT_EQ(form, 1);
}

}  // namespace

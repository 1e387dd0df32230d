// Tubes and sweeps along guides with splines, and sections with splines:
// each solid against a closed form (Pappus for a section swept along an
// exact quarter circle, the disc's area times the guide's length, found by
// quadrature, for a tube), and the guides the layer refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

using namespace nx_feature_support;

namespace {

const double pi = 3.14159265358979323846;

// A Bezier spline over [0, 1] through the poles with the weights (all 1
// when none are given).
tag_t bezier(const std::vector<Vec>& poles, const std::vector<double>& weights = {}) {
  const int n = static_cast<int>(poles.size());
  std::vector<double> knots(static_cast<std::size_t>(2 * n), 0.0);
  for (int k = n; k < 2 * n; ++k) knots[static_cast<std::size_t>(k)] = 1;
  std::vector<double> homogeneous;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    const double w = weights.empty() ? 1 : weights[i];
    homogeneous.insert(homogeneous.end(), {w * poles[i][0], w * poles[i][1], w * poles[i][2], w});
  }
  tag_t t = NULL_TAG;
  int kf = 0, pf = 0;
  EXPECT_EQ(UF_MODL_create_spline(n, n, knots.data(), homogeneous.data(), &t, &kf, &pf), 0);
  return t;
}

// The circle of the radius about the z axis as one rational quadratic
// spline of four quarters (double knots between them), from (r, 0, 0).
tag_t rational_circle(double r) {
  const double w = std::sqrt(0.5);
  const double knots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  const double corners[9][3] = {{r, 0, 0},  {r, r, 0},   {0, r, 0},  {-r, r, 0}, {-r, 0, 0},
                                {-r, -r, 0}, {0, -r, 0}, {r, -r, 0}, {r, 0, 0}};
  std::vector<double> poles;
  for (int i = 0; i < 9; ++i) {
    const double weight = i % 2 == 1 ? w : 1;
    poles.insert(poles.end(), {weight * corners[i][0], weight * corners[i][1], weight * corners[i][2], weight});
  }
  tag_t t = NULL_TAG;
  int kf = 0, pf = 0;
  EXPECT_EQ(UF_MODL_create_spline(9, 3, knots, poles.data(), &t, &kf, &pf), 0);
  return t;
}

// The spline of order 2 through the points, one knot at each.
tag_t polyline(const std::vector<Vec>& points) {
  const int n = static_cast<int>(points.size());
  std::vector<double> knots = {0};
  for (int k = 0; k < n; ++k) knots.push_back(k);
  knots.push_back(n - 1);
  std::vector<double> poles;
  for (const Vec& p : points) poles.insert(poles.end(), {p[0], p[1], p[2], 1});
  tag_t t = NULL_TAG;
  int kf = 0, pf = 0;
  EXPECT_EQ(UF_MODL_create_spline(n, 2, knots.data(), poles.data(), &t, &kf, &pf), 0);
  return t;
}

// The length of a polynomial Bezier curve: 16-point Gauss-Legendre on 64
// pieces of its parameter.
double bezier_length(const std::vector<Vec>& poles) {
  static const double x[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                              0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
  static const double w[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025, 0.1495959888165767,
                              0.1246289712555339, 0.0951585116824928, 0.0622535239386479, 0.0271524594117541};
  auto speed = [&](double t) {
    // The derivative's de Casteljau over the differences of the poles.
    std::vector<Vec> d;
    const double n = static_cast<double>(poles.size() - 1);
    for (std::size_t i = 0; i + 1 < poles.size(); ++i)
      d.push_back({n * (poles[i + 1][0] - poles[i][0]), n * (poles[i + 1][1] - poles[i][1]),
                   n * (poles[i + 1][2] - poles[i][2])});
    for (std::size_t r = d.size() - 1; r > 0; --r)
      for (std::size_t i = 0; i < r; ++i)
        for (int q = 0; q < 3; ++q) d[i][q] = (1 - t) * d[i][q] + t * d[i + 1][q];
    return std::sqrt(d[0][0] * d[0][0] + d[0][1] * d[0][1] + d[0][2] * d[0][2]);
  };
  double length = 0;
  constexpr int pieces = 64;
  for (int k = 0; k < pieces; ++k) {
    const double a = static_cast<double>(k) / pieces, h = 1.0 / pieces / 2;
    for (int i = 0; i < 8; ++i) length += h * w[i] * (speed(a + h + h * x[i]) + speed(a + h - h * x[i]));
  }
  return length;
}

}  // namespace

// Tubes of diameter 2 along a planar and a twisting cubic, along a line
// the cubic continues smoothly (given either way round), hollow along the
// twisting one; refused: a spline with a corner inside it, a line meeting
// a spline at an angle, and a spline trimmed inside its range.
TEST_F(Nx_test, TubesAlongSplines) {
  const std::vector<Vec> arch = {{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}};
  const std::vector<Vec> twist = {{0, 0, 0}, {10, 5, 3}, {20, -3, 6}, {30, 0, 10}};
  const std::vector<Vec> onward = {{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {30, 10, 0}};
  const std::vector<Vec> backward = {{30, 10, 0}, {20, 10, 0}, {10, 0, 0}, {0, 0, 0}};
  const double disc = pi, ring = pi * (1 - 0.25);
  tag_t trimmed = bezier(arch);
  const double end[3] = {30, 0, 0}, bound[3] = {25, 2, 0};
  const double at[3] = {15, 3.75, 0};  // the arch's middle
  tag_t cut = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &cut), 0);
  ASSERT_EQ(UF_CURVE_edit_trim_curve(trimmed, cut, end, bound, 0), 0);
  struct Case {
    const char* name;
    std::vector<tag_t> path;
    const char* inner;
    int status;
    double volume;
  };
  const std::vector<Case> cases = {
      {"a planar arch", {bezier(arch)}, "0", 0, disc * bezier_length(arch)},
      {"a twisting cubic", {bezier(twist)}, "0", 0, disc * bezier_length(twist)},
      {"hollow along the twisting cubic", {bezier(twist)}, "1", 0, ring * bezier_length(twist)},
      {"a line the cubic goes on from", {line({-10, 0, 0}, {0, 0, 0}), bezier(onward)}, "0", 0,
       disc * (10 + bezier_length(onward))},
      {"the cubic given backwards after the line", {line({-10, 0, 0}, {0, 0, 0}), bezier(backward)}, "0", 0,
       disc * (10 + bezier_length(onward))},
      {"a quarter circle of radius 25 as a rational spline",
       {bezier({{25, 0, 0}, {25, 25, 0}, {0, 25, 0}}, {1, std::sqrt(0.5), 1})}, "0", 0, disc * 25 * pi / 2},
      {"hollow along the quarter circle", {bezier({{25, 0, 0}, {25, 25, 0}, {0, 25, 0}}, {1, std::sqrt(0.5), 1})},
       "1", 0, ring * 25 * pi / 2},
      {"a half circle of two rational quarters",
       {bezier({{25, 0, 0}, {25, 25, 0}, {0, 25, 0}}, {1, std::sqrt(0.5), 1}),
        bezier({{0, 25, 0}, {-25, 25, 0}, {-25, 0, 0}}, {1, std::sqrt(0.5), 1})},
       "0", 0, disc * 25 * pi},
      {"a whole circle of four rational quarters",
       {bezier({{25, 0, 0}, {25, 25, 0}, {0, 25, 0}}, {1, std::sqrt(0.5), 1}),
        bezier({{0, 25, 0}, {-25, 25, 0}, {-25, 0, 0}}, {1, std::sqrt(0.5), 1}),
        bezier({{-25, 0, 0}, {-25, -25, 0}, {0, -25, 0}}, {1, std::sqrt(0.5), 1}),
        bezier({{0, -25, 0}, {25, -25, 0}, {25, 0, 0}}, {1, std::sqrt(0.5), 1})},
       "0", 0, disc * 50 * pi},
      {"a whole circle as one rational spline", {rational_circle(25)}, "0", 0, disc * 50 * pi},
      {"a line going on into the quarter circle",
       {line({25, -10, 0}, {25, 0, 0}), bezier({{25, 0, 0}, {25, 25, 0}, {0, 25, 0}}, {1, std::sqrt(0.5), 1})}, "0",
       0, disc * (10 + 25 * pi / 2)},
      {"a corner inside the spline", {polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})}, "0", UF_ERR_BAD_VALUE, 0},
      {"two splines meeting at an angle", {bezier({{0, 0, 0}, {10, 0, 0}}), bezier({{10, 0, 0}, {10, 10, 0}})}, "0",
       UF_ERR_BAD_VALUE, 0},
      {"a line meeting the spline at an angle", {line({0, -10, 0}, {0, 0, 0}), bezier(onward)}, "0",
       UF_ERR_BAD_VALUE, 0},
      {"a spline trimmed inside its range", {trimmed}, "0", UF_MODL_ERR_NOT_EVALUATED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int bodies = count(part, UF_solid_type);
    uf_list_p_t path = list_of(c.path);
    std::string o = "2", i = c.inner;
    char* limits[2] = {o.data(), i.data()};
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_create_tube(path, limits, UF_NULLSIGN, &features), c.status);
    UF_MODL_delete_list(&path);
    if (c.status != 0) {
      EXPECT_EQ(features, nullptr);
      EXPECT_EQ(count(part, UF_solid_type), bodies);
      continue;
    }
    tag_t tube = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &tube), 0);
    UF_MODL_delete_list(&features);
    EXPECT_NEAR(volume(body_of(tube)), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body_of(tube)), 0);
  }
}

// Sections swept along an exact quarter circle of radius 25 about z made
// as a rational spline (Pappus: the section's area times the quarter turn
// of its centroid): a 10 x 10 square from x = 20 to 30 along the guide and
// with the guide's normal kept as the binormal, and a parabolic segment (a
// spline closed by a line; 2/3 of base 6 times height 2, centred at
// x = 25) along it; the same segment along a twisting cubic (its area times
// the cubic's length: the section turns about its own centroid only when
// the cubic passes through that, so the guide runs through it).
TEST_F(Nx_test, SweepsAlongSplineGuides) {
  const tag_t quarter = bezier({{25, 0, 0}, {25, 25, 0}, {0, 25, 0}}, {1, std::sqrt(0.5), 1});
  const std::vector<tag_t> square = {line({20, 0, 0}, {30, 0, 0}), line({30, 0, 0}, {30, 0, 10}),
                                     line({30, 0, 10}, {20, 0, 10}), line({20, 0, 10}, {20, 0, 0})};
  const std::vector<tag_t> segment = {line({22, 0, 0}, {28, 0, 0}), bezier({{28, 0, 0}, {25, 0, 4}, {22, 0, 0}})};
  // The segment about its centroid (0, 0.8) in the plane x = 0 at the
  // twisting cubic's start, square to its start tangent (1, 0, 0): y
  // across, z up.
  const std::vector<tag_t> upright = {line({0, -3, -0.8}, {0, 3, -0.8}),
                                      bezier({{0, 3, -0.8}, {0, 0, 3.2}, {0, -3, -0.8}})};
  const std::vector<Vec> twist = {{0, 0, 0}, {10, 0, 0}, {20, -3, 6}, {30, 0, 10}};
  const tag_t cubic = bezier(twist);
  // A quarter disc of radius 3 with its arc a rational spline, its corner
  // at x = 20 on the guide (centroid 4 / pi further out), and one lying in
  // z = 0 swept along a line up z.
  const std::vector<tag_t> quarter_disc = {line({20, 0, 0}, {23, 0, 0}),
                                           bezier({{23, 0, 0}, {23, 0, 3}, {20, 0, 3}}, {1, std::sqrt(0.5), 1}),
                                           line({20, 0, 3}, {20, 0, 0})};
  const std::vector<tag_t> flat_quarter_disc = {line({0, 0, 0}, {3, 0, 0}),
                                                bezier({{3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, {1, std::sqrt(0.5), 1}),
                                                line({0, 3, 0}, {0, 0, 0})};
  const tag_t straight = line({0, 0, 0}, {0, 0, 10});
  struct Case {
    const char* name;
    std::vector<tag_t> section;
    tag_t guide;
    bool free_form;  // UF_MODL_create_sweep with the binormal z
    double volume;
  } cases[] = {
      {"square along the quarter circle", square, quarter, false, 100 * 25 * pi / 2},
      {"square along it, the binormal kept", square, quarter, true, 100 * 25 * pi / 2},
      {"parabolic segment along the quarter circle", segment, quarter, false, 8 * 25 * pi / 2},
      {"parabolic segment along a twisting cubic", upright, cubic, false, 8 * bezier_length(twist)},
      {"quarter disc of a rational arc along the quarter circle", quarter_disc, quarter, false,
       9 * pi / 4 * (20 + 4 / pi) * pi / 2},
      {"the same, the binormal kept", quarter_disc, quarter, true, 9 * pi / 4 * (20 + 4 / pi) * pi / 2},
      {"quarter disc of a rational arc along a line", flat_quarter_disc, straight, false, 9 * pi / 4 * 10},
      {"square along a whole circle of one rational spline", square, rational_circle(25), false, 100 * 25 * 2 * pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t made = NULL_TAG;
    if (c.free_form) {
      UF_STRING_t guides, sections;
      UF_MODL_create_string_list(1, 1, &guides);
      guides.string[0] = 1;
      guides.dir[0] = 1;
      guides.id[0] = c.guide;
      const int n = static_cast<int>(c.section.size());
      UF_MODL_create_string_list(1, n, &sections);
      sections.string[0] = n;
      sections.dir[0] = 1;
      for (int k = 0; k < n; ++k) sections.id[k] = c.section[static_cast<std::size_t>(k)];
      const UF_METHOD_t orientation{2, 0, {0, 0, 1}, NULL_TAG}, scaling{1, 0, {1, 0, 0}, NULL_TAG};
      const int alignment = 1, inter = 2, body_type = 1;
      const double tol[3] = {0.01, 0.01, 0.01};
      ASSERT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter,
                                     &body_type, UF_NULLSIGN, tol, &made),
                0);
      UF_MODL_free_string_list(&guides);
      UF_MODL_free_string_list(&sections);
      EXPECT_EQ(name_of(made).substr(0, 6), "SWEEP(");
    } else {
      uf_list_p_t curves = list_of(c.section), path = list_of({c.guide});
      char zero[] = "0";
      char* offsets[2] = {zero, zero};
      const double region[3] = {0, 0, 0};
      uf_list_p_t features = nullptr;
      ASSERT_EQ(UF_MODL_create_extrusion_path1(curves, nullptr, offsets, region, false, true, path, 0, UF_NULLSIGN,
                                               &features),
                0);
      UF_MODL_delete_list(&curves);
      UF_MODL_delete_list(&path);
      ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &made), 0);
      UF_MODL_delete_list(&features);
      EXPECT_EQ(name_of(made).substr(0, 12), "SWEEP_GUIDE(");
    }
    EXPECT_NEAR(volume(body_of(made)), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body_of(made)), 0);
  }
}

// Tapered sweeps of a smooth planar loop: a rounded rectangle whose
// corners are parabolic arcs (quadratic B-curves tangent to its sides)
// swept with its walls leaning in or out, against the closed form of
// Steiner's formula; loops and values the sweep refuses leave the session
// as it was.
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_tapered_sweeps.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/gauss_legendre.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/slanted_taper.h"

namespace {

namespace kb = kernel_bodies;
using kt::Vec;

class TaperedSweepsTest : public KernelTest {};

constexpr double pi = 3.14159265358979323846;

// The sheet of a closed chain of spans in z = 0: lines from a to b,
// quadratic Beziers from a about c to b, or arcs from a about the centre c
// anticlockwise to b.
struct Span {
  Vec a, b;
  bool bent = false;
  Vec c{};
  bool arc = false;
};

int sheet_of(const std::vector<Span>& spans) {
  int body = 0, ifail = -1;
  CRMINO(&body, &ifail);
  EXPECT_EQ(ifail, 0);
  for (const Span& p : spans) {
    const std::vector<double> bezier = {p.a[0], p.a[1], p.a[2], p.c[0], p.c[1], p.c[2], p.b[0], p.b[1], p.b[2]};
    const int curve = p.arc    ? kt::circle(p.c, {0, 0, 1}, kt::distance(p.a, p.c))
                      : p.bent ? kt::bcurve(3, 3, bezier, {0, 0, 0, 1, 1, 1})
                               : kt::line(p.a, kt::minus(p.b, p.a));
    int edge = 0;
    SCRIBE(&body, &curve, p.a.data(), p.b.data(), &edge, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  int shells = 0, count = 0, faces = 0;
  const int shell_class = KERNEL_CLASS_SHELL, face_class = KERNEL_CLASS_FACE, first = 1, one = 1, sense = 1;
  IDCOEN(&body, &shell_class, &shells, &count, &ifail);
  int shell = 0, face = 0;
  GTTGLI(&shells, &first, &one, &shell, &ifail);
  IDCOEN(&shell, &face_class, &faces, &count, &ifail);
  EXPECT_EQ(count, 2);
  GTTGLI(&faces, &first, &one, &face, &ifail);
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  ATTGEO(&face, &plane, &sense, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

// A w x h rectangle at the origin whose corners are cut by parabolic arcs
// from r along one side about the corner to r along the other.
std::vector<Span> rounded_rectangle(double w, double h, double r) {
  const Vec p00{0, 0, 0}, p10{w, 0, 0}, p11{w, h, 0}, p01{0, h, 0};
  return {{{r, 0, 0}, {w - r, 0, 0}},          {{w - r, 0, 0}, {w, r, 0}, true, p10},
          {{w, r, 0}, {w, h - r, 0}},          {{w, h - r, 0}, {w - r, h, 0}, true, p11},
          {{w - r, h, 0}, {r, h, 0}},          {{r, h, 0}, {0, h - r, 0}, true, p01},
          {{0, h - r, 0}, {0, r, 0}},          {{0, r, 0}, {r, 0, 0}, true, p00}};
}

// The rounded rectangle's area and rim: each corner's arc leaves the
// triangle's third r^2 / 3 of its r^2 / 2 inside; its length is
// 2 r sqrt 2 times the integral of sqrt(u^2 + 1/4) over u from -1/2 to 1/2.
void rounded_rectangle_measures(double w, double h, double r, double* area, double* rim) {
  auto f = [](double u) {
    const double s = std::sqrt(u * u + 0.25);
    return u / 2 * s + 0.125 * std::log(u + s);
  };
  const double arc = 2 * r * std::sqrt(2.0) * (f(0.5) - f(-0.5));
  *area = w * h - 4 * r * r / 6;
  *rim = 2 * (w - 2 * r) + 2 * (h - 2 * r) + 4 * arc;
}

double surface_area(int body) {
  TopoDS_Shape shape;
  EXPECT_EQ(kernel_body_shape(body, &shape), 0);
  // Integrated adaptively to a relative 1e-10: the lofted walls of high
  // degree defeat a fixed rule.
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props, 1e-10);
  return props.Mass();
}

// The loop moved along the direction from s0 to s1, shrunk by s tan(angle)
// at s: a smooth loop's section there has the area A - P d + pi d^2 and
// the rim P - 2 pi d, d = s tan(angle) (Steiner), its walls' width the rim
// over cos(angle).
TEST_F(TaperedSweepsTest, ASmoothLoopOfParabolicCornersSweepsToSteinersClosedForm) {
  const double w = 0.04, h = 0.02, r = 0.006;
  double a = 0, p = 0;
  rounded_rectangle_measures(w, h, r, &a, &p);
  struct Case {
    const char* name;
    double s0, s1, degrees;
    Vec direction;
  } cases[] = {
      {"in by 5 degrees along the normal", 0, 0.01, 5, {0, 0, 1}},
      {"in by 5 degrees against the normal", 0, 0.01, 5, {0, 0, -2}},
      {"out by 8 degrees, starting behind the loop", -0.004, 0.008, -8, {0, 0, 1}},
      {"in by 12 degrees, both ends ahead of the loop", 0.002, 0.012, 12, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const int sheet = sheet_of(rounded_rectangle(w, h, r));
    const double angle = c.degrees * pi / 180;
    int solid = 0, ifail = -1;
    TAPSWE(&sheet, c.direction.data(), &c.s0, &c.s1, &angle, &solid, &ifail);
    ASSERT_EQ(ifail, 0);
    int type = 0;
    ENBYTY(&solid, &type, &ifail);
    EXPECT_EQ(type, KERNEL_BODY_SOLID);
    ENBYTY(&sheet, &type, &ifail);
    EXPECT_EQ(type, KERNEL_BODY_SHEET);
    const double t = std::tan(angle);
    auto section = [&](double s) { return a - p * s * t + pi * s * s * t * t; };
    const double volume = a * (c.s1 - c.s0) - p * t * (c.s1 * c.s1 - c.s0 * c.s0) / 2 +
                          pi * t * t * (std::pow(c.s1, 3) - std::pow(c.s0, 3)) / 3;
    const double walls = (p * (c.s1 - c.s0) - pi * t * (c.s1 * c.s1 - c.s0 * c.s0)) / std::cos(angle);
    const double area = section(c.s0) + section(c.s1) + walls;
    EXPECT_NEAR(kt::volume_of(solid), volume, 1e-9 * volume);
    EXPECT_NEAR(surface_area(solid), area, 1e-9 * area);
    const kb::Check check = kb::check(solid);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
    EXPECT_EQ(kt::parts_of(solid, KERNEL_CLASS_FACE).size(), 10u);
  }
}

// The integral of f over [a, b]: eight-point Gauss-Legendre on each panel.
template <typename F>
double integral(F f, double a, double b, int panels = 16) {
  return gauss_legendre(f, a, b, panels);
}

// A parabolic segment growing: its chord from (0, 0) to (4k, 0) and the
// quadratic Bezier back about (2k, 3k), y = 3 / (8k) x (4k - x), k = 5 mm,
// swept 10 mm along z with its walls leaning out.  At the offset d < 0 the
// chord's wall lies at y = d and the parabola's at (x + d y' / q,
// y - d / q), q = sqrt(1 + y'^2); the spline runs on past each end along
// its tangent line there (slope -+1.5), whose wall, offset alike, meets the
// chord's.  The section is the area under that rim, the rim its length:
// the offset's integrals of (Y - d) dX and of q dX, and the tangent lines'
// triangles down to y = d.  Each wall meets the sweep at the taper: their
// area is the rim's integral over the cosine.
TEST_F(TaperedSweepsTest, ALoopWithCornersGrowingRunsItsSplineOnAlongItsEndTangents) {
  const double k = 0.005, run = 0.01;
  const std::vector<Span> segment = {{{0, 0, 0}, {4 * k, 0, 0}}, {{4 * k, 0, 0}, {0, 0, 0}, true, {2 * k, 3 * k, 0}}};
  for (const double degrees : {-5.0, -15.0}) {
    SCOPED_TRACE(degrees);
    kernel_session_start(KERNEL_STANDALONE);
    const int sheet = sheet_of(segment);
    const double angle = degrees * pi / 180, s0 = 0, direction[3] = {0, 0, 1};
    int solid = 0, ifail = -1;
    TAPSWE(&sheet, direction, &s0, &run, &angle, &solid, &ifail);
    ASSERT_EQ(ifail, 0);
    const double t = std::tan(angle);
    // The section's area and rim at the offset d, in units of k.
    auto section = [](double d, double* rim) {
      auto slope = [](double u) { return -0.75 * (u - 2); };
      auto q = [&](double u) { return std::sqrt(1 + slope(u) * slope(u)); };
      auto y = [&](double u) { return 1.5 - 0.375 * (u - 2) * (u - 2) - d / q(u); };
      auto dx = [&](double u) { return 1 - 0.75 * d / std::pow(q(u), 3); };
      double area = integral([&](double u) { return (y(u) - d) * dx(u); }, 0, 4);
      *rim = integral([&](double u) { return q(u) * dx(u); }, 0, 4);
      double reach[2] = {0, 4};
      for (int e = 0; e < 2; ++e) {
        const double u = reach[e], rise = y(u) - d, across = rise / std::fabs(slope(u));
        area += rise * across / 2;
        *rim += std::hypot(rise, across);
        reach[e] = u + (e == 0 ? -1 : 1) * (across - d * std::fabs(slope(u)) / q(u));
      }
      *rim += reach[1] - reach[0];
      return area;
    };
    double rim = 0;
    const double volume = k * k * integral([&](double z) { return section(z * t / k, &rim); }, 0, run);
    const double walls = k * integral([&](double z) { section(z * t / k, &rim); return rim; }, 0, run) / std::cos(angle);
    const double area = k * k * (section(0, &rim) + section(run * t / k, &rim)) + walls;
    EXPECT_NEAR(kt::volume_of(solid), volume, 1e-8 * volume);
    EXPECT_NEAR(surface_area(solid), area, 1e-8 * area);
    const kb::Check check = kb::check(solid);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
  }
}

Vec plus(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec scaled(const Vec& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }

// The centre of mass of a body.
Vec centre_of(int body) {
  const int one = 1, option = KERNEL_MASS_WITH_CENTRE;
  const double accuracy = 1 - 1e-9;
  int lists[4] = {0, 0, 0, 0}, ifail = -1;
  MASSPR(&one, &body, &option, &accuracy, &lists[0], &lists[1], &lists[2], &lists[3], &ifail);
  EXPECT_EQ(ifail, 0);
  const std::vector<double> c = ifail == 0 ? kt::reals_of(lists[2]) : std::vector<double>{};
  return c.size() == 3 ? Vec{c[0], c[1], c[2]} : Vec{0, 0, 0};
}

// The points of a body's vertices.
std::vector<Vec> vertex_points(int body) {
  std::vector<Vec> points;
  for (int vertex : kt::parts_of(body, KERNEL_CLASS_VERTEX)) {
    int point = 0, ifail = -1;
    IDPOFV(&vertex, &point, &ifail);
    Vec p{};
    OUTPOI(&point, p.data(), &ifail);
    points.push_back(p);
  }
  return points;
}

// A loop with corners swept slanted keeps them sharp: a rectangle's walls
// are the four planes through its sides that meet the direction at the
// angle, as a polygon's walls are made (slanted_taper.h).  On the plane
// moved by s along d each side's line lies moved by s d and in by s
// wall_shift; the section is the quadrilateral where neighbouring lines
// cross, its area quadratic in s, the volume d_z times its integral, and
// its corners at both ends the body's vertices.  Against the normal the
// sweep is the mirror image of the one along (d_z reversed).
TEST_F(TaperedSweepsTest, ASlantedSweepOfARectangleHasThePolygonsPlaneWalls) {
  const double w = 0.03, h = 0.02;
  const std::vector<Vec> corners = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
  const std::size_t k = corners.size();
  struct Case {
    const char* name;
    double s0, s1, degrees;
    Vec direction;
  } cases[] = {
      {"in by 5 degrees, slanted along y", 0, 0.01, 5, {0, 0.6, 0.8}},
      {"out by 6 degrees, slanted across both sides, starting behind", -0.005, 0.008, -6, {0.3, -0.4, 0.8}},
      {"in by 12 degrees against the normal, slanted", 0.002, 0.01, 12, {0.2, 0.5, -0.8}},
      {"upright walls, slanted", 0, 0.01, 0, {0.6, 0, 0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    std::vector<Span> sides;
    for (std::size_t i = 0; i < k; ++i) sides.push_back({corners[i], corners[(i + 1) % k]});
    const int sheet = sheet_of(sides);
    const double angle = c.degrees * pi / 180;
    int solid = 0, ifail = -1;
    TAPSWE(&sheet, c.direction.data(), &c.s0, &c.s1, &angle, &solid, &ifail);
    ASSERT_EQ(ifail, 0);
    Vec d = slanted_taper::unit3(c.direction);
    d[2] = std::fabs(d[2]);
    auto corners_at = [&](double s) {
      // Each side's line: its outward normal nu and nu . p on it.
      std::vector<Vec> normals;
      std::vector<double> levels;
      for (std::size_t i = 0; i < k; ++i) {
        const Vec t = slanted_taper::unit3(kt::minus(corners[(i + 1) % k], corners[i]));
        const Vec nu = kt::cross(t, {0, 0, 1});
        normals.push_back(nu);
        levels.push_back(kt::dot(nu, plus(corners[i], scaled(d, s))) - s * slanted_taper::wall_shift(t, d, angle));
      }
      std::vector<std::array<double, 2>> points;
      for (std::size_t i = 0; i < k; ++i) {
        const Vec& a = normals[(i + k - 1) % k];
        const Vec& b = normals[i];
        const double la = levels[(i + k - 1) % k], lb = levels[i];
        const double det = a[0] * b[1] - a[1] * b[0];
        points.push_back({(la * b[1] - lb * a[1]) / det, (a[0] * lb - b[0] * la) / det});
      }
      return points;
    };
    auto section = [&](double s) {
      const std::vector<std::array<double, 2>> points = corners_at(s);
      double area = 0;
      for (std::size_t i = 0; i < k; ++i) {
        const auto& p = points[i];
        const auto& q = points[(i + 1) % k];
        area += (p[0] * q[1] - q[0] * p[1]) / 2;
      }
      return area;
    };
    const double volume = d[2] * gauss_legendre(section, c.s0, c.s1, 2);
    EXPECT_NEAR(kt::volume_of(solid), volume, 1e-8 * volume);
    const std::vector<Vec> vertices = vertex_points(solid);
    EXPECT_EQ(vertices.size(), 2 * k);
    for (const double s : {c.s0, c.s1})
      for (const auto& q : corners_at(s)) {
        const Vec corner{q[0], q[1], s * slanted_taper::unit3(c.direction)[2]};
        double nearest = 1;
        for (const Vec& v : vertices) nearest = std::min(nearest, kt::distance(v, corner));
        EXPECT_LT(nearest, 1e-9) << s << ": " << q[0] << " " << q[1];
      }
    const kb::Check check = kb::check(solid);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
    EXPECT_EQ(kt::parts_of(solid, KERNEL_CLASS_FACE).size(), 6u);
  }
}

// A smooth loop swept slanted: the rounded rectangle's section on the
// plane moved by s, of area A - 2 s V + s^2 |K| (slanted_taper.h), V from
// its sides' and parabolic corners' tangents, its centre where the loop's
// moves to with the cone section's.
TEST_F(TaperedSweepsTest, ASmoothLoopSweptSlantedHasTheMixedAreaOfItsConeSections) {
  const double w = 0.04, h = 0.02, r = 0.006;
  double a = 0, p = 0;
  rounded_rectangle_measures(w, h, r, &a, &p);
  const std::vector<Span> loop = rounded_rectangle(w, h, r);
  struct Case {
    const char* name;
    double s0, s1, degrees;
    Vec direction;
  } cases[] = {
      {"in by 5 degrees, slanted along y", 0, 0.01, 5, {0, 0.6, 0.8}},
      {"out by 8 degrees, slanted across both axes, starting behind", -0.004, 0.008, -8, {0.3, -0.4, 0.8}},
      {"in by 10 degrees against the normal, slanted, ahead of the loop", 0.002, 0.01, 10, {0.5, 0.2, -0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const int sheet = sheet_of(loop);
    const double angle = c.degrees * pi / 180;
    int solid = 0, ifail = -1;
    TAPSWE(&sheet, c.direction.data(), &c.s0, &c.s1, &angle, &solid, &ifail);
    ASSERT_EQ(ifail, 0);
    Vec d = slanted_taper::unit3(c.direction);
    d[2] = std::fabs(d[2]);
    double mixed = 0;
    for (const Span& q : loop)
      mixed += q.bent ? slanted_taper::bezier_mixed(q.a, q.c, q.b, d, angle)
                      : slanted_taper::line_mixed(q.a, q.b, d, angle);
    const double volume = slanted_taper::smooth_volume(a, mixed, d, angle, c.s0, c.s1);
    EXPECT_NEAR(kt::volume_of(solid), volume, 1e-9 * volume);
    Vec centre = slanted_taper::smooth_centre({w / 2, h / 2, 0}, a, mixed, d, angle, c.s0, c.s1);
    if (c.direction[2] < 0) centre[2] = -centre[2];
    EXPECT_LT(kt::distance(centre_of(solid), centre), 1e-10) << centre[0] << " " << centre[1] << " " << centre[2];
    const kb::Check check = kb::check(solid);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
    EXPECT_EQ(kt::parts_of(solid, KERNEL_CLASS_FACE).size(), 10u);
  }
}

// The area of the convex section cut out of the plane by the half-planes
// nu . p <= level (nu unit, in z = const), clipped from a box of half-size
// `reach` about the origin.
double half_plane_area(const std::vector<Vec>& normals, const std::vector<double>& levels, double reach) {
  std::vector<std::array<double, 2>> poly = {{-reach, -reach}, {reach, -reach}, {reach, reach}, {-reach, reach}};
  for (std::size_t i = 0; i < normals.size() && !poly.empty(); ++i) {
    std::vector<std::array<double, 2>> kept;
    auto side = [&](const std::array<double, 2>& p) { return normals[i][0] * p[0] + normals[i][1] * p[1] - levels[i]; };
    for (std::size_t j = 0; j < poly.size(); ++j) {
      const auto& p = poly[j];
      const auto& q = poly[(j + 1) % poly.size()];
      const double fp = side(p), fq = side(q);
      if (fp <= 0) kept.push_back(p);
      if ((fp < 0) != (fq < 0) && fp != fq) {
        const double t = fp / (fp - fq);
        kept.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
      }
    }
    poly = kept;
  }
  double area = 0;
  for (std::size_t j = 0; j < poly.size(); ++j) {
    const auto& p = poly[j];
    const auto& q = poly[(j + 1) % poly.size()];
    area += (p[0] * q[1] - q[0] * p[1]) / 2;
  }
  return area;
}

// A loop with corners of an arc and its chord swept slanted: the arc's
// wall runs on past the corners as its circle's where the lean opens
// them, or is cut back to the chord's where it closes them.  So each
// section of the half disc is where the half-planes of the traces of the
// chord's wall and of the whole circle's walls overlap (slanted_taper.h;
// shrinking, the circle's half-planes behind the chord cut nothing); with
// the circle as the polygon of 2n equal chords inscribed in it, whose
// walls are planes, that is exact to O(1 / n^2): n = 256 and 512
// extrapolated (Richardson).
TEST_F(TaperedSweepsTest, AnArcAndItsChordSweptSlantedMeetAsTheirWallsRunOn) {
  const double r = 0.01;
  const std::vector<Span> half_disc = {{{0, -r, 0}, {0, r, 0}, false, {0, 0, 0}, true}, {{0, r, 0}, {0, -r, 0}}};
  struct Case {
    const char* name;
    double s0, s1, degrees;
    Vec direction;
  } cases[] = {
      {"in by 6 degrees, slanted across the chord", 0, 0.01, 6, {0.6, 0, 0.8}},
      {"out by 8 degrees, slanted along the chord, starting behind", -0.004, 0.008, -8, {0.1, 0.5, 0.86}},
      {"in by 10 degrees against the normal, slanted both ways", 0.002, 0.012, 10, {-0.3, 0.4, -0.866}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const int sheet = sheet_of(half_disc);
    const double angle = c.degrees * pi / 180;
    int solid = 0, ifail = -1;
    TAPSWE(&sheet, c.direction.data(), &c.s0, &c.s1, &angle, &solid, &ifail);
    ASSERT_EQ(ifail, 0);
    Vec d = slanted_taper::unit3(c.direction);
    d[2] = std::fabs(d[2]);
    auto volume_of_chords = [&](int n) {
      // Each line from a to b anticlockwise: the circle's chords from -90
      // degrees round, and the diameter down.
      std::vector<std::pair<Vec, Vec>> lines;
      for (int i = 0; i < 2 * n; ++i) {
        const double a = -pi / 2 + pi * i / n, b = -pi / 2 + pi * (i + 1) / n;
        lines.push_back({{r * std::cos(a), r * std::sin(a), 0}, {r * std::cos(b), r * std::sin(b), 0}});
      }
      lines.push_back({{0, r, 0}, {0, -r, 0}});
      auto section = [&](double s) {
        std::vector<Vec> normals;
        std::vector<double> levels;
        for (const auto& [a, b] : lines) {
          const Vec t = slanted_taper::unit3(kt::minus(b, a));
          const Vec nu = kt::cross(t, {0, 0, 1});
          normals.push_back(nu);
          levels.push_back(kt::dot(nu, plus(a, scaled(d, s))) - s * slanted_taper::wall_shift(t, d, angle));
        }
        return half_plane_area(normals, levels, 4 * r);
      };
      return d[2] * gauss_legendre(section, c.s0, c.s1, 8);
    };
    const double coarse = volume_of_chords(256), fine = volume_of_chords(512);
    const double volume = (4 * fine - coarse) / 3;
    EXPECT_NEAR(kt::volume_of(solid), volume, 1e-8 * volume) << coarse << " " << fine;
    const kb::Check check = kb::check(solid);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
    EXPECT_EQ(kt::parts_of(solid, KERNEL_CLASS_FACE).size(), 4u);
  }
}

// Refusals: a loop with corners (a parabolic segment on its chord)
// shrinking to nothing before the run's end, a direction in the plane, one
// slanted 60 degrees for walls that meet it at 40 (a wall along the slant
// cannot), a shrink past the arcs' tightest curvature (r / sqrt 2), square
// by 30 degrees or slanted by 22 (which square would pass: the slanted
// cone's section reaches further), a run of no length, a quarter turn, a
// body other than a sheet; nothing is made.
TEST_F(TaperedSweepsTest, LoopsAndValuesTheSweepDoesNotTakeAreRefusedMakingNothing) {
  const double w = 0.04, h = 0.02, r = 0.006;
  const std::vector<Span> segment = {{{0, 0, 0}, {0.02, 0, 0}}, {{0.02, 0, 0}, {0, 0, 0}, true, {0.01, 0.015, 0}}};
  struct Case {
    const char* name;
    bool cornered, solid_body;
    Vec direction;
    double s0, s1, degrees;
    int ifail;
  } cases[] = {
      {"a loop with corners shrunk to nothing before the end", true, false, {0, 0, 1}, 0, 0.01, 30, KERNEL_BAD_VALUE},
      {"a direction in the plane", false, false, {0.6, 0.8, 0}, 0, 0.01, 5, KERNEL_BAD_VALUE},
      {"a direction slanted past the walls' angle", false, false, {0, 0.866, 0.5}, 0, 0.01, 40, KERNEL_BAD_VALUE},
      {"a shrink past the corners' curvature", false, false, {0, 0, 1}, 0, 0.01, 30, KERNEL_BAD_VALUE},
      {"a slanted shrink past the corners' curvature", false, false, {0, 0.6, 0.8}, 0, 0.01, 22, KERNEL_BAD_VALUE},
      {"a run of no length", false, false, {0, 0, 1}, 0.01, 0.01, 5, KERNEL_BAD_VALUE},
      {"a quarter turn", false, false, {0, 0, 1}, 0, 0.01, 90, KERNEL_BAD_VALUE},
      {"no direction", false, false, {0, 0, 0}, 0, 0.01, 5, KERNEL_BAD_VALUE},
      {"a solid body", false, true, {0, 0, 1}, 0, 0.01, 5, KERNEL_WRONG_CLASS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const int body = c.solid_body ? kb::cube(0.01).body : sheet_of(c.cornered ? segment : rounded_rectangle(w, h, r));
    const std::string before = kernel_save_text();
    const double angle = c.degrees * pi / 180;
    int solid = -1, ifail = -1;
    TAPSWE(&body, c.direction.data(), &c.s0, &c.s1, &angle, &solid, &ifail);
    EXPECT_EQ(ifail, c.ifail);
    EXPECT_EQ(solid, -1);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

}  // namespace

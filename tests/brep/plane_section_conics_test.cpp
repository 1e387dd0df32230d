// Conics of plane sections of cylinders and cones recomputed from the two
// surfaces.
#include "geometry/solidfix/plane_section_conics.h"

#include <array>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "math/vectors.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Vec = std::array<double, 3>;

Vec add(Vec a, Vec b, double s = 1) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }
double dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
Vec unit(Vec a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

// A right circular cone (a cylinder for half angle 0) about the z axis
// through the origin: radius r + h tan(half) at height h.
struct Solid {
  double r, half;
  // The point where the ruling at angle phi meets the plane through q
  // with normal n.
  Vec ruling_point(double phi, Vec q, Vec n) const {
    const Vec base{r * std::cos(phi), r * std::sin(phi), 0};
    const Vec dir{std::tan(half) * std::cos(phi), std::tan(half) * std::sin(phi), 1};
    const double h = dot(add(q, base, -1), n) / dot(dir, n);
    return add(base, dir, h);
  }
  // Distance of a point from the surface, across the ruling.
  double distance(Vec p) const {
    const double rho = std::hypot(p[0], p[1]);
    return std::fabs(rho - (r + p[2] * std::tan(half))) * std::cos(half);
  }
};

// The plane through q with normal n, its in-plane axes squared to n.
PLANE* make_plane(Vec q, Vec n) {
  n = unit(n);
  Vec u = std::fabs(n[1]) < 0.9 ? unit(cross({0, 1, 0}, n)) : unit(cross(n, {1, 0, 0}));
  Vec v = cross(n, u);
  return create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -dot(n, q), q.data(), u.data(), v.data());
}

// A conic of the given frame (columns first, second, normal) about c.
CONIC* make_conic(char type, Vec c, Vec x, Vec normal, double major, double minor, double s, double e) {
  Vec y = cross(normal, x);
  double local[3], orient[3][3];
  if (make_axis_system(c.data(), x.data(), y.data(), local, orient) != 0) return nullptr;
  return type == 'a' ? create_conic(CONIC_MODE_ARC, local, major, s, e, &orient[0][0])
                     : create_conic(CONIC_MODE_ELLIPSE, local, 0.0, major, minor, s, e, &orient[0][0]);
}

// The block of one edge between a plane and a surface: slots plane,
// surface, curve, edge, start vertex, end vertex.
struct Section_edge {
  int plane, surface, curve, edge, v0, v1;
};

Section_edge add_section_edge(Test_block& b, PLANE* plane, int surface_type, void* surface, int curve_type,
                              void* curve, Vec p0, Vec p1) {
  Section_edge s{};
  s.plane = b.add(GCO_PLANE, plane);
  s.surface = b.add(surface_type, surface);
  s.curve = b.add(curve_type, curve);
  const int faces[2] = {-1, -1};
  const int verts[2] = {s.curve + 2, s.curve + 3};
  s.edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, s.curve, 0, faces, verts));
  s.v0 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0.data(), 0, 1, &s.edge));
  s.v1 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1.data(), 0, 1, &s.edge));
  return s;
}

SREVOLUTION* revolved(const Solid& solid) {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  SREVOLUTION* srev = nullptr;
  if (solid.half == 0) {
    CYLINDER* cyl = create_cylinder(3000, solid.r, c, x, z);
    EXPECT_EQ(cylinder_to_srev(cyl, &srev), 0);
    free_cylinder(&cyl);
  } else {
    CONE* cone = create_cone(3100, solid.r, solid.half, c, x, z);
    EXPECT_EQ(cone_to_srev(cone, &srev), 0);
    free_cone(&cone);
  }
  return srev;
}

class PlaneSectionConicsTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
  EDGE_CHECK_REC record(const Section_edge& s) {
    vertices_[0].vertex_id = s.v0;
    vertices_[1].vertex_id = s.v1;
    EDGE_CHECK_REC e{};
    e.edge_id = s.edge;
    e.start_vertex = 0;
    e.end_vertex = 1;
    e.surface1 = s.plane;
    e.surface2 = s.surface;
    e.type = EDGE_SHARP;
    return e;
  }
  VERTEX_CHECK_REC vertices_[2] = {};
};

// Points of the conic at 21 even fractions of its range.
std::vector<Vec> conic_samples(const CONIC* conic) {
  std::vector<Vec> out;
  for (int i = 0; i <= 20; ++i) {
    const double t = conic->start_angle + (conic->end_angle - conic->start_angle) * i / 20;
    double p[6];
    EXPECT_EQ(eval_curve_points(const_cast<CONIC*>(conic), GCO_CONIC, 1, &t, 0, p), 0);
    out.push_back({p[0], p[1], p[2]});
  }
  return out;
}

TEST_F(PlaneSectionConicsTest, SectionsOfCylindersAndConesByTheirPlanes) {
  const double t = 0.95e-4;
  struct Case {
    std::string name;
    Solid solid;
    double tilt;        // angle of the plane's normal from the axis
    bool reversed;      // the old conic's normal against the axis
    int result;
    char type;          // 0: the edge keeps its old conic
    double major, minor;
    double fit = 1e-9;  // how close the new conic lies to both surfaces
  } cases[] = {
      {"perpendicular to a cylinder", {2, 0}, 0, false, 0, 'a', 2, 0},
      {"at 30 degrees to a cylinder", {2, 0}, kPi / 3, false, 0, 'e', 2 / std::cos(kPi / 3), 2},
      {"along a cone's generator", {2, kPi / 6}, kPi / 3, false, 0, 0, 0, 0},
      {"steeper than a cone's generator", {2, kPi / 6}, 80 * kPi / 180, false, -1, 0, 0, 0},
      {"axes within the tolerance", {2, 0}, 0.005, false, 0, 'a', 2 / std::cos(0.005), 0, t},
      {"across a cone", {2, kPi / 6}, 0.3, false, 0, 'e', -1, -1},
      {"across a cone, the old conic reversed", {2, kPi / 6}, 0.3, true, 0, 'e', -1, -1},
      {"perpendicular to a cone, the old conic reversed", {2, kPi / 6}, 0, true, 0, 'a', -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const Vec q{0, 0, 1}, n{std::sin(c.tilt), 0, std::cos(c.tilt)};
    // A conic about the other normal runs the other way round the axis.
    Vec p0 = c.solid.ruling_point(0.3, q, n), p1 = c.solid.ruling_point(1.8, q, n);
    if (c.reversed) std::swap(p0, p1);
    // The old conic: a rough circle in the plane about its axis point.
    const Vec x = unit(cross({0, 1, 0}, n));
    const Vec normal = c.reversed ? Vec{-n[0], -n[1], -n[2]} : n;
    const Vec xo = c.reversed ? Vec{-x[0], -x[1], -x[2]} : x;
    CONIC* old = make_conic('a', q, xo, normal, 2.01, 0, 0.25, 1.9);
    if (c.reversed) {
      old->start_angle = 1.3;
      old->end_angle = 2.9;
    }
    const Section_edge s = add_section_edge(b, make_plane(q, n), GCO_SREVOLUTION, revolved(c.solid), GCO_CONIC, old, p0, p1);
    const EDGE_CHECK_REC e = record(s);
    EXPECT_EQ(recalc_edge_conic_srev(b.block(), t, e, vertices_), c.result);
    const CONIC* conic = static_cast<CONIC*>(b[s.curve].entity);
    if (c.type == 0) {
      EXPECT_EQ(conic->hmajor, 2.01);
      EXPECT_EQ(conic->start_angle, c.reversed ? 1.3 : 0.25);
      continue;
    }
    EXPECT_EQ(conic->type, c.type);
    if (c.major > 0) {
      EXPECT_NEAR(conic->hmajor, c.major, 1e-9);
    }
    if (c.type == 'e' && c.minor > 0) {
      EXPECT_NEAR(conic->hminor, c.minor, 1e-9);
    }
    for (const Vec& p : conic_samples(conic)) {
      EXPECT_NEAR(dot(add(p, q, -1), n), 0, 1e-9);
      EXPECT_NEAR(c.solid.distance(p), 0, c.fit);
    }
    // From the start vertex to the end vertex, the short way.
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(b.block(), s.curve, ends), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(ends[k], p0[static_cast<std::size_t>(k)], c.fit + 1e-7);
      EXPECT_NEAR(ends[3 + k], p1[static_cast<std::size_t>(k)], c.fit + 1e-7);
    }
    EXPECT_GT(conic->end_angle, conic->start_angle);
    EXPECT_LT(conic->end_angle - conic->start_angle, kPi);
  }
}

TEST_F(PlaneSectionConicsTest, ClosedEdgeOnAConicOfOtherAxesRunsAFullTurn) {
  // The old conic's axes lie 45 degrees from the section's: the end vertex
  // (the start vertex again) projects onto the start and gains a turn.
  Test_block b;
  const Solid solid{2, 0};
  const Vec q{0, 0, 1}, n{std::sin(kPi / 4), 0, std::cos(kPi / 4)};
  const Vec p = solid.ruling_point(0.7, q, n);
  const Vec x = unit(add(unit(cross({0, 1, 0}, n)), {0, 1, 0}));
  const Section_edge s =
      add_section_edge(b, make_plane(q, n), GCO_SREVOLUTION, revolved(solid), GCO_CONIC, make_conic('a', q, x, n, 2.5, 0, 0, 2 * kPi), p, p);
  const EDGE_CHECK_REC e = record(s);
  ASSERT_EQ(recalc_edge_conic_srev(b.block(), 0.95e-4, e, vertices_), 0);
  const CONIC* conic = static_cast<CONIC*>(b[s.curve].entity);
  EXPECT_EQ(conic->type, 'e');
  EXPECT_NEAR(conic->end_angle - conic->start_angle, 2 * kPi, 1e-6);
  for (const Vec& point : conic_samples(conic)) EXPECT_NEAR(solid.distance(point), 0, 1e-9);
}

TEST_F(PlaneSectionConicsTest, RefusesAnEdgeWithoutAPlaneOrAConic) {
  Test_block b;
  const Solid solid{2, 0};
  const Vec q{0, 0, 1}, n{0, 0, 1};
  const Vec p0 = solid.ruling_point(0.3, q, n), p1 = solid.ruling_point(1.8, q, n);
  const double pts[6] = {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]};
  const Section_edge s = add_section_edge(b, make_plane(q, n), GCO_SREVOLUTION, revolved(solid), GCO_STRING,
                                          create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END), p0, p1);
  EDGE_CHECK_REC e = record(s);
  EXPECT_EQ(recalc_edge_conic_srev(b.block(), 0.95e-4, e, vertices_), -1);
  e.surface1 = s.surface;
  EXPECT_EQ(recalc_edge_conic_srev(b.block(), 0.95e-4, e, vertices_), -1);
}

// A tabulated cylinder of radius 2 about z: a full circle swept from z = 0
// along `sweep`.
TCYLINDER* circle_tcylinder(Vec sweep) {
  CONIC* arc = make_conic('a', {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2, 0, 0, 2 * kPi);
  const double pts[6] = {0, 0, 0, sweep[0], sweep[1], sweep[2]};
  STRING* line = create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END);
  void* held = line;
  void* generator = arc;
  TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, static_cast<int>(GCO_STRING), &held,
                                  static_cast<int>(GCO_CONIC), &generator);
  free_string(&line);
  free_conic(&arc);
  return t;
}

TEST_F(PlaneSectionConicsTest, TabulatedCylinderSectionReplacesAPcurveArc) {
  Test_block b;
  const Solid solid{2, 0};
  const Vec q{0, 0, 1}, n{std::sin(kPi / 3), 0, std::cos(kPi / 3)};
  const Vec p0 = solid.ruling_point(0.3, q, n), p1 = solid.ruling_point(1.8, q, n);
  // The edge's curve: an arc near the section as a pcurve.
  const Vec x = unit(cross({0, 1, 0}, n));
  CONIC* near = make_conic('a', q, x, n, 2.3, 0, 0.25, 1.9);
  PCURVE* pcurve = nullptr;
  ASSERT_EQ(conic_to_pcurve(near, &pcurve), 0);
  free_conic(&near);
  const Section_edge s = add_section_edge(b, make_plane(q, n), GCO_TCYLINDER, circle_tcylinder({0, 0, 5}), GCO_PCURVE,
                                          pcurve, p0, p1);
  const EDGE_CHECK_REC e = record(s);
  ASSERT_EQ(recalc_edge_conic(b.block(), 0.95e-4, e, vertices_), 0);
  ASSERT_EQ(b[s.curve].header->entity_type, GCO_CONIC);
  const CONIC* conic = static_cast<CONIC*>(b[s.curve].entity);
  EXPECT_EQ(conic->type, 'e');
  EXPECT_NEAR(conic->hmajor, 4, 1e-9);
  EXPECT_NEAR(conic->hminor, 2, 1e-9);
  for (const Vec& p : conic_samples(conic)) {
    EXPECT_NEAR(dot(add(p, q, -1), n), 0, 1e-9);
    EXPECT_NEAR(solid.distance(p), 0, 1e-9);
  }
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(b.block(), s.curve, ends), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ends[k], p0[static_cast<std::size_t>(k)], 1e-9);
    EXPECT_NEAR(ends[3 + k], p1[static_cast<std::size_t>(k)], 1e-9);
  }
}

TEST_F(PlaneSectionConicsTest, TabulatedCylinderSweptAcrossItsArcIsRefused) {
  Test_block b;
  const Solid solid{2, 0};
  const Vec q{0, 0, 1}, n{0, 0, 1};
  const Vec p0 = solid.ruling_point(0.3, q, n), p1 = solid.ruling_point(1.8, q, n);
  const Section_edge s = add_section_edge(b, make_plane(q, n), GCO_TCYLINDER, circle_tcylinder({0, 1, 5}), GCO_CONIC,
                                          make_conic('a', q, {1, 0, 0}, n, 2.01, 0, 0.3, 1.8), p0, p1);
  const EDGE_CHECK_REC e = record(s);
  EXPECT_EQ(recalc_edge_conic(b.block(), 0.95e-4, e, vertices_), -1);
  EXPECT_EQ(static_cast<CONIC*>(b[s.curve].entity)->hmajor, 2.01);
}

}  // namespace

// The facets of bodies (PK_BODY_make_face_facets), read by a reader that
// is not the writer: the true surfaces are Open CASCADE's elementary
// surfaces made here from each solid's own sizes, and the facets must lie
// on them within the chord tolerance (triangle centroids and edge
// midpoints), turn the normal by at most the angle tolerance (the normals
// at a triangle's corners and its own plane's), close up (each edge of a
// solid used by two triangles, once each way, so that all face one way),
// face out of the material (a positive enclosed volume) and cover the
// solid's area and volume within what the chord allows.
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_facets.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

constexpr double pi = 3.14159265358979323846;
using kt::Vec;

class FacetsTest : public KernelTest {};

Vec at(const std::vector<double>& r, int i) {
  const auto k = static_cast<std::size_t>(3 * i);
  return {r[k], r[k + 1], r[k + 2]};
}
double norm(const Vec& a) { return std::sqrt(kt::dot(a, a)); }
Vec mid(const Vec& a, const Vec& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

// The true surfaces of a solid, its area and volume, and its least radius
// of curvature (the scale of the chord's effect on area and volume).
struct Truth {
  std::vector<Handle(Geom_Surface)> surfaces;
  double area = 0, volume = 0, least_radius = 0;
};

struct Case {
  std::string name;
  std::function<int()> make;  // the kernel body
  Truth truth;
};

gp_Ax3 frame(const Vec& o, const Vec& z) { return gp_Ax3(gp_Pnt(o[0], o[1], o[2]), gp_Dir(z[0], z[1], z[2])); }

Vec unit(const Vec& a) {
  const double l = norm(a);
  return {a[0] / l, a[1] / l, a[2] / l};
}

Case sphere(const Vec& c, double r) {
  Truth t{{new Geom_SphericalSurface(frame(c, {0, 0, 1}), r)}, 4 * pi * r * r, 4 * pi * r * r * r / 3, r};
  return {"sphere", [=] { int body = 0, f = -1; CRSPSO(c.data(), &r, &body, &f); return f == 0 ? body : 0; }, t};
}

// A cone or cylinder from the base along the axis, radius r1 there and r2
// at the height (either may be 0).
Case cone(const char* name, const Vec& base, const Vec& axis, double r1, double r2, double h) {
  const Vec z = unit(axis);
  const Vec top = {base[0] + h * z[0], base[1] + h * z[1], base[2] + h * z[2]};
  Truth t;
  t.surfaces.push_back(new Geom_Plane(frame(base, z)));
  t.surfaces.push_back(new Geom_Plane(frame(top, z)));
  if (r1 == r2)
    t.surfaces.push_back(new Geom_CylindricalSurface(frame(base, z), r1));
  else
    t.surfaces.push_back(new Geom_ConicalSurface(frame(base, z), std::atan((r2 - r1) / h), r1));
  const double slant = std::hypot(h, r1 - r2);
  t.area = pi * (r1 * r1 + r2 * r2) + pi * (r1 + r2) * slant;
  t.volume = pi * h * (r1 * r1 + r1 * r2 + r2 * r2) / 3;
  t.least_radius = std::max(r1, r2) * h / slant;  // at the wide end, across the side
  if (r1 == r2) t.least_radius = r1;
  return {name,
          [=] {
            int body = 0, f = -1;
            CRCOSO(base.data(), axis.data(), &r1, &r2, &h, &body, &f);
            return f == 0 ? body : 0;
          },
          t};
}

Case torus(const Vec& c, const Vec& axis, double major, double minor) {
  Truth t{{new Geom_ToroidalSurface(frame(c, unit(axis)), major, minor)}, 4 * pi * pi * major * minor,
          2 * pi * pi * major * minor * minor, minor};
  return {"torus",
          [=] {
            int body = 0, f = -1;
            CRTOSO(c.data(), axis.data(), &major, &minor, &body, &f);
            return f == 0 ? body : 0;
          },
          t};
}

// Two solids united at a common disc, the truth made of the given parts of
// theirs: surfaces (the lower's, then the upper's, by place) and the area
// less the two discs of radius r that meet.
Case united(const char* name, const Case& lower, const Case& upper, std::vector<std::pair<int, int>> surfaces,
            double r) {
  Truth t;
  for (const auto& [which, k] : surfaces)
    t.surfaces.push_back((which == 0 ? lower : upper).truth.surfaces[static_cast<std::size_t>(k)]);
  t.area = lower.truth.area + upper.truth.area - 2 * pi * r * r;
  t.volume = lower.truth.volume + upper.truth.volume;
  t.least_radius = std::min(lower.truth.least_radius, upper.truth.least_radius);
  auto make = [lower, upper] {
    int target = lower.make(), tool = upper.make();
    const int tools = kt::tag_list({tool});
    int n = 0, results = 0, f = -1;
    UNIBYS(&target, &tools, &n, &results, &f);
    return f == 0 && n == 1 ? target : 0;
  };
  return {name, make, t};
}

// A shaft with a step (a ring face between its two sides), and a cup (a
// cylinder under a widening cone whose axis runs the other way: one run
// of columns about two axes).
Case shaft() {
  return united("stepped shaft", cone("", {0, 0, 0}, {0, 0, 1}, 0.02, 0.02, 0.03),
                cone("", {0, 0, 0.03}, {0, 0, 1}, 0.01, 0.01, 0.04), {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}}, 0.01);
}
Case cup() {
  return united("cup", cone("", {0, 0, 0}, {0, 0, 1}, 0.01, 0.01, 0.03),
                cone("", {0, 0, 0.03}, {0, 0, 1}, 0.01, 0.02, 0.04), {{0, 0}, {0, 2}, {1, 1}, {1, 2}}, 0.01);
}

// A sphere with a spherical void about its centre: the void's face looks
// into it, against its surface's normal.
Case hollow() {
  const Case outer = sphere({0, 0, 0.01}, 0.05), inner = sphere({0, 0, 0.01}, 0.02);
  Truth t;
  t.surfaces = {outer.truth.surfaces[0], inner.truth.surfaces[0]};
  t.area = outer.truth.area + inner.truth.area;
  t.volume = outer.truth.volume - inner.truth.volume;
  t.least_radius = 0.02;
  auto make = [outer, inner] {
    int target = outer.make(), tool = inner.make();
    const int tools = kt::tag_list({tool});
    int n = 0, results = 0, f = -1;
    SUBBYS(&target, &tools, &n, &results, &f);
    return f == 0 && n == 1 ? target : 0;
  };
  return {"hollow sphere", make, t};
}

// A solid less a cylinder about the z axis through it (SUBBYS): the
// truth given whole.
Case drilled(const char* name, const Case& target, double r, Truth t) {
  const Case hole = cone("", {0, 0, -0.1}, {0, 0, 1}, r, r, 0.2);
  t.surfaces.push_back(hole.truth.surfaces[2]);
  auto make = [target, hole] {
    int body = target.make(), tool = hole.make();
    const int tools = kt::tag_list({tool});
    int n = 0, results = 0, f = -1;
    SUBBYS(&body, &tools, &n, &results, &f);
    return f == 0 && n == 1 ? body : 0;
  };
  return {name, make, t};
}

// A sphere drilled through along its axis: a band of it between two
// circles of latitude, the hole's wall looking inwards.
Case napkin_ring() {
  const double r = 0.05, a = 0.02, h = 2 * std::sqrt(r * r - a * a);
  const Case ball = sphere({0, 0, 0}, r);
  return drilled("drilled sphere", ball, a,
                 {{ball.truth.surfaces[0]}, 2 * pi * r * h + 2 * pi * a * h, pi * h * h * h / 6, a});
}
// What a reading of the facets found.
struct Reading {
  long triangles = 0;
  double worst_deviation = 0;  // over the chord
  double worst_turn = 0;       // over the angle
  double worst_normal = 0;     // |stored normal| - 1
  long unpaired = 0;           // edges not used once each way by two triangles
  double area = 0, volume = 0;
};

double distance_to(const Truth& t, const Vec& p) {
  double best = 1e300;
  const gp_Pnt q(p[0], p[1], p[2]);
  for (const Handle(Geom_Surface)& s : t.surfaces) {
    GeomAPI_ProjectPointOnSurf project(q, s);
    if (project.NbPoints() > 0) best = std::min(best, project.LowerDistance());
  }
  return best;
}

double angle_between(const Vec& a, const Vec& b) {
  return std::acos(std::clamp(kt::dot(a, b) / (norm(a) * norm(b)), -1.0, 1.0));
}

Reading read(const std::vector<Kernel_face_facets>& faces, const Truth& t, double chord, double angle) {
  Reading r;
  // Points by their coordinates: the faces' copies of a point are one.
  std::map<std::array<double, 3>, int> ids;
  std::map<std::pair<int, int>, int> directed;
  for (const Kernel_face_facets& f : faces) {
    EXPECT_EQ(f.points.size(), f.normals.size());
    EXPECT_EQ(f.triangles.size() % 3, 0u);
    for (std::size_t i = 0; i < f.normals.size() / 3; ++i)
      r.worst_normal = std::max(r.worst_normal, std::fabs(norm(at(f.normals, static_cast<int>(i))) - 1));
    for (std::size_t k = 0; k + 2 < f.triangles.size(); k += 3) {
      ++r.triangles;
      int c[3];
      Vec p[3], n[3];
      for (int j = 0; j < 3; ++j) {
        c[j] = f.triangles[k + static_cast<std::size_t>(j)];
        p[j] = at(f.points, c[j]);
        n[j] = at(f.normals, c[j]);
      }
      const Vec facet = kt::cross(kt::minus(p[1], p[0]), kt::minus(p[2], p[0]));
      const Vec centroid = {(p[0][0] + p[1][0] + p[2][0]) / 3, (p[0][1] + p[1][1] + p[2][1]) / 3,
                            (p[0][2] + p[1][2] + p[2][2]) / 3};
      for (const Vec& q : {centroid, mid(p[0], p[1]), mid(p[1], p[2]), mid(p[0], p[2])})
        r.worst_deviation = std::max(r.worst_deviation, distance_to(t, q) / chord);
      for (int j = 0; j < 3; ++j) {
        r.worst_turn = std::max(r.worst_turn, angle_between(n[j], n[(j + 1) % 3]) / angle);
        r.worst_turn = std::max(r.worst_turn, angle_between(n[j], facet) / angle);
      }
      r.area += norm(facet) / 2;
      r.volume += kt::dot(p[0], kt::cross(p[1], p[2])) / 6;
      int id[3];
      for (int j = 0; j < 3; ++j) id[j] = ids.emplace(p[j], static_cast<int>(ids.size())).first->second;
      for (int j = 0; j < 3; ++j) ++directed[{id[j], id[(j + 1) % 3]}];
    }
  }
  for (const auto& [e, count] : directed) {
    const auto back = directed.find({e.second, e.first});
    if (count != 1 || back == directed.end() || back->second != 1) ++r.unpaired;
  }
  return r;
}

std::vector<Case> cases() {
  return {sphere({0.01, -0.02, 0.03}, 0.05),
          cone("cylinder", {0, 0, 0}, {0, 0, 1}, 0.03, 0.03, 0.1),
          cone("frustum", {0.01, 0, 0}, {0, 0, 1}, 0.04, 0.01, 0.08),
          cone("frustum upside down, aslant", {0, 0.02, 0}, {1, 1, 0.5}, 0.01, 0.04, 0.06),
          cone("cone to an apex", {0, 0, 0}, {0, 1, 0}, 0.03, 0, 0.05),
          torus({0, 0, 0.01}, {0, 0, 1}, 0.06, 0.015),
          torus({0.02, 0, 0}, {1, 0, 1}, 0.03, 0.01),
          shaft(),
          cup(),
          hollow(),
          napkin_ring()};
}

TEST_F(FacetsTest, SolidsOfRevolutionAreCoveredWithinTheTolerancesAndCloseUp) {
  // A chord that sets the steps, and an angle that does.
  for (const auto& [chord, angle] : {std::pair{5e-5, 0.25}, std::pair{1e-3, 0.12}})
    for (const Case& c : cases()) {
      SCOPED_TRACE(c.name + " at chord " + std::to_string(chord) + ", angle " + std::to_string(angle));
      const int body = c.make();
      ASSERT_NE(body, 0);
      std::vector<Kernel_face_facets> faces;
      ASSERT_EQ(PK_BODY_make_face_facets(body, chord, angle, &faces), 0);
      EXPECT_EQ(faces.size(), kt::parts_of(body, KERNEL_CLASS_FACE).size());
      const Reading r = read(faces, c.truth, chord, angle);
      EXPECT_GT(r.triangles, 0);
      EXPECT_LE(r.worst_deviation, 1.0);
      EXPECT_LE(r.worst_turn, 1.0);
      EXPECT_LE(r.worst_normal, 1e-12);
      EXPECT_EQ(r.unpaired, 0);
      // Within what a surface a chord away gives (the facets lie inside
      // convex faces).
      const double share = 3 * chord / c.truth.least_radius;
      EXPECT_NEAR(r.area, c.truth.area, share * c.truth.area);
      EXPECT_GT(r.volume, 0);
      EXPECT_NEAR(r.volume, c.truth.volume, 1.5 * share * c.truth.volume);
      int ifail = 0;
      int tag = body;
      DELENT(&tag, &ifail);
    }
}

TEST_F(FacetsTest, FinerTolerancesGiveMoreFacetsAndEachFaceItsOwn) {
  const Case c = cone("frustum", {0, 0, 0}, {0, 0, 1}, 0.04, 0.01, 0.08);
  const int body = c.make();
  std::vector<Kernel_face_facets> coarse, fine;
  ASSERT_EQ(PK_BODY_make_face_facets(body, 1e-4, 0.25, &coarse), 0);
  ASSERT_EQ(PK_BODY_make_face_facets(body, 1e-5, 0.25, &fine), 0);
  ASSERT_EQ(coarse.size(), 3u);
  const std::vector<int> parts = kt::parts_of(body, KERNEL_CLASS_FACE);
  for (std::size_t i = 0; i < coarse.size(); ++i) {
    EXPECT_EQ(coarse[i].face, parts[i]);
    EXPECT_GT(fine[i].triangles.size(), 2 * coarse[i].triangles.size());
  }
}

// A body with a face the grids do not take (the planes of a block) is
// meshed whole by Open CASCADE's mesher, and still closes up.
TEST_F(FacetsTest, OtherBodiesAreMeshedAndCloseUp) {
  const kernel_bodies::Made cube = kernel_bodies::cube(0.02);
  ASSERT_NE(cube.body, 0);
  std::vector<Kernel_face_facets> faces;
  ASSERT_EQ(PK_BODY_make_face_facets(cube.body, 1e-5, 0.25, &faces), 0);
  Truth t;
  for (const Vec& o : {Vec{0, 0, 0}, Vec{0.02, 0.02, 0.02}})
    for (const Vec& z : {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}}) t.surfaces.push_back(new Geom_Plane(frame(o, z)));
  const Reading r = read(faces, t, 1e-5, 0.25);
  EXPECT_EQ(faces.size(), 6u);
  EXPECT_LE(r.worst_deviation, 1.0);
  EXPECT_EQ(r.unpaired, 0);
  EXPECT_NEAR(r.area, 6 * 0.02 * 0.02, 1e-12);
  EXPECT_NEAR(r.volume, 0.02 * 0.02 * 0.02, 1e-14);
}

TEST_F(FacetsTest, ArgumentsAreChecked) {
  const Case c = sphere({0, 0, 0}, 0.01);
  const int body = c.make();
  std::vector<Kernel_face_facets> faces;
  EXPECT_EQ(PK_BODY_make_face_facets(body, 1e-5, 0.25, nullptr), KERNEL_NULL_ARGUMENT);
  for (const auto& [chord, angle] : {std::pair{0.0, 0.25}, std::pair{1e-5, 0.0}, std::pair{1e-5, pi}, std::pair{std::nan(""), 0.25}})
    EXPECT_EQ(PK_BODY_make_face_facets(body, chord, angle, &faces), KERNEL_BAD_VALUE);
  const kernel_bodies::Made wire = kernel_bodies::wire({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(PK_BODY_make_face_facets(wire.body, 1e-5, 0.25, &faces), KERNEL_NOT_OFFERED);
}

}  // namespace

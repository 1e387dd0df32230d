// Test-only surface records.
#include "tests/support/surface_fixtures.h"

#include <cmath>
#include <numbers>

#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"

namespace surface_fixtures {
namespace {
// Builds small surface records of known shape and pairs them with (u, v) points at which tests
// probe them. Builders that need curves make them, pass them to a create call and free them before
// returning, so the caller has just the surface to look after. surface_cases and inversion_cases
// gather records into lists with their probe points. From there a record goes one of two ways:
// add_surface hands it to a block and clears the case's pointer, or release_surface_record frees
// it by its type code.
constexpr double PI = std::numbers::pi;

// Releases the record as soon as the generator is made, so the generator must hold data of its
// own. The caller must not use or free the record afterwards, and frees the generator instead.
GENERATOR* held(int type, void* record) {
  GENERATOR* g = create_generator(GENERATOR_MODE_COPY, type, &record);
  release_surface_record(type, record);
  return g;
}

STRING* line(const double a[3], const double b[3]) {
  const double pts[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  return create_string(STRING_ITEM_POINTS_ADDRESS, 2, pts, STRING_ITEM_END);
}

// Poles are x, y, z, weight, with the u index running fastest: nr rows of nc poles. The lengths
// are not checked here: uk must have nc + p - 1 values and vk nr + q - 1, with each end value
// repeated as often as the degree. Five poles of degree 3 take 5 + 3 - 1 = 7 knots.
PSURFACE* nurbs_surface(int p, int q, int nc, int nr, const std::vector<double>& poles,
                        const std::vector<double>& uk, const std::vector<double>& vk,
                        short rational, const double origin[3] = nullptr) {
  const double zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(p), static_cast<short>(q),
                         static_cast<short>(nc), static_cast<short>(nr), poles.data(), 0.0,
                         uk.data(), vk.data(), origin ? origin : zero, short(0), short(0), rational,
                         short(0), short(0), short(0), short(0));
}

// An arc of radius r about centre c in the plane of the unit axes x and y.
CONIC* arc(const double c[3], const double x[3], const double y[3], double r, double a0,
           double a1) {
  const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                       x[0] * y[1] - x[1] * y[0]};
  // The axes are the columns of orient, and the centre is given by its coordinates along those
  // axes, not in model space. For c = (0, 0, 1), x = (1, 0, 0), y = (0, 0, 1), z comes out as (0,
  // -1, 0) and local as (0, 1, 0).
  const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  const double local[3] = {c[0] * x[0] + c[1] * x[1] + c[2] * x[2],
                           c[0] * y[0] + c[1] * y[1] + c[2] * y[2],
                           c[0] * z[0] + c[1] * z[1] + c[2] * z[2]};
  return create_conic(CONIC_MODE_ARC, local, r, a0, a1, orient);
}

}  // namespace

// A null record is ignored, so a case already handed to a block may be passed too. The free calls
// get the address of a local pointer, so the caller's own pointer keeps its old value and must not
// be used again.
void release_surface_record(int type, void* record) {
  if (!record) return;
  switch (type) {
    case GCO_CONIC: {
      auto* c = static_cast<CONIC*>(record);
      free_conic(&c);
      break;
    }
    case GCO_STRING: {
      auto* s = static_cast<STRING*>(record);
      free_string(&s);
      break;
    }
    case GCO_PCURVE: {
      auto* c = static_cast<PCURVE*>(record);
      free_pcurve(&c);
      break;
    }
    case GCO_PSURFACE: {
      auto* s = static_cast<PSURFACE*>(record);
      free_psurface(&s);
      break;
    }
    case GCO_TCYLINDER: {
      auto* s = static_cast<TCYLINDER*>(record);
      free_tcylinder(&s);
      break;
    }
    case GCO_SREVOLUTION: {
      auto* s = static_cast<SREVOLUTION*>(record);
      free_srevolution(&s);
      break;
    }
    case GCO_RSURFACE: {
      auto* s = static_cast<RSURFACE*>(record);
      free_rsurface(&s);
      break;
    }
    case GCO_PLANE: {
      auto* p = static_cast<PLANE*>(record);
      free_plane(&p);
      break;
    }
    // Spheres are released as CYLINDER records, so a change to this branch affects both types.
    case GCO_CYLINDER:
    case GCO_SPHERE: {
      auto* c = static_cast<CYLINDER*>(record);
      free_cylinder(&c);
      break;
    }
    case GCO_CONE: {
      auto* c = static_cast<CONE*>(record);
      free_cone(&c);
      break;
    }
    case GCO_TORUS: {
      auto* t = static_cast<TORUS*>(record);
      free_torus(&t);
      break;
    }
    default:
      break;
  }
}

int add_surface(Test_block& block, Surface_case& c) {
  const int id = block.add(c.type, c.record);
  // The block owns the record now; clearing the pointer keeps a later release_surface_record on
  // this case from freeing it a second time.
  c.record = nullptr;
  return id;
}

void* bicubic_psurface(bool rational) {
  std::vector<double> poles;
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) {
      const double x = i * 1.0, y = j * 1.2;
      const double z = 0.4 * std::sin(1.3 * i + 0.3) * std::cos(0.9 * j) + 0.1 * i * j;
      // The rational weights cycle through 1, 1.3 and 1.6: i = 2, j = 1 gives (2 + 2) % 3 = 1 and
      // so 1.3.
      const double w = rational ? 1.0 + 0.3 * ((i + 2 * j) % 3) : 1.0;
      poles.insert(poles.end(), {x, y, z, w});
    }
  }
  const double origin[3] = {0.5, -0.25, 1.0};
  return nurbs_surface(3, 3, 5, 5, poles, {0, 0, 0, 1.5, 3, 3, 3}, {0, 0, 0, 1, 2, 2, 2},
                       rational ? 1 : 0, origin);
}

void* collapsed_row_psurface() {
  // Row j at height z_j, radius r_j; row 0 is one point (the pole).
  std::vector<double> poles;
  // Row 1 lies in the plane of the pole, so the pole has a tangent plane.
  const double zs[4] = {-1.0, -1.0, 0.0, 1.0}, rs[4] = {0.0, 0.8, 1.1, 1.0};
  // Radius 0 puts all four poles of row 0 at (0, 0, -1), so at v = 0 every u gives that one point.
  // The angle stops at 0.5 * 3 = 1.5 radians, so the surface is not closed in u.
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      const double a = 0.5 * i;
      poles.insert(poles.end(), {rs[j] * std::cos(a), rs[j] * std::sin(a), zs[j], 1.0});
    }
  }
  return nurbs_surface(2, 2, 4, 4, poles, {0, 0, 1, 2, 2}, {0, 0, 1, 2, 2}, 0);
}

void* bilinear_psurface_s() {
  const double poles[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
  PSURFACE* s = create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2), short(2),
                                poles, 0.0);
  // The call above passes no origin, so it is written into the record afterwards, if there is a
  // record.
  if (s) s->origin[2] = 5;
  return s;
}

void* line_srevolution() {
  const double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 1}, g0[3] = {1, 0, 0}, g1[3] = {1, 0, 1};
  STRING* axis = line(a0, a1);
  GENERATOR* gen = held(GCO_STRING, line(g0, g1));
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * PI, &axis, &gen);
  // The axis and generator may go only after the create call has read them, and the surface
  // outlives both, so it must not depend on them.
  free_string(&axis);
  free_generator(&gen);
  return s;
}

void* arc_on_axis_srevolution() {
  const double a0[3] = {0, 0, 1}, a1[3] = {0, 0, 3}, c[3] = {0, 0, 1}, x[3] = {1, 0, 0},
               y[3] = {0, 0, 1};
  STRING* axis = line(a0, a1);
  // The arc runs in the xz plane from (2, 0, 1) at angle 0 to (0, 0, 3) at PI / 2, which is on the
  // axis. The full turn gives a half sphere of radius 2 whose pole is the same point for every v.
  GENERATOR* gen = held(GCO_CONIC, arc(c, x, y, 2.0, 0.0, PI / 2));
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * PI, &axis, &gen);
  free_string(&axis);
  free_generator(&gen);
  return s;
}

void* pcurve_srevolution() {
  // A closed periodic-looking cubic loop in the xz plane, off the z axis.
  PCURVE* g = curve_fixtures::nurbs_pcurve(
      3,
      {{3, 0, 0, 1}, {4, 0, 0.5, 1}, {3.5, 0, 1.5, 1}, {2.5, 0, 1.5, 1}, {2, 0, 0.5, 1},
       {3, 0, 0, 1}},
      {0, 0, 0, 1, 2, 3, 3, 3});
  const double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 1};
  STRING* axis = line(a0, a1);
  GENERATOR* gen = held(GCO_PCURVE, g);
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * PI, &axis, &gen);
  free_string(&axis);
  free_generator(&gen);
  return s;
}

void* pcurve_tcylinder() {
  PCURVE* g = curve_fixtures::nurbs_pcurve(
      3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, -0.5, 0, 1}, {3, 0.5, 0.2, 1}, {4, 0, 0, 1}},
      {0, 0, 0, 0.5, 1, 1, 1});
  // The sweep leans by 0.2 in x over its rise of 2 in z.
  const double d0[3] = {0, 0, 0}, d1[3] = {0.2, 0, 2};
  STRING* dir = line(d0, d1);
  // The create call takes addresses of void pointers, so untyped copies are passed and the typed
  // pointers stay for the free calls.
  void* gp = g;
  void* dp = dir;
  TCYLINDER* s = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 2.0, int(GCO_STRING), &dp,
                                  int(GCO_PCURVE), &gp);
  free_pcurve(&g);
  free_string(&dir);
  return s;
}

void* jdir1_rsurface() {
  // The two curves differ in more than shape: the first is cubic over 0..2 and runs from x = 0 to
  // 3, the second is quadratic over 0..1 and runs back from x = 3 to 0.
  PCURVE* c1 = curve_fixtures::nurbs_pcurve(
      3, {{0, 0, 0, 1}, {1, 0.3, 0, 1}, {2, -0.2, 0.1, 1}, {3, 0, 0, 1}}, {0, 0, 0, 2, 2, 2});
  PCURVE* c2 = curve_fixtures::nurbs_pcurve(
      2, {{3, 2, 0.5, 1}, {1.5, 2.5, 0.8, 1}, {0, 2, 0.3, 1}}, {0, 0, 1, 1});
  GENERATOR* g1 = held(GCO_PCURVE, c1);
  GENERATOR* g2 = held(GCO_PCURVE, c2);
  const double o[3] = {0, 0, 0};
  // A line from a point to itself fills the STRING argument; it has no length and so no direction.
  STRING* none = line(o, o);
  RSURFACE* s = create_rsurface(RSURFACE_MODE_VALUES, 1, 0, 0.0, 1.0, &none, &g1, &g2);
  free_string(&none);
  free_generator(&g1);
  free_generator(&g2);
  return s;
}

// Both lines run the same way, from x = 0 to 1, unlike the opposed curves of jdir1_rsurface.
void* string_rsurface(int jdir) {
  const double a0[3] = {0, 0, 0}, a1[3] = {1, 0, 0}, b0[3] = {0, 1, 0}, b1[3] = {1, 1, 0};
  GENERATOR* g1 = held(GCO_STRING, line(a0, a1));
  GENERATOR* g2 = held(GCO_STRING, line(b0, b1));
  STRING* none = line(a0, a0);
  RSURFACE* s = create_rsurface(RSURFACE_MODE_VALUES, jdir, 0, 0.0, 1.0, &none, &g1, &g2);
  free_string(&none);
  free_generator(&g1);
  free_generator(&g2);
  return s;
}

// Copying a case copies the pointer and not the record, so just one copy may be released or added
// to a block.
std::vector<Surface_case> surface_cases() {
  std::vector<Surface_case> cases;
  // The shared frame is tilted, but x and z must stay unit and square to each other: 0.6 * 0.6 +
  // 0.8 * 0.8 = 1 and x . z = 0.
  const double c[3] = {0.5, -1, 2}, x[3] = {0, 1, 0}, z[3] = {0.6, 0, 0.8};
  {
    // The plane's coefficients must agree with these vectors: uvec x vvec = (0.8, -0.6, 0), and at
    // org 0.8 * 1 - 0.6 * 2 + 0.4 = 0.
    const double org[3] = {1, 2, 3}, uvec[3] = {0.6, 0.8, 0}, vvec[3] = {0, 0, 1};
    cases.push_back({"plane", GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.8, -0.6, 0.0, 0.4,
                                                      org, uvec, vvec),
                     {{0.3, -2}, {4, 1.5}}, {{0, 0}}});
  }
  cases.push_back({"cylinder", GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, c, x, z),
                   {{0.5, 1.0}, {-3, 4.0}}, {{1.0, 0.0}, {2.0, 2 * PI - 1e-9}}});
  // Radius 1 at the half angle PI / 6 puts the apex 1 / sin(PI / 6) = 2 along the slant from the
  // base circle, so the probe at u = -3 lies beyond it.
  cases.push_back({"cone past its apex", GCO_CONE,
                   create_cone(CREATE_CONE_FULL, 1.0, PI / 6, c, x, z),
                   {{0.5, 1.0}, {1.5, 5.0}, {-3.0, 2.0}}, {{-1.99, 0.5}, {2, 0.0}}});
  cases.push_back({"sphere", GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 1.5, c, x, z),
                   {{0.3, 1.0}, {-0.7, 4.0}}, {{PI / 2, 0.0}, {-PI / 2, 0.0}, {0.2, 0.0}}});
  cases.push_back({"ring torus", GCO_TORUS, create_torus(CREATE_TORUS_FULL, 3.0, 1.0, c, x, z),
                   {{0.3, 1.0}, {2.5, 4.0}, {-2.0, 0.5}}, {{PI, 0.0}, {0.0, 0.0}}});
  // The tube radius 2 exceeds the ring radius 1, so the tube crosses the axis where 1 + 2 cos(u) =
  // 0, at about u = 2.094. The special point u = 1.9 stops just short of that, about 0.35 from the
  // axis.
  cases.push_back({"spindle torus", GCO_TORUS, create_torus(CREATE_TORUS_FULL, 1.0, 2.0, c, x, z),
                   {{0.3, 1.0}, {-1.5, 4.0}}, {{1.9, 0.0}}});
  cases.push_back({"line srevolution", GCO_SREVOLUTION, line_srevolution(),
                   {{0.5, 1.0}, {0.25, 4.0}, {0.75, -2.0}}, {{0.0, 0.0}, {1.0, PI}}});
  cases.push_back({"arc srevolution ending on its axis", GCO_SREVOLUTION,
                   arc_on_axis_srevolution(), {{0.4, 1.0}, {1.2, 4.0}},
                   {{PI / 2, 0.0}, {0.0, 3.0}, {0.3, 2 * PI}}});
  cases.push_back({"closed pcurve srevolution", GCO_SREVOLUTION, pcurve_srevolution(),
                   {{0.4, 1.0}, {1.6, 4.0}, {2.5, 2.5}}, {{0.0, 0.0}, {3.0, 1.0}, {1.5, 6.2}}});
  cases.push_back({"pcurve tcylinder", GCO_TCYLINDER, pcurve_tcylinder(),
                   {{0.3, 0.5}, {0.7, 1.5}}, {{0.0, 0.0}, {1.0, 2.0}, {0.5, 1.0}}});
  cases.push_back({"rsurface jdir 1", GCO_RSURFACE, jdir1_rsurface(),
                   {{0.3, 0.4}, {0.8, 0.7}}, {{0.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}});
  cases.push_back({"bicubic psurface", GCO_PSURFACE, bicubic_psurface(false),
                   {{0.7, 0.4}, {2.2, 1.6}}, {{0.0, 0.0}, {3.0, 2.0}, {1.5, 1.0}}});
  cases.push_back({"rational bicubic psurface", GCO_PSURFACE, bicubic_psurface(true),
                   {{0.7, 0.4}, {2.2, 1.6}}, {{0.0, 2.0}, {3.0, 0.0}, {1.5, 1.0}}});
  cases.push_back({"psurface with a collapsed row", GCO_PSURFACE, collapsed_row_psurface(),
                   {{0.5, 0.7}, {1.4, 1.5}}, {{0.7, 0.0}, {2.0, 2.0}}});
  return cases;
}

void* disc_srevolution() {
  // The generator starts on the axis and is square to it, which gives a flat disc of radius 2. At
  // u = 0 every v gives the centre, so v cannot be found from the point there.
  const double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 1}, g0[3] = {0, 0, 0}, g1[3] = {2, 0, 0};
  STRING* axis = line(a0, a1);
  GENERATOR* gen = held(GCO_STRING, line(g0, g1));
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * PI, &axis, &gen);
  free_string(&axis);
  free_generator(&gen);
  return s;
}

namespace {
// The rounded square of half-width 1 about the z axis as the poles of a
// closed quadratic: 9 poles, the first and the last at (1, 0).
void rounded_square_row(std::vector<double>& poles, double scale, double z) {
  // The first and last legs both run along +y, so the loop closes without a corner. The curve cuts
  // inside the square: at knot 1 it passes (0.5, 1), midway between the second and third poles. A
  // scale of 0 collapses the row to (0, 0, z).
  const double sq[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0},
                           {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (const auto& q : sq) poles.insert(poles.end(), {scale * q[0], scale * q[1], z, 1});
}
}  // namespace

void* rounded_tube_psurface() {
  std::vector<double> poles;
  rounded_square_row(poles, 1, 0);
  rounded_square_row(poles, 1, 2);
  return nurbs_surface(2, 1, 9, 2, poles, {0, 0, 1, 2, 3, 4, 5, 6, 7, 7}, {0, 1}, 0);
}

void* rounded_torus_psurface() {
  const double sq[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0},
                           {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  std::vector<double> poles;
  for (const auto& ring : sq)
    for (const auto& section : sq) {
      // The section's x is added to the ring's factor 4, so the factor stays within 3..5 and the
      // tube keeps clear of the axis. Ring pole (0, 1) with section pole (1, 1) gives (0, 5, 1).
      const double radial = 4 + section[0];
      poles.insert(poles.end(), {radial * ring[0], radial * ring[1], section[1], 1});
    }
  const std::vector<double> k = {0, 0, 1, 2, 3, 4, 5, 6, 7, 7};
  return nurbs_surface(2, 2, 9, 9, poles, k, k, 0);
}

void* flat_cone_psurface() {
  std::vector<double> poles;
  rounded_square_row(poles, 1, 0);
  // Scale 0 puts all nine poles at the apex. Just below it the loop is tiny but still whole: (u,
  // v) = (3.5, 1 - 1e-5) gives (-1e-5, 0, 0.499995), opposite the seam on the +x side.
  rounded_square_row(poles, 0, 0.5);
  return nurbs_surface(2, 1, 9, 2, poles, {0, 0, 1, 2, 3, 4, 5, 6, 7, 7}, {0, 1}, 0);
}

std::vector<Surface_case> inversion_cases() {
  std::vector<Surface_case> cases;
  // u = 0 and u = 7 are the same point on the closed loop, so the probes on the seam have two
  // valid values of u.
  cases.push_back({"rounded tube closed in u", GCO_PSURFACE, rounded_tube_psurface(),
                   {{0.6, 0.3}, {3.5, 0.8}, {6.4, 0.5}},
                   {{0.0, 0.5}, {7.0, 0.0}, {0.0, 1.0}, {6.99, 1.0}}});
  cases.push_back({"flat cone closed in u, its top collapsed", GCO_PSURFACE,
                   flat_cone_psurface(), {{1.5, 0.5}, {5.0, 0.2}},
                   // Near the apex on the far side of the seam: the corner at
                   // the apex reaches it only by jumping half a turn.
                   {{3.5, 1 - 1e-5}, {3.5, 1 - 4e-5}, {0.0, 1.0}, {7.0, 0.0}}});
  cases.push_back({"rounded torus closed in u and v", GCO_PSURFACE, rounded_torus_psurface(),
                   {{0.5, 0.5}, {2.3, 3.1}, {3.6, 1.2}, {6.5, 6.6}},
                   {{0.0, 0.0}, {7.0, 2.0}, {1.0, 7.0}, {6.99, 0.01}}});
  cases.push_back({"disc srevolution from its axis", GCO_SREVOLUTION, disc_srevolution(),
                   {{0.25, 1.0}, {0.8, 4.0}, {0.5, 5.9}}, {{0.0, 0.0}, {1.0, 0.5}}});
  return cases;
}

}  // namespace surface_fixtures

#include "tests/support/nx_csg_kinds_sample.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "gco/access/attribute_access.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/psurface_plane.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/tapered_pocket_tool.h"

namespace nx_samples {
namespace {

constexpr double kPi = 3.14159265358979323846;
using V3 = std::array<double, 3>;
const V3 kUp = {0, 0, 1}, kDown = {0, 0, -1}, kX = {1, 0, 0};

// What a rounded corner of radius r leaves of the square r x r beside it:
// its area, and how far its centroid lies from the round's centre along
// each side.
double corner_area(double r) { return (1 - kPi / 4) * r * r; }
double corner_centroid(double r) { return 2 * r / (3 * (4 - kPi)); }

// A piece of a solid's mass: its volume (negative when taken away), its
// centre and the area it adds.
struct Piece {
  double volume;
  V3 centre;
  double area;
};

struct Builder {
  Test_block& b;
  std::vector<Csg_case> cases;

  int primsol(int type, void* primitive) { return add_operand_primsol(b, type, primitive); }
  static FEATURE_INFO* at(V3 location, V3 n, V3 x, int face = 0) {
    int data = 0;
    return create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, face ? 1 : 0, face ? &face : nullptr,
                               face ? &data : nullptr, location.data(), n.data(), x.data());
  }
  int box(V3 origin, V3 lengths) {
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    PPIPD* p = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    return primsol(PSOL_PPIPED, p);
  }
  int cylinder(V3 base, V3 top, double radius) {
    FEATURE_INFO* info = create_feature_info(0);
    PROT* p = create_prot(GCO_PSOL_MODE, info, base.data(), top.data(), 0.0, nullptr, radius, nullptr, 0.0, nullptr);
    free_feature_info(&info);
    return primsol(PSOL_CYLINDER, p);
  }
  // The GCO face on the shaft's side that a groove names.
  int side_face(V3 base, double radius) {
    Slot_spec g;
    g.usage = 'g';
    const double ref[3] = {1, 0, 0};
    const int surface =
        b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, base.data(), ref, kUp.data()), g);
    return b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1), g);
  }
  int slot(V3 location, int type, double width, double depth, double length, double radius) {
    FEATURE_INFO* f = at(location, kDown, kX);
    PSLOT* r = create_pslot(GCO_PSOL_MODE, f, type, width, nullptr, depth, nullptr, length, nullptr, 0, 0, nullptr, 0,
                            nullptr, radius, nullptr, 0, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_SLOT, r);
  }
  int pocket(V3 location, int type, double diameter, double x, double y, double z, double floor, double corner,
             double taper = 0) {
    FEATURE_INFO* f = at(location, kDown, kX);
    PPOCK* r = create_ppock(GCO_PSOL_MODE, f, type, diameter, nullptr, x, nullptr, y, nullptr, z, nullptr, floor,
                            "floor_r=1", corner, nullptr, taper, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_POCKET, r);
  }
  int groove(V3 location, int face, int type, double diameter, double width, double radius) {
    FEATURE_INFO* f = at(location, kUp, kX, face);
    PGRVE* r = create_pgrve(GCO_PSOL_MODE, f, type, diameter, nullptr, width, nullptr, radius, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_GROOVE, r);
  }
  // The CSG solid of the body operand followed by the features, one
  // operation each on the result before; its MPROPS from the pieces.
  void csg(const char* name, int body, std::initializer_list<std::array<int, 2>> features,
           std::initializer_list<Piece> pieces) {
    std::vector<std::array<int, 3>> ops = {{0, body, 0}};
    for (const std::array<int, 2>& f : features) ops.push_back({f[0], -static_cast<int>(ops.size()), f[1]});
    std::array<double, 5> mprops = {0, 0, 0, 0, 0};
    for (const Piece& p : pieces) {
      mprops[0] += p.volume;
      mprops[1] += p.area;
      for (std::size_t k = 0; k < 3; ++k) mprops[2 + k] += p.volume * p.centre[k];
    }
    for (std::size_t k = 2; k < 5; ++k) mprops[k] /= mprops[0];
    cases.push_back(add_csg_solid(b, name, ops, mprops));
  }
};

Piece block_piece(V3 corner, double w, double d, double h) {
  return {w * d * h, {corner[0] + w / 2, corner[1] + d / 2, corner[2] + h / 2}, 2 * (w * d + w * h + d * h)};
}

// A slot along X of the length at the top z, of a cross-section of the
// area, the centroid that deep and the edges below the top that long: the
// material taken, the top's opening taken, the walls, floor and ends added.
Piece slot_piece(V3 location, double length, double width, double section, double depth_of_centroid, double below) {
  return {-section * length,
          {location[0], location[1], location[2] - depth_of_centroid},
          -width * length + below * length + 2 * section};
}

// A U-slot: w x d less its two floor corners of radius r.
Piece u_slot_piece(V3 location, double w, double d, double r, double length) {
  const double corners = 2 * corner_area(r);
  const double section = w * d - corners;
  const double centroid = (w * d * d / 2 - corners * (d - r + corner_centroid(r))) / section;
  return slot_piece(location, length, w, section, centroid, 2 * (d - r) + (w - 2 * r) + kPi * r);
}

// A ball-end slot: walls d - r deep over a half disc of radius r = w / 2.
Piece ball_slot_piece(V3 location, double w, double d, double length) {
  const double r = w / 2, walls = w * (d - r), disc = kPi * r * r / 2;
  const double centroid = (walls * (d - r) / 2 + disc * (d - r + 4 * r / (3 * kPi))) / (walls + disc);
  return slot_piece(location, length, w, walls + disc, centroid, 2 * (d - r) + kPi * r);
}

// A rectangular pocket lx x ly, d deep, of corner radius rc and floor
// radius rf below the top at the location: the rounded prism, less the
// material the floor's round leaves along the straight walls and about the
// corners (its section's centroid turned by Pappus); the opening taken,
// walls, floor and the round's faces added.  The section the round leaves
// is the square rf x rf less the quarter disc, (1 - pi / 4) rf^2, its
// centroid 2 rf / (3 (4 - pi)) from the wall and the floor; about the four
// corners together it turns a whole turn at rc - rf + that from the
// corners' axes (any 0 < rf <= rc: at rf = rc the round is a sphere's
// eighth and the section still never crosses the axis).  The round's face
// is the quarter arc pi rf / 2, its centroid 2 rf / pi out from the arc's
// centre, turned the same way.
Piece rect_pocket_piece(V3 location, double lx, double ly, double d, double rc, double rf) {
  const double opening = lx * ly - (4 - kPi) * rc * rc;
  const double straight = 2 * (lx + ly) - 8 * rc;
  const double kept = corner_area(rf) * (straight + 2 * kPi * (rc - rf + corner_centroid(rf)));
  const double volume = opening * d - kept;
  const double depth = (opening * d * d / 2 - kept * (d - rf + corner_centroid(rf))) / volume;
  const double walls = (straight + 2 * kPi * rc) * (d - rf);
  const double floor = (lx - 2 * rf) * (ly - 2 * rf) - (4 - kPi) * (rc - rf) * (rc - rf);
  const double round = kPi / 2 * rf * (straight + 2 * kPi * (rc - rf + 2 * rf / kPi));
  return {-volume, {location[0], location[1], location[2] - depth}, -opening + walls + floor + round};
}

// A rectangular pocket lx x ly at the top, d deep, its walls leaning in by
// the angle a (degrees) and its four leaning corner edges then rounded by
// r.  The walls meet inside at phi = pi - acos(sin^2 a); a round takes
// r^2 (cot(phi / 2) - (pi - phi) / 2) of each section square to its edge,
// which leans from the depth by (tan a, tan a, 1): every slice across the
// depth of what it takes is the same, of that section over cos(lean), its
// centre at half the depth.  The walls lose strips r cot(phi / 2) wide
// along the edges; the rounds' faces are r (pi - phi) wide.
Piece tapered_pocket_piece(V3 location, double lx, double ly, double d, double r, double a) {
  const double t = std::tan(a * kPi / 180), s = std::sin(a * kPi / 180);
  const double phi = kPi - std::acos(s * s), along = std::sqrt(1 + 2 * t * t);
  const double section = r * r * (1 / std::tan(phi / 2) - (kPi - phi) / 2);
  const double slice = section * along;  // of each corner, across the depth
  // The tapered box: its cross-section (lx - 2 t z)(ly - 2 t z) at depth z.
  const double l = lx + ly, p = lx * ly;
  const double box = p * d - l * t * d * d + 4 * t * t * d * d * d / 3;
  const double box_moment = p * d * d / 2 - 2 * l * t * d * d * d / 3 + t * t * d * d * d * d;
  const double volume = box - 4 * slice * d;
  const double depth = (box_moment - 4 * slice * d * d / 2) / volume;
  const double opening = p - 4 * slice;
  const double floor = (lx - 2 * t * d) * (ly - 2 * t * d) - 4 * slice;
  const double walls = (2 * l - 4 * t * d) * d / std::cos(a * kPi / 180) - 8 * r / std::tan(phi / 2) * d * along;
  const double rounds = 4 * r * (kPi - phi) * d * along;
  return {-volume, {location[0], location[1], location[2] - depth}, -opening + walls + floor + rounds};
}

// A cylindrical pocket of radius R, d deep, with a floor radius rf.
Piece cyl_pocket_piece(V3 location, double R, double d, double rf) {
  const double opening = kPi * R * R;
  const double kept = corner_area(rf) * 2 * kPi * (R - rf + corner_centroid(rf));
  const double volume = opening * d - kept;
  const double depth = (opening * d * d / 2 - kept * (d - rf + corner_centroid(rf))) / volume;
  const double walls = 2 * kPi * R * (d - rf), floor = kPi * (R - rf) * (R - rf);
  const double round = kPi / 2 * rf * 2 * kPi * (R - rf + 2 * rf / kPi);
  return {-volume, {location[0], location[1], location[2] - depth}, -opening + walls + floor + round};
}

// A U-groove at the height of the location on a shaft of radius Ro about
// a vertical axis: the ring from radius r over the width w less the two
// floor corners of radius rc; the band of the shaft's side taken, the
// sides, floor and rounds added.
Piece u_groove_piece(V3 location, double Ro, double r, double w, double rc) {
  const double kept = 2 * corner_area(rc) * 2 * kPi * (r + rc - corner_centroid(rc));
  const double volume = kPi * (Ro * Ro - r * r) * w - kept;
  const double sides = 2 * kPi * (Ro * Ro - (r + rc) * (r + rc)), floor = 2 * kPi * r * (w - 2 * rc);
  const double rounds = 2 * (kPi / 2 * rc) * 2 * kPi * (r + rc - 2 * rc / kPi);
  return {-volume, location, -2 * kPi * Ro * w + sides + floor + rounds};
}

// A ball groove: the ball of radius b whose centre runs at r + b about
// the axis, its disc's part inside the shaft turned (Pappus); the band of
// the side taken, the torus' part inside added.
Piece ball_groove_piece(V3 location, double Ro, double r, double b) {
  const double centre = r + b, h = Ro - centre, half_chord = std::sqrt(b * b - h * h), alpha = std::acos(h / b);
  const double outside = b * b * alpha - h * half_chord;
  const double volume = 2 * kPi * (centre * (kPi * b * b - outside) - 2.0 / 3 * half_chord * half_chord * half_chord);
  const double torus = 2 * kPi * b * (centre * (2 * kPi - 2 * alpha) - 2 * b * std::sin(alpha));
  return {-volume, location, -2 * kPi * Ro * 2 * half_chord + torus};
}

using tapered_pocket::detail::gauss;

// The prism over [410, 430] x [10, 30] between S(x, y) = 10 + 4 B1(u)
// B1(v) (u = (x - 400) / 40, v = y / 40, B1(t) = 2 t (1 - t)) and z = 30.
std::array<double, 5> bsurface_prism_mprops() {
  auto b1 = [](double t) { return 2 * t * (1 - t); };
  auto db1 = [](double t) { return 2 - 4 * t; };
  auto S = [&](double x, double y) { return 10 + 4 * b1((x - 400) / 40) * b1(y / 40); };
  std::vector<double> gx, gw;
  gauss(24, gx, gw);
  double volume = 0, mx = 0, my = 0, mz = 0, bottom = 0, sides = 0;
  for (std::size_t i = 0; i < gx.size(); ++i) {
    const double x = 410 + 20 * gx[i];
    for (std::size_t j = 0; j < gx.size(); ++j) {
      const double y = 10 + 20 * gx[j], w = 400 * gw[i] * gw[j];
      const double s = S(x, y), u = (x - 400) / 40, v = y / 40;
      const double sx = 4 * db1(u) / 40 * b1(v), sy = 4 * b1(u) * db1(v) / 40;
      volume += w * (30 - s);
      mx += w * (30 - s) * x;
      my += w * (30 - s) * y;
      mz += w * (900 - s * s) / 2;
      bottom += w * std::sqrt(1 + sx * sx + sy * sy);
    }
    // The four sides: at x = 410 and 430 along y, at y = 10 and 30 along x.
    const double t = 10 + 20 * gx[i];
    sides += 20 * gw[i] * ((30 - S(410, t)) + (30 - S(430, t)) + (30 - S(400 + t, 10)) + (30 - S(400 + t, 30)));
  }
  return {volume, 400 + bottom + sides, mx / volume, my / volume, mz / volume};
}

}  // namespace

std::vector<Csg_case> csg_kinds_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_KINDS", 'a', 0, 0, 1.0));
  Builder s{b, {}};
  {
    // A 60 x 40 x 20 block with a U-slot 6 wide, 4 deep with corners of
    // radius 1 and 20 long, and a ball-end slot of a ball 6 across, 5 deep
    // and 10 long in its top.
    const int block = s.box({0, 0, 0}, {60, 40, 20});
    const int u = s.slot({20, 20, 20}, 3, 6, 4, 20, 1);
    const int ball = s.slot({45, 20, 20}, 2, 6, 5, 10, 0);
    s.csg("BLOCK_U_BALL_SLOTS", block, {{101, u}, {101, ball}},
          {block_piece({0, 0, 0}, 60, 40, 20), u_slot_piece({20, 20, 20}, 6, 4, 1, 20),
           ball_slot_piece({45, 20, 20}, 6, 5, 10)});
  }
  {
    // A 60 x 40 x 20 block with a 20 x 10 pocket 5 deep of corner radius 3
    // and floor radius 1, and a cylindrical pocket 10 across, 6 deep of
    // floor radius 1.5.
    const int block = s.box({100, 0, 0}, {60, 40, 20});
    const int rect = s.pocket({115, 20, 20}, 1, 0, 20, 10, 5, 1, 3);
    const int round = s.pocket({140, 20, 20}, 2, 10, 0, 0, 6, 1.5, 0);
    s.csg("BLOCK_ROUNDED_POCKETS", block, {{103, rect}, {103, round}},
          {block_piece({100, 0, 0}, 60, 40, 20), rect_pocket_piece({115, 20, 20}, 20, 10, 5, 3, 1),
           cyl_pocket_piece({140, 20, 20}, 5, 6, 1.5)});
  }
  {
    // A 60 x 40 x 20 block with a 20 x 10 pocket 6 deep of corner radius 3
    // and floor radius 2 (above half the corner's: the floor's round about
    // each corner a torus whose tube crosses its axis), and a 16 x 12
    // pocket 5 deep whose floor radius is its corner radius 3 (a sphere's
    // eighth at each corner).
    const int block = s.box({200, 100, 0}, {60, 40, 20});
    const int deep = s.pocket({215, 120, 20}, 1, 0, 20, 10, 6, 2, 3);
    const int equal = s.pocket({243, 120, 20}, 1, 0, 16, 12, 5, 3, 3);
    s.csg("BLOCK_DEEP_ROUNDED_POCKETS", block, {{103, deep}, {103, equal}},
          {block_piece({200, 100, 0}, 60, 40, 20), rect_pocket_piece({215, 120, 20}, 20, 10, 6, 3, 2),
           rect_pocket_piece({243, 120, 20}, 16, 12, 5, 3, 3)});
  }
  {
    // A 60 x 40 x 20 block with a 20 x 12 pocket 8 deep tapered by 10
    // degrees, its corners of radius 2.
    const int block = s.box({100, 50, 0}, {60, 40, 20});
    const int rect = s.pocket({130, 70, 20}, 1, 0, 20, 12, 8, 0, 2, 10);
    s.csg("BLOCK_TAPERED_ROUNDED_POCKET", block, {{103, rect}},
          {block_piece({100, 50, 0}, 60, 40, 20), tapered_pocket_piece({130, 70, 20}, 20, 12, 8, 2, 10)});
  }
  {
    // A shaft of radius 10 and 60 long standing at (0, 100) with a U-groove
    // down to diameter 14, 4 wide with corners of radius 1, at height 20,
    // and a ball groove of a ball 4 across down to diameter 14 at height 40.
    const int shaft = s.cylinder({0, 100, 0}, {0, 100, 60}, 10);
    const int side = s.side_face({0, 100, 0}, 10);
    const int u = s.groove({0, 100, 20}, side, 3, 14, 4, 1);
    const int ball = s.groove({0, 100, 40}, side, 2, 14, 4, 0);
    s.csg("SHAFT_GROOVES", shaft, {{102, u}, {102, ball}},
          {{kPi * 100 * 60, {0, 100, 30}, 2 * kPi * 100 + 2 * kPi * 10 * 60}, u_groove_piece({0, 100, 20}, 10, 7, 4, 1),
           ball_groove_piece({0, 100, 40}, 10, 7, 2)});
  }
  namespace pf = primitive_fixtures;
  {
    // A stadium in z = 0 of two lines 6 long and two half circles of
    // radius 2, extruded 5 along z: its area 24 + 4 pi, its rim 12 + 4 pi.
    const std::vector<int> ids = {pf::add_line(b, {200, -2, 0}, {206, -2, 0}),
                                  pf::add_arc(b, {206, 0, 0}, 2, -kPi / 2, kPi / 2),
                                  pf::add_line(b, {206, 2, 0}, {200, 2, 0}),
                                  pf::add_arc(b, {200, 0, 0}, 2, kPi / 2, 3 * kPi / 2)};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {200, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
    b.slots()[prism].header->usage = 'g';
    PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
    gco_free_and_null(p->limit1_expr);
    gco_free_and_null(p->limit2_expr);
    const double area = 24 + 4 * kPi, rim = 12 + 4 * kPi;
    s.cases.push_back(add_csg_solid(b, "PRISM_STADIUM", {{0, prism, 0}}, {area * 5, 2 * area + rim * 5, 203, 0, 2.5}));
  }
  {
    // A half disc of radius 2 in y = 0, its diameter on x = 310 from z = -2
    // to 2, bulging away from the z axis through (300, 0, 0) and turned a
    // whole turn about it (Pappus): pi^2 r^2 R + 4/3 pi r^3 with R = 10,
    // the arc's face 2 pi^2 r R + 4 pi r^2 and the diameter's 4 pi r R.
    const std::vector<int> ids = {pf::add_arc(b, {310, 0, 0}, 2, -kPi / 2, kPi / 2, {1, 0, 0, 0, 0, 1, 0, -1, 0}),
                                  pf::add_line(b, {310, 0, 2}, {310, 0, -2})};
    const int vase = pf::add_vase(b, {pf::Contour_solid{{ids}}}, {310, 0, 0, 1, 0, 0, 0, 0, 1}, {300, 0, 0},
                                  {0, 0, 1}, 0, 2 * kPi);
    b.slots()[vase].header->usage = 'g';
    PRSWP* p = static_cast<PRSWP*>(static_cast<PRIMSOL*>(b.slots()[vase].entity)->primitive);
    gco_free_and_null(p->angle1_expr);
    gco_free_and_null(p->angle2_expr);
    const double volume = kPi * kPi * 40 + 32 * kPi / 3, area = kPi * kPi * 40 + 16 * kPi + 80 * kPi;
    s.cases.push_back(add_csg_solid(b, "VASE_HALF_DISC", {{0, vase, 0}}, {volume, area, 300, 0, 0}));
  }
  {
    // A 20 x 20 prism over [410, 430] x [10, 30] from a curved limit, a
    // biquadratic B-surface over [400, 440] x [0, 40] at height 10 with its
    // middle pole at 14 (S = 10 + 4 B1(u) B1(v)), up to z = 30: the
    // kernel's long extrusion split by the surface.  Its mass properties by
    // Gauss-Legendre quadrature (exact for the volume and centre, whose
    // integrands are polynomials).
    pf::Pole_grid grid = pf::biquadratic(40, {10, 10, 10, 10, 14, 10, 10, 10, 10});
    for (auto& pole : grid.poles) pole[0] += 400;
    Slot_spec g;
    g.usage = 'g';
    const int surface = b.add(GCO_PSURFACE, pf::psurface_of(grid), g);
    const std::vector<int> ids =
        pf::add_polygon(b, {{410, 10, 0}, {430, 10, 0}, {430, 30, 0}, {410, 30, 0}});
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {410, 10, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 30);
    b.slots()[prism].header->usage = 'g';
    PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
    gco_free_and_null(p->limit1_expr);
    gco_free_and_null(p->limit2_expr);
    free_feature_info(&p->finfo);
    const double zero[3] = {0, 0, 0};
    const int kind = 3;
    p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 1, &surface, &kind, zero, zero, zero);
    s.cases.push_back(add_csg_solid(b, "PRISM_LIMIT_BSURFACE", {{0, prism, 0}}, bsurface_prism_mprops()));
  }
  {
    // A slab 100 x 100 x 10 at (0, 200) with two grooves 10 wide and 5
    // deep across its top (at x = 20 and 60), minus a 10 x 10 prism at
    // (80, 240) down through it, trimmed to its four reference faces: the
    // three top faces and the bottom, on two planes.
    const int slab = s.box({0, 200, 0}, {100, 100, 10});
    const int groove1 = s.box({20, 199, 5}, {10, 102, 10});
    const int groove2 = s.box({60, 199, 5}, {10, 102, 10});
    std::vector<int> references;
    for (const std::array<double, 2>& x : {std::array<double, 2>{0, 20}, {30, 60}, {70, 100}})
      references.push_back(pf::add_plane_face(b, {x[0], 200, 10}, {1, 0, 0}, {0, 1, 0},
                                              {{{x[0], 200, 10}, {x[1], 200, 10}, {x[1], 300, 10}, {x[0], 300, 10}}}));
    references.push_back(pf::add_plane_face(b, {0, 200, 0}, {0, 1, 0}, {1, 0, 0},
                                            {{{0, 200, 0}, {0, 300, 0}, {100, 300, 0}, {100, 200, 0}}}));
    const std::vector<int> ids = pf::add_polygon(b, {{80, 240, 20}, {90, 240, 20}, {90, 250, 20}, {80, 250, 20}});
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {80, 240, 20, 1, 0, 0, 0, 1, 0}, {0, 0, -1}, 0, 50);
    b.slots()[prism].header->usage = 'g';
    PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
    gco_free_and_null(p->limit1_expr);
    gco_free_and_null(p->limit2_expr);
    free_feature_info(&p->finfo);
    const double zero[3] = {0, 0, 0};
    p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, zero, zero, zero, 0, nullptr,
                                   static_cast<int>(references.size()), references.data());
    // Each groove takes 1000 of the top and 100 of the two ends and adds a
    // floor of 1000 and two walls of 500; the prism's hole takes 100 of
    // the top and the bottom each and adds four walls of 100.
    const double volume = 100000 - 2 * 5000 - 1000;
    const double area = 2 * 10000 + 4 * 1000 + 2 * (-1000 - 100 + 1000 + 1000) - 200 + 400;
    const std::array<double, 5> mprops = {
        volume, area, (100000 * 50 - 5000 * 25 - 5000 * 65 - 1000 * 85) / volume,
        (100000 * 250 - 10000 * 250 - 1000 * 245) / volume, (100000 * 5 - 10000 * 7.5 - 1000 * 5) / volume};
    s.cases.push_back(add_csg_solid(b, "GROOVED_SLAB_MINUS_PRISM", {{0, slab, 0}, {3, -1, groove1}, {3, -2, groove2},
                                                                    {3, -3, prism}},
                                    mprops));
  }
  return s.cases;
}

}  // namespace nx_samples

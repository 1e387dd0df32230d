#include "tests/support/nx_csg_tapers_sample.h"

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "tests/support/gauss_legendre.h"
#include "tests/support/nx_csg_splines_sample.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/tapered_pocket_tool.h"
#include "tests/support/widening_pocket_tool.h"

namespace nx_samples {
namespace {

constexpr double kPi = 3.14159265358979323846;
using V3 = std::array<double, 3>;
namespace pf = primitive_fixtures;

// A prism swept L along +z from its profile in a plane z = z0, its walls
// leaning in by the angle: its section at height h has the area
// a - p d + k d^2 with d = h tan(angle) (a the profile's area, p its rim,
// k = pi for a profile of lines and half circles, 4 for a square's
// corners), its walls' slant width the rim's there over cos(angle).
std::array<double, 5> tapered_prism_mprops(double a, double p, double k, double angle, double length, V3 middle,
                                           double z0) {
  const double t = std::tan(angle * kPi / 180), l = length;
  const double volume = a * l - p * t * l * l / 2 + k * t * t * l * l * l / 3;
  const double moment = a * l * l / 2 - p * t * l * l * l / 3 + k * t * t * l * l * l * l / 4;
  const double top = a - p * t * l + k * t * t * l * l;
  const double walls = (p * l - k * t * l * l) / std::cos(angle * kPi / 180);
  return {volume, a + top + walls, middle[0], middle[1], z0 + moment / volume};
}

// A section of a tapered prism at one height: its area, its first moments
// about the planes x = 0 and y = 0, and its rim's length.
struct Section {
  double area, mx, my, rim;
};

// The mass properties of a prism swept h along +z from z = 0 whose walls
// lean by the angle (degrees; positive in), its section at the offset
// d = z tan(angle) given: the volume and moments the integrals of the
// section's over z, the area the two ends' and the walls' (the rim's
// integral over the cosine of the taper, every wall meeting the sweep at
// the angle).  Eight-point Gauss-Legendre on 32 panels: exact for the
// polygons' polynomials, within 1e-13 for the smooth sections of arcs and
// splines.
template <typename F>
std::array<double, 5> tapered_section_mprops(F section, double angle, double h) {
  const double t = std::tan(angle * kPi / 180);
  double volume = 0, mx = 0, my = 0, mz = 0, rim = 0;
  gauss_legendre_nodes(0, h / 32, 32, [&](double z, double weight) {
    const Section s = section(z * t);
    volume += weight * s.area;
    mx += weight * s.mx;
    my += weight * s.my;
    mz += weight * s.area * z;
    rim += weight * s.rim;
  });
  const double area = section(0).area + section(h * t).area + rim / std::cos(angle * kPi / 180);
  return {volume, area, mx / volume, my / volume, mz / volume};
}

// A polygon's section: its area, first moments and rim by the shoelace.
Section polygon_section(const std::vector<std::array<double, 2>>& p) {
  Section s{0, 0, 0, 0};
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    const double cross = a[0] * b[1] - b[0] * a[1];
    s.area += cross / 2;
    s.mx += (a[0] + b[0]) * cross / 6;
    s.my += (a[1] + b[1]) * cross / 6;
    s.rim += std::hypot(b[0] - a[0], b[1] - a[1]);
  }
  return s;
}

// The prism's taper: the angle without a text (the fixture's text "0.0"
// would stand for the value), its limits' texts dropped (plain lengths).
void taper_prism(Test_block& b, int prism, double angle) {
  b.slots()[prism].header->usage = 'g';
  PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
  gco_free_and_null(p->limit1_expr);
  gco_free_and_null(p->limit2_expr);
  gco_free_and_null(p->taper_angle_expr);
  p->taper_angle = angle;
}

// The parabolic segment's spline y = 1.5 - 0.375 (u - 2)^2 (u from 0 to
// 4) offset by d to its inside: the offset's point (x, y), its speed over
// the spline's (stretch) and the spline's own speed q.
struct Parabola_offset {
  double d;
  double q(double u) const { return std::sqrt(1 + 0.5625 * (u - 2) * (u - 2)); }
  double x(double u) const { return u - 0.75 * (u - 2) * d / q(u); }
  double y(double u) const { return 1.5 - 0.375 * (u - 2) * (u - 2) - d / q(u); }
  double stretch(double u) const { return 1 - 0.75 * d / (q(u) * q(u) * q(u)); }
  // From u = lo to 4 - lo, by eight-point Gauss over 32 panels: the
  // integrals of (Y - d) dX and (Y^2 - d^2) / 2 dX and the offset's length.
  void integrals(double lo, double& area, double& my, double& length) const {
    area = my = length = 0;
    gauss_legendre_nodes(lo, (4 - 2 * lo) / 32, 32, [&](double u, double weight) {
      const double dx = stretch(u);
      area += weight * (y(u) - d) * dx;
      my += weight * (y(u) * y(u) - d * d) / 2 * dx;
      length += weight * dx * q(u);
    });
  }
};

}  // namespace

std::vector<Csg_case> csg_tapers_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_TAPERS", 'a', 0, 0, 1.0));
  std::vector<Csg_case> cases;
  {
    // A 10 x 10 square in z = 0 at (0, 0) swept 8 along z, its walls
    // leaning in by 10 degrees.
    const std::vector<int> ids = pf::add_polygon(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 8);
    taper_prism(b, prism, 10);
    cases.push_back(add_csg_solid(b, "PRISM_TAPERED_SQUARE", {{0, prism, 0}},
                                  tapered_prism_mprops(100, 40, 4, 10, 8, {5, 5, 0}, 0)));
  }
  {
    // A stadium in z = 0 of two lines 6 long and two half circles of
    // radius 2 about (100, 0) and (106, 0), swept 5 along z, its walls
    // leaning in by 5 degrees: its arcs' sides cones.
    const std::vector<int> ids = {pf::add_line(b, {100, -2, 0}, {106, -2, 0}),
                                  pf::add_arc(b, {106, 0, 0}, 2, -kPi / 2, kPi / 2),
                                  pf::add_line(b, {106, 2, 0}, {100, 2, 0}),
                                  pf::add_arc(b, {100, 0, 0}, 2, kPi / 2, 3 * kPi / 2)};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {100, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
    taper_prism(b, prism, 5);
    cases.push_back(add_csg_solid(b, "PRISM_TAPERED_STADIUM", {{0, prism, 0}},
                                  tapered_prism_mprops(24 + 4 * kPi, 12 + 4 * kPi, kPi, 5, 5, {103, 0, 0}, 0)));
  }
  {
    // A 40 x 40 x 20 block at (200, 0, 0) with a cylindrical pocket 16
    // across at the top's middle, 10 deep, its wall leaning in by 15
    // degrees: a frustum of radii R = 8 and r = R - 10 tan 15 taken; the
    // opening taken, the floor and the cone's side added.
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 origin = {200, 0, 0}, lengths = {40, 40, 20}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    PPIPD* box = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    const int block = add_operand_primsol(b, PSOL_PPIPED, box);
    const V3 top = {220, 20, 20}, down = {0, 0, -1};
    FEATURE_INFO* f = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, top.data(), down.data(),
                                          x.data());
    PPOCK* r = create_ppock(GCO_PSOL_MODE, f, 2, 16, nullptr, 0, nullptr, 0, nullptr, 10, nullptr, 0, nullptr, 0,
                            nullptr, 15, nullptr);
    free_feature_info(&f);
    const int pocket = add_operand_primsol(b, PSOL_POCKET, r);
    const double R = 8, d = 10, a = 15 * kPi / 180, rr = R - d * std::tan(a);
    const double frustum = kPi * d * (R * R + R * rr + rr * rr) / 3;
    const double depth = d * (R * R + 2 * R * rr + 3 * rr * rr) / (4 * (R * R + R * rr + rr * rr));
    const double volume = 32000 - frustum;
    const double area = 2 * (1600 + 800 + 800) - kPi * R * R + kPi * rr * rr + kPi * (R + rr) * d / std::cos(a);
    cases.push_back(add_csg_solid(b, "BLOCK_TAPERED_CYL_POCKET", {{0, block, 0}, {103, -1, pocket}},
                                  {volume, area, 220, 20, (32000 * 10 - frustum * (20 - depth)) / volume}));
  }
  {
    // A cone sketch: the triangle of base 10 and height 20 on the z axis
    // through (300, 0), a whole turn about it: the cone (2000 pi / 3), its
    // side pi 10 sqrt 500 and base 100 pi, its centre a quarter up.
    const std::vector<int> ids = pf::add_polygon(b, {{300, 0, 0}, {310, 0, 0}, {300, 0, 20}});
    const int vase = pf::add_vase(b, {pf::Contour_solid{{ids}}}, {300, 0, 0, 1, 0, 0, 0, 0, 1}, {300, 0, 0},
                                  {0, 0, 1}, 0, 2 * kPi);
    b.slots()[vase].header->usage = 'g';
    PRSWP* p = static_cast<PRSWP*>(static_cast<PRIMSOL*>(b.slots()[vase].entity)->primitive);
    gco_free_and_null(p->angle1_expr);
    gco_free_and_null(p->angle2_expr);
    const double area = kPi * 10 * std::sqrt(500.0) + 100 * kPi;
    cases.push_back(add_csg_solid(b, "VASE_CONE_WHOLE", {{0, vase, 0}}, {2000 * kPi / 3, area, 300, 0, 5}));
  }
  {
    // A 40 x 40 x 10 slab at (400, 0, 0) minus a 10 x 10 square prism at
    // z = 20 swept 50 down about (420, 20), its walls leaning in by 5
    // degrees, trimmed to the slab's top and bottom (its reference faces):
    // the hole runs from s = 10 to 20 along the sweep, its section
    // (10 - 2 t s)^2 at the height 20 - s; the openings taken from the top
    // and the bottom, the leaning walls added.
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 origin = {400, 0, 0}, lengths = {40, 40, 10}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    PPIPD* box = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    const int slab = add_operand_primsol(b, PSOL_PPIPED, box);
    std::vector<int> references = {
        pf::add_plane_face(b, {400, 0, 10}, {1, 0, 0}, {0, 1, 0},
                           {{{400, 0, 10}, {440, 0, 10}, {440, 40, 10}, {400, 40, 10}}}),
        pf::add_plane_face(b, {400, 0, 0}, {0, 1, 0}, {1, 0, 0},
                           {{{400, 0, 0}, {400, 40, 0}, {440, 40, 0}, {440, 0, 0}}})};
    const std::vector<int> ids = pf::add_polygon(b, {{415, 15, 20}, {425, 15, 20}, {425, 25, 20}, {415, 25, 20}});
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {415, 15, 20, 1, 0, 0, 0, 1, 0}, {0, 0, -1}, 0, 50);
    taper_prism(b, prism, 5);
    PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
    free_feature_info(&p->finfo);
    const double zero[3] = {0, 0, 0};
    p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, zero, zero, zero, 0, nullptr,
                                   static_cast<int>(references.size()), references.data());
    // Integrals over s of the section (10 - 2 t s)^2 and of s times it.
    const double t = std::tan(5 * kPi / 180);
    auto section = [&](double a, double c) {
      return (std::pow(10 - 2 * t * a, 3) - std::pow(10 - 2 * t * c, 3)) / (6 * t);
    };
    auto moment = [&](double a, double c) {
      auto f = [&](double s) { return 50 * s * s - 40 * t * s * s * s / 3 + t * t * s * s * s * s; };
      return f(c) - f(a);
    };
    const double hole = section(10, 20), hole_z = 20 * hole - moment(10, 20);
    // The walls: the rim 40 - 8 t s over s, slanted by the taper.
    const double walls = (40 * 10 - 4 * t * (400 - 100)) / std::cos(5 * kPi / 180);
    const double top = std::pow(10 - 20 * t, 2), bottom = std::pow(10 - 40 * t, 2);
    const double volume = 16000 - hole;
    cases.push_back(add_csg_solid(b, "SLAB_MINUS_TAPERED_PRISM", {{0, slab, 0}, {3, -1, prism}},
                                  {volume, 4800 - top - bottom + walls, 420, 20, (16000 * 5 - hole_z) / volume}));
  }
  {
    // A 60 x 40 x 20 block at (500, 0, 0) with a 24 x 16 pocket 8 deep at
    // the top's middle, its walls leaning in by 5 degrees, its corners
    // rounded by 2.5, then its floor's edges by 1: the tool's integrals;
    // its opening taken from the block's top, its other faces added.
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 origin = {500, 0, 0}, lengths = {60, 40, 20}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    PPIPD* box = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    const int block = add_operand_primsol(b, PSOL_PPIPED, box);
    const V3 top = {530, 20, 20}, down = {0, 0, -1};
    FEATURE_INFO* f = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, top.data(), down.data(),
                                          x.data());
    PPOCK* r = create_ppock(GCO_PSOL_MODE, f, 1, 0, nullptr, 24, nullptr, 16, nullptr, 8, nullptr, 1, nullptr, 2.5,
                            nullptr, 5, nullptr);
    free_feature_info(&f);
    const int pocket = add_operand_primsol(b, PSOL_POCKET, r);
    const tapered_pocket::Tool tool = tapered_pocket::tool(24, 16, 8, 2.5, 1, 5);
    const double volume = 48000 - tool.volume;
    const double area = 8800 - tool.top + (tool.area - tool.top);
    cases.push_back(add_csg_solid(b, "BLOCK_TAPERED_POCKET_BOTH_RADII", {{0, block, 0}, {103, -1, pocket}},
                                  {volume, area, 530, 20, (48000 * 10 - tool.volume * (12 + tool.centroid)) / volume}));
  }
  {
    // A 12 x 8 rectangle in z = 0 at (600, 0) whose corners are parabolic
    // arcs (quadratic Beziers about each corner from 3 along one side to 3
    // along the other, tangent to both), swept 5 along z, its walls leaning
    // in by 5 degrees: a smooth loop, its section's rim shrinking by 2 pi d
    // as for the stadium.  Each arc keeps r^2 / 3 of its corner's r^2 / 2
    // and runs 2 r sqrt 2 times the integral of sqrt(u^2 + 1/4) over u from
    // -1/2 to 1/2.
    const double w = 12, h = 8, r = 3, x0 = 600;
    const std::vector<int> ids = {
        pf::add_line(b, {x0 + r, 0, 0}, {x0 + w - r, 0, 0}),
        add_bezier(b, {{x0 + w - r, 0, 0}, {x0 + w, 0, 0}, {x0 + w, r, 0}}),
        pf::add_line(b, {x0 + w, r, 0}, {x0 + w, h - r, 0}),
        add_bezier(b, {{x0 + w, h - r, 0}, {x0 + w, h, 0}, {x0 + w - r, h, 0}}),
        pf::add_line(b, {x0 + w - r, h, 0}, {x0 + r, h, 0}),
        add_bezier(b, {{x0 + r, h, 0}, {x0, h, 0}, {x0, h - r, 0}}),
        pf::add_line(b, {x0, h - r, 0}, {x0, r, 0}),
        add_bezier(b, {{x0, r, 0}, {x0, 0, 0}, {x0 + r, 0, 0}})};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
    taper_prism(b, prism, 5);
    auto f = [](double u) {
      const double s = std::sqrt(u * u + 0.25);
      return u / 2 * s + 0.125 * std::log(u + s);
    };
    const double arc = 2 * r * std::sqrt(2.0) * (f(0.5) - f(-0.5));
    const double area = w * h - 4 * r * r / 6, rim = 2 * (w - 2 * r) + 2 * (h - 2 * r) + 4 * arc;
    cases.push_back(add_csg_solid(b, "PRISM_TAPERED_PARABOLIC_CORNERS", {{0, prism, 0}},
                                  tapered_prism_mprops(area, rim, kPi, 5, 5, {x0 + w / 2, h / 2, 0}, 0)));
  }
  {
    // A 10 x 10 square in z = 0 at (700, 0) swept 8 along (0, 0.6, 0.8),
    // slanted by alpha from z towards y, its walls meeting the direction at
    // 4 degrees, leaning in.  The walls of the edges along y turn about
    // them by b = asin(sin 4 / cos alpha) from upright; those along x lean
    // by alpha + 4 at y = 0 and alpha - 4 at y = 10 degrees.  At the height
    // z the section is (10 - 2 z tan b) across x by 10 + z q along y, q the
    // difference of the two leans' tangents, about the middle of its y
    // run; each wall's width its edge there over the cosine of its lean.
    const double side = 10, x0 = 700, run = 8, angle = 4 * kPi / 180, alpha = std::atan2(0.6, 0.8);
    const std::vector<int> ids =
        pf::add_polygon(b, {{x0, 0, 0}, {x0 + side, 0, 0}, {x0 + side, side, 0}, {x0, side, 0}});
    const int prism =
        pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0.6, 0.8}, 0, run);
    taper_prism(b, prism, 4);
    const double turn = std::asin(std::sin(angle) / std::cos(alpha));
    const double p = std::tan(turn), low = std::tan(alpha + angle), high = std::tan(alpha - angle);
    const double top = run * std::cos(alpha);
    auto across = [&](double z) { return side - 2 * z * p; };
    auto along = [&](double z) { return side + z * (high - low); };
    auto middle = [&](double z) { return (z * low + side + z * high) / 2; };
    // Three-point Gauss-Legendre over [0, top]: exact for these cubics.
    auto integral = [&](auto f) {
      const double x[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)}, w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
      double sum = 0;
      for (int i = 0; i < 3; ++i) sum += w[i] * f(top / 2 * (1 + x[i]));
      return sum * top / 2;
    };
    const double volume = integral([&](double z) { return across(z) * along(z); });
    const double y = integral([&](double z) { return across(z) * along(z) * middle(z); }) / volume;
    const double z = integral([&](double h) { return across(h) * along(h) * h; }) / volume;
    const double walls = integral(across) * (1 / std::cos(alpha + angle) + 1 / std::cos(alpha - angle)) +
                         2 * integral(along) / std::cos(turn);
    cases.push_back(add_csg_solid(b, "PRISM_SLANTED_TAPERED_SQUARE", {{0, prism, 0}},
                                  {volume, side * side + across(top) * along(top) + walls, x0 + side / 2, y, z}));
  }
  {
    // A ramp at x0 = 1000: its side in y = 0 from x0 to x0 + 100 along z = 0,
    // up to z = 20 and back to z = 10, swept 100 along y, its top the plane
    // z = 10 + (x - x0) / 10.  Minus a 10 x 10 square at z = 30 over
    // x0 + 40 to x0 + 50, y = 40 to 50, swept down with its walls leaning
    // in by 5 degrees, trimmed to the ramp's top and bottom.  At the depth
    // s (t = tan 5) the hole's section runs from lo = max(x0 + 40 + t s,
    // x0 + 200 - 10 s) to hi = x0 + 50 - t s in x, and 10 - 2 t s in y:
    // it starts at s1 = 150 / (10 - t) and is whole from s2 = 160 / (10 + t)
    // down to s = 30.  Its walls along x run over that section's width,
    // those along y from s2 and s1 down, each over the cosine of the taper;
    // its opening in the top is the trapezoid its corners' lines make there,
    // over the top's cosine 10 / sqrt 101.
    const double x0 = 1000, t = std::tan(5 * kPi / 180), c5 = std::cos(5 * kPi / 180);
    const std::vector<int> side = pf::add_polygon(b, {{x0, 0, 0}, {x0 + 100, 0, 0}, {x0 + 100, 0, 20}, {x0, 0, 10}});
    const int ramp = pf::add_prism(b, {pf::Contour_solid{{side}}}, {x0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 0}, 0, 100);
    taper_prism(b, ramp, 0);
    const double slope = std::sqrt(101.0);
    std::vector<int> references = {
        pf::add_plane_face(b, {x0, 0, 10}, {10 / slope, 0, 1 / slope}, {0, 1, 0},
                           {{{x0, 0, 10}, {x0 + 100, 0, 20}, {x0 + 100, 100, 20}, {x0, 100, 10}}}),
        pf::add_plane_face(b, {x0, 0, 0}, {0, 1, 0}, {1, 0, 0},
                           {{{x0, 0, 0}, {x0, 100, 0}, {x0 + 100, 100, 0}, {x0 + 100, 0, 0}}})};
    const std::vector<int> ids =
        pf::add_polygon(b, {{x0 + 40, 40, 30}, {x0 + 50, 40, 30}, {x0 + 50, 50, 30}, {x0 + 40, 50, 30}});
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0 + 40, 40, 30, 1, 0, 0, 0, 1, 0}, {0, 0, -1}, 0, 50);
    taper_prism(b, prism, 5);
    PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
    free_feature_info(&p->finfo);
    const double zero[3] = {0, 0, 0};
    p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, zero, zero, zero, 0, nullptr,
                                   static_cast<int>(references.size()), references.data());
    const double s1 = 150 / (10 - t), s2 = 160 / (10 + t);
    auto lo = [&](double s) { return s < s2 ? x0 + 200 - 10 * s : x0 + 40 + t * s; };
    auto hi = [&](double s) { return x0 + 50 - t * s; };
    auto wide = [&](double s) { return 10 - 2 * t * s; };
    // Simpson's rule over [a, c]; over [s1, s2] and [s2, 30] it is exact
    // for the cubics here.
    auto simpson = [&](auto f, double a, double c) { return (c - a) / 6 * (f(a) + 4 * f((a + c) / 2) + f(c)); };
    auto integral = [&](auto f) { return simpson(f, s1, s2) + simpson(f, s2, 30); };
    const double hole = integral([&](double s) { return (hi(s) - lo(s)) * wide(s); });
    const double hole_x = integral([&](double s) { return (hi(s) - lo(s)) * wide(s) * (hi(s) + lo(s)) / 2; });
    const double hole_z = integral([&](double s) { return (hi(s) - lo(s)) * wide(s) * (30 - s); });
    const double walls = (2 * integral([&](double s) { return hi(s) - lo(s); }) +
                          simpson(wide, s2, 30) +
                          integral([&](double s) { return wide(s); })) /
                         c5;
    const double opening = (hi(s1) - (x0 + 40 + t * s2)) * (wide(s1) + wide(s2)) / 2 * slope / 10;
    const double bottom = wide(30) * wide(30);
    // The ramp: its side of 1500 about (x0 + 50 + 50 / 9, 70 / 9) (the
    // trapezoid's centre), its faces the two sides, the bottom, the two
    // ends and the top.
    const double ramp_area = 2 * 1500 + 100 * 100 + 10 * 100 + 20 * 100 + 10 * slope * 100;
    const double ramp_x = x0 + 50 + 50.0 / 9, ramp_z = 70.0 / 9;
    const double volume = 150000 - hole;
    cases.push_back(add_csg_solid(b, "RAMP_MINUS_TAPERED_PRISM_TO_ITS_SLANTED_TOP", {{0, ramp, 0}, {3, -1, prism}},
                                  {volume, ramp_area - opening - bottom + walls,
                                   (150000 * ramp_x - hole_x) / volume, (150000 * 50 - hole * 45) / volume,
                                   (150000 * ramp_z - hole_z) / volume}));
  }
  {
    // A step at x0 = 1200: its side in y = 0 10 high over x0 to x0 + 50 and
    // 20 high over x0 + 50 to x0 + 100, swept 100 along y.  Minus a 10 x 10
    // square at z = 30 over x0 + 45 to x0 + 55, y = 45 to 55, swept down,
    // trimmed to the step's two tops and its bottom (faces on three
    // planes): the hole runs 10 deep under the low top and 20 under the
    // high one.  Its openings in the two tops, the bottom and the riser
    // between the tops go; its walls (two of 5 x 10 + 5 x 20, one 10 x 10,
    // one 10 x 20) come.
    const double x0 = 1200;
    const std::vector<int> side = pf::add_polygon(
        b, {{x0, 0, 0}, {x0 + 100, 0, 0}, {x0 + 100, 0, 20}, {x0 + 50, 0, 20}, {x0 + 50, 0, 10}, {x0, 0, 10}});
    const int step = pf::add_prism(b, {pf::Contour_solid{{side}}}, {x0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 0}, 0, 100);
    taper_prism(b, step, 0);
    std::vector<int> references = {
        pf::add_plane_face(b, {x0, 0, 10}, {1, 0, 0}, {0, 1, 0},
                           {{{x0, 0, 10}, {x0 + 50, 0, 10}, {x0 + 50, 100, 10}, {x0, 100, 10}}}),
        pf::add_plane_face(b, {x0 + 50, 0, 20}, {1, 0, 0}, {0, 1, 0},
                           {{{x0 + 50, 0, 20}, {x0 + 100, 0, 20}, {x0 + 100, 100, 20}, {x0 + 50, 100, 20}}}),
        pf::add_plane_face(b, {x0, 0, 0}, {0, 1, 0}, {1, 0, 0},
                           {{{x0, 0, 0}, {x0, 100, 0}, {x0 + 100, 100, 0}, {x0 + 100, 0, 0}}})};
    const std::vector<int> ids =
        pf::add_polygon(b, {{x0 + 45, 45, 30}, {x0 + 55, 45, 30}, {x0 + 55, 55, 30}, {x0 + 45, 55, 30}});
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0 + 45, 45, 30, 1, 0, 0, 0, 1, 0}, {0, 0, -1}, 0, 50);
    taper_prism(b, prism, 0);
    PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
    free_feature_info(&p->finfo);
    const double zero[3] = {0, 0, 0};
    p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, zero, zero, zero, 0, nullptr,
                                   static_cast<int>(references.size()), references.data());
    // The step: 1000 about (x0 + 50, 5) and 500 about (x0 + 75, 15) in its
    // side; the hole: 500 about (x0 + 47.5, 50, 5) and 1000 about
    // (x0 + 52.5, 50, 10).
    const double step_x = x0 + (1000 * 50 + 500 * 75) / 1500.0, step_z = (1000 * 5 + 500 * 15) / 1500.0;
    const double hole = 1500, hole_x = 500 * (x0 + 47.5) + 1000 * (x0 + 52.5), hole_z = 500 * 5 + 1000 * 10;
    const double step_area = 2 * 1500 + (100 + 20 + 50 + 10 + 50 + 10) * 100;
    const double volume = 150000 - hole;
    cases.push_back(add_csg_solid(b, "STEP_MINUS_PRISM_TO_FACES_ON_THREE_PLANES", {{0, step, 0}, {3, -1, prism}},
                                  {volume, step_area - (50 + 50 + 100 + 100) + (2 * 150 + 100 + 200),
                                   (150000 * step_x - hole_x) / volume, 50, (150000 * step_z - hole_z) / volume}));
  }
  {
    // An L in z = 0 at x0 = 1400: the square 10 x 10 less the square 6 x 6
    // at (x0 + 4, 4), its corner there reflex, swept 5 along z with its
    // walls leaning in by 5 degrees and again at x0 = 1420 leaning out by
    // 5: each wall a plane, neighbouring walls meeting where they run on
    // to, the reflex corner's too.  At the offset d the section is the L of
    // the corners (x0 + d, d), (x0 + 10 - d, d), (x0 + 10 - d, 4 - d),
    // (x0 + 4 - d, 4 - d), (x0 + 4 - d, 10 - d), (x0 + d, 10 - d): its area
    // 64 - 40 d + 4 d^2, its rim 40 - 8 d.
    for (const auto& [x0, angle, name] : {std::tuple{1400.0, 5.0, "PRISM_TAPERED_L"},
                                          std::tuple{1420.0, -5.0, "PRISM_TAPERED_L_OUTWARDS"}}) {
      const std::vector<int> ids = pf::add_polygon(
          b, {{x0, 0, 0}, {x0 + 10, 0, 0}, {x0 + 10, 4, 0}, {x0 + 4, 4, 0}, {x0 + 4, 10, 0}, {x0, 10, 0}});
      const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
      taper_prism(b, prism, angle);
      const double left = x0;
      auto section = [left](double d) {
        return polygon_section({{left + d, d},
                                {left + 10 - d, d},
                                {left + 10 - d, 4 - d},
                                {left + 4 - d, 4 - d},
                                {left + 4 - d, 10 - d},
                                {left + d, 10 - d}});
      };
      cases.push_back(add_csg_solid(b, name, {{0, prism, 0}}, tapered_section_mprops(section, angle, 5)));
    }
  }
  {
    // A half disc in z = 0 of radius 3 about (1450, 0) over its diameter
    // along y = 0, swept 5 along z with its walls leaning out by 5
    // degrees: the diameter's wall a plane, the arc's a cone, meeting at
    // the two corners where the cone runs on past the arc's ends.  At the
    // offset d (< 0 here) the section is the disc of radius r = 3 - d over
    // its chord y = d: the area r^2 acos(d / r) - d c, c = sqrt(r^2 - d^2),
    // its moment about y = 0 2 c^3 / 3, its rim the chord 2 c and the arc
    // 2 r acos(d / r).
    const double cx = 1450, angle = -5;
    const std::vector<int> ids = {pf::add_line(b, {cx - 3, 0, 0}, {cx + 3, 0, 0}),
                                  pf::add_arc(b, {cx, 0, 0}, 3, 0, kPi)};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {cx, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
    taper_prism(b, prism, angle);
    auto section = [cx](double d) {
      const double r = 3 - d, c = std::sqrt(r * r - d * d), turn = std::acos(d / r);
      const double area = r * r * turn - d * c;
      return Section{area, cx * area, 2 * c * c * c / 3, 2 * c + 2 * r * turn};
    };
    cases.push_back(
        add_csg_solid(b, "PRISM_TAPERED_HALF_DISC_OUTWARDS", {{0, prism, 0}}, tapered_section_mprops(section, angle, 5)));
  }
  {
    // A parabolic segment in z = 0 at x0 = 1460: the chord from (x0, 0) to
    // (x0 + 4, 0) and the quadratic Bezier back through the pole
    // (x0 + 2, 3), y = 3 / 8 u (4 - u) at u = x - x0, swept 5 along z with
    // its walls leaning in by 5 degrees: the chord's wall a plane, the
    // spline's the surface of constant slope through it, meeting at the
    // two corners.  At the offset d the spline's offset runs
    // (u + d y' / q, y - d / q), q = sqrt(1 + y'^2), with the speed
    // (1 - 3 d / (4 q^3)) q, and the section lies between it and the
    // chord's wall y = d where they meet: the integrals of (Y - d) dX and
    // of (Y^2 - d^2) / 2 dX, its rim the offset's length and the chord
    // between.  Its walls lofted through sections: within some 1e-8.
    const double x0 = 1460, angle = 5;
    const std::vector<int> ids = {pf::add_line(b, {x0, 0, 0}, {x0 + 4, 0, 0}),
                                  add_bezier(b, {{x0 + 4, 0, 0}, {x0 + 2, 3, 0}, {x0, 0, 0}})};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
    taper_prism(b, prism, angle);
    auto section = [x0](double d) {
      const Parabola_offset offset{d};
      // Where the offset comes down to the chord's wall, left of the middle.
      double lo = 0, hi = 2;
      for (int i = 0; i < 200; ++i) {
        const double m = (lo + hi) / 2;
        (offset.y(m) < d ? lo : hi) = m;
      }
      double area = 0, my = 0, length = 0;
      offset.integrals(lo, area, my, length);
      return Section{area, (x0 + 2) * area, my, length + offset.x(4 - lo) - offset.x(lo)};
    };
    cases.push_back(
        add_csg_solid(b, "PRISM_TAPERED_PARABOLIC_SEGMENT", {{0, prism, 0}}, tapered_section_mprops(section, angle, 5)));
  }
  {
    // A tab in z = 0 at x0 = 1480: the 10 x 4 rectangle with a half disc
    // of radius 3 about (x0 + 5, 4) on its top (its corners at x0 + 2 and
    // x0 + 8 reflex), swept 5 along z with its walls leaning in by 5
    // degrees: the arc's cone runs on past the arc's ends down into the
    // rectangle to meet the top's wall y = 4 - d.  At the offset d the
    // section is the rectangle (10 - 2 d) x (4 - 2 d) and the part of the
    // disc of radius r = 3 - d over that wall: the segment
    // r^2 acos(-d / r) + d c, c = sqrt(r^2 - d^2), its moment about the
    // centre's line 2 c^3 / 3; the rim the rectangle's less the chord 2 c
    // plus the arc 2 r acos(-d / r).
    const double x0 = 1480, angle = 5;
    const std::vector<int> ids = {pf::add_line(b, {x0, 0, 0}, {x0 + 10, 0, 0}),
                                  pf::add_line(b, {x0 + 10, 0, 0}, {x0 + 10, 4, 0}),
                                  pf::add_line(b, {x0 + 10, 4, 0}, {x0 + 8, 4, 0}),
                                  pf::add_arc(b, {x0 + 5, 4, 0}, 3, 0, kPi),
                                  pf::add_line(b, {x0 + 2, 4, 0}, {x0, 4, 0}),
                                  pf::add_line(b, {x0, 4, 0}, {x0, 0, 0})};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
    taper_prism(b, prism, angle);
    auto section = [x0](double d) {
      const double r = 3 - d, c = std::sqrt(r * r - d * d), turn = std::acos(-d / r);
      const double box = (10 - 2 * d) * (4 - 2 * d), cap = r * r * turn + d * c, area = box + cap;
      return Section{area, (x0 + 5) * area, 2 * box + 4 * cap + 2 * c * c * c / 3,
                     2 * (10 - 2 * d) + 2 * (4 - 2 * d) - 2 * c + 2 * r * turn};
    };
    cases.push_back(add_csg_solid(b, "PRISM_TAPERED_TAB", {{0, prism, 0}}, tapered_section_mprops(section, angle, 5)));
  }
  {
    // The parabolic segment of above at x0 = 1500 with its walls leaning
    // out by 5 degrees: the spline's wall runs on past its ends along its
    // end tangents (slopes 1.5 and -1.5, planes leaning alike) down to the
    // chord's wall y = d (< 0).  At the offset d the section lies under the
    // spline's offset from J0 (u = 0) to J4 (u = 4), the tangent lines from
    // the chord's wall up to them, and over the chord's wall: the offset's
    // integrals as above over the whole spline, and the triangles below
    // each J, of rise Y(J) - d and run rise / 1.5, their moments about
    // y = 0 their areas times d + rise / 3; the rim the offset's length,
    // the two tangent segments and the chord's wall between their feet.
    const double x0 = 1500, angle = -5;
    const std::vector<int> ids = {pf::add_line(b, {x0, 0, 0}, {x0 + 4, 0, 0}),
                                  add_bezier(b, {{x0 + 4, 0, 0}, {x0 + 2, 3, 0}, {x0, 0, 0}})};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 5);
    taper_prism(b, prism, angle);
    auto section = [x0](double d) {
      const Parabola_offset offset{d};
      double area = 0, my = 0, length = 0;
      offset.integrals(0, area, my, length);
      // Both ends alike: J0 left of x = 0 and J4 right of x = 4.
      const double rise = offset.y(0) - d, run = rise / 1.5, triangle = rise * run / 2;
      area += 2 * triangle;
      my += 2 * triangle * (d + rise / 3);
      length += 2 * std::hypot(rise, run) + (offset.x(4) + run) - (offset.x(0) - run);
      return Section{area, (x0 + 2) * area, my, length};
    };
    cases.push_back(add_csg_solid(b, "PRISM_TAPERED_PARABOLIC_SEGMENT_OUTWARDS", {{0, prism, 0}},
                                  tapered_section_mprops(section, angle, 5)));
  }
  {
    // A ramp at x0 = 1600 as the one at 1000 (its top z = 10 + (x - x0) / 10)
    // minus a stadium at z = 20 (lines 6 long from x0 + 40 along y = 43 and
    // y = 47, half circles of radius 2 about (x0 + 46, 45) and (x0 + 40, 45))
    // swept down with its walls leaning in by 5 degrees, trimmed to the
    // ramp's slanted top and its bottom.  At the depth s the hole's section
    // is the stadium of radius R = 2 - t s (t = tan 5) about cx = x0 + 43,
    // of which the part right of u = 57 - 10 s from cx lies under the top:
    // a cap's segment beyond e, seg(e) = R^2 acos(e / R) - e sqrt(R^2 - e^2),
    // its moment 3 seg(e) + 2 (R^2 - e^2)^(3/2) / 3 about cx and its arc
    // 2 R acos(e / R); or a half disc and a rectangle; or all less the
    // other cap's segment.  The hole's volume, moments and walls' rim (over
    // the cosine of the taper) integrated over s between the depths where u
    // crosses 3 + R, 3, -3 and -3 - R, down to the bottom at s = 20 (the
    // ends where a segment vanishes taken by s = end -+ w^2 to keep the
    // integrands smooth).  Its opening in the top the stadium of radius
    // 2 - t (5.7 - u / 10) at each u, its width integrated over u likewise,
    // over the top's cosine 10 / sqrt 101; in the bottom the stadium of
    // radius 2 - 20 t.
    const double x0 = 1600, t = std::tan(5 * kPi / 180), slope = std::sqrt(101.0);
    const std::vector<int> side = pf::add_polygon(b, {{x0, 0, 0}, {x0 + 100, 0, 0}, {x0 + 100, 0, 20}, {x0, 0, 10}});
    const int ramp = pf::add_prism(b, {pf::Contour_solid{{side}}}, {x0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 0}, 0, 100);
    taper_prism(b, ramp, 0);
    std::vector<int> references = {
        pf::add_plane_face(b, {x0, 0, 10}, {10 / slope, 0, 1 / slope}, {0, 1, 0},
                           {{{x0, 0, 10}, {x0 + 100, 0, 20}, {x0 + 100, 100, 20}, {x0, 100, 10}}}),
        pf::add_plane_face(b, {x0, 0, 0}, {0, 1, 0}, {1, 0, 0},
                           {{{x0, 0, 0}, {x0, 100, 0}, {x0 + 100, 100, 0}, {x0 + 100, 0, 0}}})};
    const std::vector<int> ids = {pf::add_line(b, {x0 + 40, 43, 20}, {x0 + 46, 43, 20}),
                                  pf::add_arc(b, {x0 + 46, 45, 20}, 2, -kPi / 2, kPi / 2),
                                  pf::add_line(b, {x0 + 46, 47, 20}, {x0 + 40, 47, 20}),
                                  pf::add_arc(b, {x0 + 40, 45, 20}, 2, kPi / 2, 3 * kPi / 2)};
    const int prism =
        pf::add_prism(b, {pf::Contour_solid{{ids}}}, {x0 + 40, 45, 20, 1, 0, 0, 0, 1, 0}, {0, 0, -1}, 0, 50);
    taper_prism(b, prism, 5);
    PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
    free_feature_info(&p->finfo);
    const double zero[3] = {0, 0, 0};
    p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, zero, zero, zero, 0, nullptr,
                                   static_cast<int>(references.size()), references.data());
    // The hole's section at the depth s: area, moment about cx, rim.
    auto under = [t](double s) {
      const double r = 2 - s * t, u = 57 - 10 * s, whole = 12 * r + kPi * r * r, rim = 12 + 2 * kPi * r;
      auto seg = [r](double e) {
        return r * r * std::acos(std::min(1.0, e / r)) - e * std::sqrt(std::max(0.0, r * r - e * e));
      };
      auto cap = [r, &seg](double e) { return 3 * seg(e) + 2 * std::pow(std::max(0.0, r * r - e * e), 1.5) / 3; };
      auto arc = [r](double e) { return 2 * r * std::acos(std::min(1.0, e / r)); };
      if (u >= 3 + r) return std::array<double, 3>{0, 0, 0};
      if (u >= 3) return std::array<double, 3>{seg(u - 3), cap(u - 3), arc(u - 3)};
      if (u >= -3)
        return std::array<double, 3>{kPi * r * r / 2 + 2 * r * (3 - u),
                                     1.5 * kPi * r * r + 2 * r * r * r / 3 + r * (9 - u * u), kPi * r + 2 * (3 - u)};
      if (u >= -3 - r) return std::array<double, 3>{whole - seg(-3 - u), cap(-3 - u), rim - arc(-3 - u)};
      return std::array<double, 3>{whole, 0, rim};
    };
    const double nodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    const double weights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    // The integral of f over [a, c], by c - w^2 (smooth = -1), a + w^2 (1)
    // or as it is (0).
    auto integral = [&](auto f, double a, double c, int smooth) {
      constexpr int panels = 32;
      const double top = smooth == 0 ? c - a : std::sqrt(c - a), step = top / panels;
      double sum = 0;
      for (int k = 0; k < panels; ++k)
        for (int i = 0; i < 8; ++i) {
          const double w = step * (k + 0.5) + (i < 4 ? -1 : 1) * step / 2 * nodes[i % 4];
          const double weight = weights[i % 4] * step / 2;
          sum += smooth == 0 ? weight * f(a + w) : weight * 2 * w * f(smooth > 0 ? a + w * w : c - w * w);
        }
      return sum;
    };
    const double breaks[5] = {52 / (10 - t), 5.4, 6, 62 / (10 + t), 20};
    const int smooth[4] = {1, 0, -1, 0};
    double hole = 0, hole_mx = 0, hole_mz = 0, walls = 0;
    for (int k = 0; k < 4; ++k) {
      hole += integral([&](double s) { return under(s)[0]; }, breaks[k], breaks[k + 1], smooth[k]);
      hole_mx += integral([&](double s) { return under(s)[1]; }, breaks[k], breaks[k + 1], smooth[k]);
      hole_mz += integral([&](double s) { return under(s)[0] * (20 - s); }, breaks[k], breaks[k + 1], smooth[k]);
      walls += integral([&](double s) { return under(s)[2]; }, breaks[k], breaks[k + 1], smooth[k]);
    }
    hole_mx += (x0 + 43) * hole;
    // The opening's width at u (the top's depth there 5.7 - u / 10).
    auto width = [t](double u) {
      const double r = 2 - t * (5.7 - u / 10), off = std::fabs(u) - 3;
      return off <= 0 ? 2 * r : 2 * std::sqrt(std::max(0.0, r * r - off * off));
    };
    const double left = -(5 - 5.7 * t) / (1 + t / 10), right = (5 - 5.7 * t) / (1 - t / 10);
    const double opening =
        (integral(width, left, -3, 1) + integral(width, -3, 3, 0) + integral(width, 3, right, -1)) * slope / 10;
    const double r20 = 2 - 20 * t, bottom = 12 * r20 + kPi * r20 * r20;
    const double ramp_area = 2 * 1500 + 100 * 100 + 10 * 100 + 20 * 100 + 10 * slope * 100;
    const double ramp_x = x0 + 50 + 50.0 / 9, ramp_z = 70.0 / 9;
    const double volume = 150000 - hole;
    cases.push_back(add_csg_solid(b, "RAMP_MINUS_TAPERED_STADIUM_TO_ITS_SLANTED_TOP", {{0, ramp, 0}, {3, -1, prism}},
                                  {volume, ramp_area - opening - bottom + walls / std::cos(5 * kPi / 180),
                                   (150000 * ramp_x - hole_mx) / volume, (150000 * 50 - hole * 45) / volume,
                                   (150000 * ramp_z - hole_mz) / volume}));
  }
  {
    // A 40 x 40 x 20 block at (1800, 0, 0) with a cylindrical pocket 16
    // across at the top's middle, 10 deep, its wall leaning out by 10
    // degrees as it goes down, its floor's edge rounded by 1.5: the tool is
    // its section (rho from the axis, z up) swung a whole turn.  The round
    // touches the floor and the wall d = r / tan(40 degrees) from their
    // edge; the section's integrals by Green's theorem along its boundary
    // (anticlockwise), Gauss-Legendre on each piece, the faces' areas by
    // Pappus.
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 origin = {1800, 0, 0}, lengths = {40, 40, 20}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    PPIPD* box = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    const int block = add_operand_primsol(b, PSOL_PPIPED, box);
    const V3 top = {1820, 20, 20}, down = {0, 0, -1};
    FEATURE_INFO* f = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, top.data(), down.data(),
                                          x.data());
    PPOCK* r = create_ppock(GCO_PSOL_MODE, f, 2, 16, nullptr, 0, nullptr, 0, nullptr, 10, nullptr, 1.5, nullptr, 0,
                            nullptr, -10, nullptr);
    free_feature_info(&f);
    const int pocket = add_operand_primsol(b, PSOL_POCKET, r);
    const double r0 = 8, depth = 10, rf = 1.5, a = 10 * kPi / 180, r1 = r0 + depth * std::tan(a), z0 = 10;
    const double reach = rf / std::tan(kPi / 4 - a / 2);
    const double rc = r1 - reach, zc = z0 + rf;  // the round's centre
    const double t2[2] = {r1 - reach * std::sin(a), z0 + reach * std::cos(a)};
    const double start = -kPi / 2, end = std::atan2(t2[1] - zc, t2[0] - rc);
    // The integrals over the section of rho and of rho z: rho^2 / 2 and
    // rho^2 z / 2 along the boundary against dz.
    double rho = 0, rho_z = 0;
    auto along = [&](auto point, double u0, double u1, int panels) {
      // point(u): rho, z, dz/du.
      rho += gauss_legendre([&](double u) { const auto p = point(u); return p[0] * p[0] / 2 * p[2]; }, u0, u1, panels);
      rho_z += gauss_legendre(
          [&](double u) { const auto p = point(u); return p[0] * p[0] * p[1] / 2 * p[2]; }, u0, u1, panels);
    };
    auto line = [&](double p0, double q0, double p1, double q1) {
      along([&](double u) { return std::array<double, 3>{p0 + (p1 - p0) * u, q0 + (q1 - q0) * u, q1 - q0}; }, 0, 1, 1);
    };
    // The floor, the round, the wall, the top; the axis adds nothing.
    line(0, z0, rc, z0);
    along([&](double u) { return std::array<double, 3>{rc + rf * std::cos(u), zc + rf * std::sin(u), rf * std::cos(u)}; },
          start, end, 8);
    line(t2[0], t2[1], r0, 20);
    line(r0, 20, 0, 20);
    const double tool = 2 * kPi * rho, tool_z = 2 * kPi * rho_z;
    const double round = 2 * kPi * rf * (rc * (end - start) + rf * (std::sin(end) - std::sin(start)));
    const double cone = kPi * (t2[0] + r0) * std::hypot(t2[0] - r0, 20 - t2[1]);
    const double volume = 32000 - tool;
    cases.push_back(add_csg_solid(b, "BLOCK_WIDENING_CYL_POCKET_WITH_A_FLOOR_RADIUS", {{0, block, 0}, {103, -1, pocket}},
                                  {volume, 6400 - kPi * r0 * r0 + kPi * rc * rc + round + cone, 1820, 20,
                                   (32000 * 10 - tool_z) / volume}));
  }
  {
    // A 40 x 30 x 20 block at (1900, 0, 0) with a 24 x 16 pocket 8 deep at
    // the top's middle, its walls leaning out by 10 degrees as they go
    // down, its corners sharp, its floor's edges (acute) rounded by 1.5:
    // the tool's closed form; its opening taken from the block's top, its
    // other faces added.
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 origin = {1900, 0, 0}, lengths = {40, 30, 20}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    PPIPD* box = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    const int block = add_operand_primsol(b, PSOL_PPIPED, box);
    const V3 top = {1920, 15, 20}, down = {0, 0, -1};
    FEATURE_INFO* f = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, top.data(), down.data(),
                                          x.data());
    PPOCK* r = create_ppock(GCO_PSOL_MODE, f, 1, 0, nullptr, 24, nullptr, 16, nullptr, 8, nullptr, 1.5, nullptr, 0,
                            nullptr, -10, nullptr);
    free_feature_info(&f);
    const int pocket = add_operand_primsol(b, PSOL_POCKET, r);
    const widening_pocket::Tool tool = widening_pocket::tool(24, 16, 8, 1.5, 10);
    const double volume = 24000 - tool.volume;
    const double area = 5200 - tool.top + (tool.area - tool.top);
    cases.push_back(add_csg_solid(b, "BLOCK_WIDENING_RECT_POCKET_WITH_A_FLOOR_RADIUS", {{0, block, 0}, {103, -1, pocket}},
                                  {volume, area, 1920, 15, (24000 * 10 - tool.volume * (12 + tool.centroid)) / volume}));
  }
  return cases;
}

}  // namespace nx_samples

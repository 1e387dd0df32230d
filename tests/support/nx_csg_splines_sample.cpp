#include "tests/support/nx_csg_splines_sample.h"

#include <array>
#include <cmath>
#include <functional>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "tests/support/curve_records.h"
#include "tests/support/gauss_legendre.h"
#include "tests/support/primitive_fixtures.h"

namespace nx_samples {
namespace {

constexpr double kPi = 3.14159265358979323846;
namespace pf = primitive_fixtures;
using V3 = std::array<double, 3>;

// The integral of f over [0, 1]: 8-point Gauss-Legendre on 64 pieces.
double integral(const std::function<double(double)>& f) { return gauss_legendre(f, 0, 1, 64); }

// A polynomial Bezier curve's point and first derivative at t.
void bezier_at(const std::vector<V3>& poles, double t, V3& point, V3& tangent) {
  std::vector<V3> p = poles, d;
  const double n = static_cast<double>(poles.size() - 1);
  for (std::size_t i = 0; i + 1 < poles.size(); ++i)
    d.push_back({n * (poles[i + 1][0] - poles[i][0]), n * (poles[i + 1][1] - poles[i][1]),
                 n * (poles[i + 1][2] - poles[i][2])});
  for (std::vector<V3>* v : {&p, &d})
    for (std::size_t r = v->size() - 1; r > 0; --r)
      for (std::size_t i = 0; i < r; ++i)
        for (int q = 0; q < 3; ++q) (*v)[i][q] = (1 - t) * (*v)[i][q] + t * (*v)[i + 1][q];
  point = p[0];
  tangent = d[0];
}

double norm(const V3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A rational quadratic from p0 to p2 about the corner p1, weighing w at
// the corner: an exact conic arc (circular for w the cosine of half its
// turn with the corner as far from both ends).
int add_conic(Test_block& b, const V3& p0, const V3& p1, const V3& p2, double w) {
  return b.add(GCO_PCURVE,
               curve_fixtures::nurbs_pcurve(2, {{p0[0], p0[1], p0[2], 1}, {p1[0], p1[1], p1[2], w},
                                                {p2[0], p2[1], p2[2], 1}},
                                            {0, 0, 1, 1}, {0, 0, 0}, 0, {0, 0}, 1),
               Slot_spec{0, 'm', 'g'});
}

}  // namespace

// A Bezier spline of the poles as a subordinate GCO curve.
int add_bezier(Test_block& b, const std::vector<V3>& poles) {
  // The GCO knots: the degree's count of each end value.
  std::vector<std::vector<double>> weighted;
  std::vector<double> knots(poles.size() - 1, 0.0);
  for (const V3& p : poles) weighted.push_back({p[0], p[1], p[2], 1});
  knots.insert(knots.end(), poles.size() - 1, 1.0);
  return b.add(GCO_PCURVE,
               curve_fixtures::nurbs_pcurve(static_cast<int>(poles.size()) - 1, weighted, knots),
               Slot_spec{0, 'm', 'g'});
}

std::vector<Csg_case> csg_splines_sample(Test_block& b) {
  if (b.count() == 0) b.add(GCO_DESIGN, create_design(900, "CSG_SPLINES", 'a', 0, 0, 1.0));
  std::vector<Csg_case> cases;
  {
    // A 4 x 4 square about the start of a planar cubic guide, square to
    // its start tangent (x), swept along it: the guide runs through the
    // square's centre, so the volume is the area times the guide's length
    // L, the sides the perimeter times L, and the centre the guide's own
    // centre along its length (the second moments pull it by the turn of
    // the tangent, none here: it ends along x as it starts).
    const std::vector<V3> guide_poles = {{100, 0, 0}, {110, 0, 0}, {120, 10, 0}, {130, 10, 0}};
    const int guide = add_bezier(b, guide_poles);
    const std::vector<int> ids = pf::add_polygon(b, {{100, -2, -2}, {100, 2, -2}, {100, 2, 2}, {100, -2, 2}});
    const int sweep = pf::add_guide_sweep(b, {pf::Contour_solid{{ids}}}, {100, 0, 0, 0, 1, 0, 0, 0, 1}, {guide});
    b.slots()[sweep].header->usage = 'g';
    const double length = integral([&](double t) {
      V3 at{}, d{};
      bezier_at(guide_poles, t, at, d);
      return norm(d);
    });
    V3 centre{};
    for (int q = 0; q < 3; ++q)
      centre[static_cast<std::size_t>(q)] = integral([&](double t) {
                                              V3 at{}, d{};
                                              bezier_at(guide_poles, t, at, d);
                                              return at[static_cast<std::size_t>(q)] * norm(d);
                                            }) /
                                            length;
    cases.push_back(add_csg_solid(b, "SWEEP_ALONG_SPLINE", {{0, sweep, 0}},
                                  {16 * length, 2 * 16 + 16 * length, centre[0], centre[1], centre[2]}));
  }
  {
    // A vase of a whole turn about the z axis through (400, 0, 0): in
    // y = 0 the profile runs out along z = 0 from x = 405 to 410, up the
    // parabola x = 410 + 20 t (1 - t), z = 10 t (a quadratic Bezier bulging
    // to x = 415), back along z = 10 and down x = 405.  By Pappus the
    // volume is pi times the integral of (x - 400)^2 - 25 over z, the
    // parabola's face 2 pi times that of (x - 400) along its length; the
    // centre lies on the axis at mid height.
    const std::vector<V3> side_poles = {{410, 0, 0}, {420, 0, 5}, {410, 0, 10}};
    const std::vector<int> ids = {pf::add_line(b, {405, 0, 0}, {410, 0, 0}), add_bezier(b, side_poles),
                                  pf::add_line(b, {410, 0, 10}, {405, 0, 10}),
                                  pf::add_line(b, {405, 0, 10}, {405, 0, 0})};
    const int vase = pf::add_vase(b, {pf::Contour_solid{{ids}}}, {405, 0, 0, 1, 0, 0, 0, 0, 1}, {400, 0, 0},
                                  {0, 0, 1}, 0, 2 * kPi);
    b.slots()[vase].header->usage = 'g';
    PRSWP* p = static_cast<PRSWP*>(static_cast<PRIMSOL*>(b.slots()[vase].entity)->primitive);
    gco_free_and_null(p->angle1_expr);
    gco_free_and_null(p->angle2_expr);
    const double volume = kPi * integral([&](double t) {
      V3 at{}, d{};
      bezier_at(side_poles, t, at, d);
      return ((at[0] - 400) * (at[0] - 400) - 25) * d[2];
    });
    const double side = 2 * kPi * integral([&](double t) {
      V3 at{}, d{};
      bezier_at(side_poles, t, at, d);
      return (at[0] - 400) * norm(d);
    });
    const double area = side + 2 * kPi * 5 * 10 + 2 * kPi * (100 - 25);
    cases.push_back(add_csg_solid(b, "VASE_PARABOLIC_SIDE", {{0, vase, 0}}, {volume, area, 400, 0, 5}));
  }
  // Conic arcs of the ellipse of half axes a (across) and b (along its
  // diameter) as rational quadratics: quarters weighing cos 45 degrees at
  // their corners (not circles, so that the contour keeps them splines).
  const double w = std::sqrt(0.5);
  const auto quarter_arc_length = [&](double a, double b) {
    return kPi / 2 * integral([&](double t) {
             const double q = t * kPi / 2;
             return std::sqrt(a * a * std::sin(q) * std::sin(q) + b * b * std::cos(q) * std::cos(q));
           });
  };
  {
    // A quarter of the ellipse of half axes 10 along x and 6 along y with
    // its centre at (500, 0, 0), closed by the two half axes, extruded 20
    // up z: the quarter's area 15 pi times the height; the faces two
    // quarters, the arc's length times 20 and the 10 x 20 and 6 x 20
    // sides; the centre 4 a / (3 pi) and 4 b / (3 pi) out from the corner,
    // at mid height.
    const std::vector<int> ids = {pf::add_line(b, {500, 0, 0}, {510, 0, 0}),
                                  add_conic(b, {510, 0, 0}, {510, 6, 0}, {500, 6, 0}, w),
                                  pf::add_line(b, {500, 6, 0}, {500, 0, 0})};
    const int prism = pf::add_prism(b, {pf::Contour_solid{{ids}}}, {500, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 20);
    b.slots()[prism].header->usage = 'g';
    const double area = 2 * 15 * kPi + quarter_arc_length(10, 6) * 20 + (10 + 6) * 20;
    cases.push_back(add_csg_solid(b, "PRISM_RATIONAL_ARC", {{0, prism, 0}},
                                  {15 * kPi * 20, area, 500 + 40 / (3 * kPi), 24 / (3 * kPi), 10}));
  }
  {
    // Half of the ellipse of half axes 8 along x and 5 along z in y = 0,
    // its diameter along x = 630, bulging away from the z axis through
    // (600, 0, 0), a whole turn about that axis (Pappus): the half's area
    // 20 pi times the turn of its centroid at 30 + 32 / (3 pi); the arc's
    // face 2 pi times the integral of its distance from the axis along it,
    // and the cylinder of radius 30 and height 10; the centre on the axis.
    const std::vector<int> ids = {add_conic(b, {630, 0, -5}, {638, 0, -5}, {638, 0, 0}, w),
                                  add_conic(b, {638, 0, 0}, {638, 0, 5}, {630, 0, 5}, w),
                                  pf::add_line(b, {630, 0, 5}, {630, 0, -5})};
    const int vase = pf::add_vase(b, {pf::Contour_solid{{ids}}}, {630, 0, 0, 1, 0, 0, 0, 0, 1}, {600, 0, 0},
                                  {0, 0, 1}, 0, 2 * kPi);
    b.slots()[vase].header->usage = 'g';
    PRSWP* p = static_cast<PRSWP*>(static_cast<PRIMSOL*>(b.slots()[vase].entity)->primitive);
    gco_free_and_null(p->angle1_expr);
    gco_free_and_null(p->angle2_expr);
    const double volume = 20 * kPi * 2 * kPi * (30 + 32 / (3 * kPi));
    const double side = 2 * kPi * kPi * integral([&](double t) {
                          const double q = (t - 0.5) * kPi;
                          return (30 + 8 * std::cos(q)) * std::sqrt(64 * std::sin(q) * std::sin(q) +
                                                                    25 * std::cos(q) * std::cos(q));
                        });
    const double area = side + 2 * kPi * 30 * 10;
    cases.push_back(add_csg_solid(b, "VASE_RATIONAL_SIDE", {{0, vase, 0}}, {volume, area, 600, 0, 0}));
  }
  {
    // A cone sketch: the triangle of base 10 and height 20 on the z axis
    // at x = 700, a quarter turn about it: a quarter of the cone (500 pi /
    // 3); its faces a quarter of the side (pi 10 sqrt 500 / 4) and of the
    // base (25 pi) and two triangles of 100; the centre 10 / pi out along
    // both half-planes' directions and a quarter up.
    const std::vector<int> ids = pf::add_polygon(b, {{700, 0, 0}, {710, 0, 0}, {700, 0, 20}});
    const int vase = pf::add_vase(b, {pf::Contour_solid{{ids}}}, {700, 0, 0, 1, 0, 0, 0, 0, 1}, {700, 0, 0},
                                  {0, 0, 1}, 0, kPi / 2);
    b.slots()[vase].header->usage = 'g';
    PRSWP* p = static_cast<PRSWP*>(static_cast<PRIMSOL*>(b.slots()[vase].entity)->primitive);
    gco_free_and_null(p->angle1_expr);
    gco_free_and_null(p->angle2_expr);
    const double area = kPi * 10 * std::sqrt(500.0) / 4 + 25 * kPi + 200;
    cases.push_back(
        add_csg_solid(b, "VASE_CONE_QUARTER", {{0, vase, 0}}, {500 * kPi / 3, area, 700 + 10 / kPi, 10 / kPi, 5}));
  }
  return cases;
}

}  // namespace nx_samples

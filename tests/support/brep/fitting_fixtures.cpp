// Sheets whose edge curves the face curve list must fit.
#include "tests/support/brep/fitting_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_dispatch.h"

// From `from` to `to`, its middle pole `bulge` off the chord's middle to
// the chord's left.
Uv_quadratic bulging_quadratic(const std::array<double, 2>& from, const std::array<double, 2>& to, double bulge) {
  const double dx = to[0] - from[0], dy = to[1] - from[1], length = std::hypot(dx, dy);
  return {{{from[0], from[1]},
           {0.5 * (from[0] + to[0]) - bulge * dy / length, 0.5 * (from[1] + to[1]) + bulge * dx / length},
           {to[0], to[1]}}};
}

// The model-space image of the quadratic on the surface: on a bicubic
// patch a polynomial of degree 12, as the Bezier through 13 of its points
// (exact but for rounding); over the quadratic's own parameter 0 to 1.
PCURVE* surface_image(const Uv_quadratic& q, const HEntity_definition& surface) {
  constexpr int n = 13, degree = 12;
  HEntity_definition copy = surface;
  GCO_block_struct one{&copy, 1, 1, 0};
  std::vector<double> system(n * (n + 1)), solution(n);
  std::vector<double> points(3 * n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / degree;
    const std::array<double, 2> uv = q.at(t);
    EXPECT_EQ(eval_gco_surface(&one, 0, 1, uv.data(), &points[3 * i]), 0);
  }
  std::vector<double> poles(4 * n, 1.0);
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / degree;
      for (int j = 0; j < n; ++j)
        system[i * (n + 1) + j] = std::tgamma(degree + 1) / (std::tgamma(j + 1) * std::tgamma(degree - j + 1)) *
                                  std::pow(t, j) * std::pow(1 - t, degree - j);
      system[i * (n + 1) + n] = points[3 * i + k];
    }
    EXPECT_EQ(solve_linear_system(system.data(), n, solution.data()), 0);
    for (int j = 0; j < n; ++j) poles[4 * j + k] = solution[j];
  }
  std::vector<double> knots(n + degree - 1);
  for (int i = 0; i < static_cast<int>(knots.size()); ++i) knots[i] = i < degree ? 0 : 1;
  const double origin[3] = {0, 0, 0}, extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, degree, n, poles.data(), knots.data(), origin, 0, extents, 0, 0, 0, 0, 0);
}

namespace {

using Point = std::array<double, 3>;

// Every edge turned round: its curve reversed, its vertices swapped, each
// use of it the other way.
void reverse_edges(Test_block& block, const Brep_fixture_ids& ids) {
  for (size_t e = 0; e < ids.edges.size(); ++e) {
    reverse_curve(&block[ids.curves[e]]);
    auto* edge = static_cast<EDGE*>(block[ids.edges[e]].entity);
    std::swap(edge->vertid[0], edge->vertid[1]);
  }
  for (int f : ids.faces) {
    auto* face = static_cast<FACE*>(block[f].entity);
    for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i) face->direction[i] = -face->direction[i];
  }
}

Brep_fixture_ids finish(Test_block& block, const Curved_shape& shape, bool reversed) {
  const Brep_fixture_ids ids = add_curved_shape(block, shape);
  if (reversed) reverse_edges(block, ids);
  return ids;
}

Point surface_point(const HEntity_definition& surface, const std::array<double, 2>& uv) {
  HEntity_definition copy = surface;
  GCO_block_struct one{&copy, 1, 1, 0};
  Point p{};
  EXPECT_EQ(eval_gco_surface(&one, 0, 1, uv.data(), p.data()), 0);
  return p;
}

}  // namespace

PSURFACE* wavy_bicubic_psurface() {
  std::vector<double> poles;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      poles.insert(poles.end(), {1.0 * i, 1.0 * j + 0.2 * i, 0.8 * std::sin(1.3 * i + 0.3) * std::cos(1.1 * j), 1});
  const double knots[6] = {0, 0, 0, 3, 3, 3}, origin[3] = {0, 0, 0};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short(3), short(3), short(4), short(4), poles.data(), 0.0, knots,
                                knots, origin, short(0), short(0), short(0), short(0), short(0), short(0), short(0));
  return s;
}

Brep_fixture_ids add_bspline_patch_sheet(Test_block& block, bool reversed) {
  PSURFACE* s = wavy_bicubic_psurface();
  ENTITY_HEADER header{};
  header.entity_type = GCO_PSURFACE;
  const HEntity_definition slot{0, 0, &header, nullptr, nullptr, s};

  const std::array<double, 2> c0{0.4, 0.3}, c1{2.6, 0.5};
  // Edge 2 runs on past both its corners: they are its points at 0.15 and
  // 0.85.
  const Uv_quadratic long_side = bulging_quadratic({2.7, 2.9}, {0.1, 2.3}, 0.3);
  const std::array<double, 2> c2 = long_side.at(0.15), c3 = long_side.at(0.85);
  PCURVE* trimmed = surface_image(long_side, slot);
  trimmed->trim_flag = 1;
  trimmed->extents[0] = 0.15;
  trimmed->extents[1] = 0.85;

  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = {surface_point(slot, c0), surface_point(slot, c1), surface_point(slot, c2), surface_point(slot, c3)};
  shape.edges = {{GCO_PCURVE, surface_image(bulging_quadratic(c0, c1, 0.25), slot), 0, 1},
                 {GCO_PCURVE, surface_image(bulging_quadratic(c2, c1, -0.2), slot), 2, 1},
                 {GCO_PCURVE, trimmed, 2, 3},
                 {GCO_PCURVE, surface_image(bulging_quadratic(c0, c3, -0.3), slot), 0, 3}};
  shape.faces = {{GCO_PSURFACE, s, 1, {{along(0, 1), along(1, -1), along(2, 1), along(3, -1)}}}};
  return finish(block, shape, reversed);
}

namespace {

// The section of the cylinder x^2 + y^2 = 4 by the plane z = z0 + k x from
// angle a0 to a1: P(t) = (2 cos t, 2 sin t, z0 + 2 k cos t).
CONIC* section_ellipse(double z0, double k, double a0, double a1) {
  const double n = std::sqrt(1 + k * k);
  const double X[3] = {1 / n, 0, k / n}, Y[3] = {0, 1, 0}, Z[3] = {-k / n, 0, 1 / n};
  const double orient[9] = {X[0], Y[0], Z[0], X[1], Y[1], Z[1], X[2], Y[2], Z[2]};
  const double vertex[3] = {z0 * X[2], z0 * Y[2], z0 * Z[2]};
  return create_conic(CONIC_MODE_ELLIPSE, vertex, 0.0, 2 * n, 2.0, a0, a1, orient);
}

Point on_section(double z0, double k, double t) { return {2 * std::cos(t), 2 * std::sin(t), z0 + 2 * k * std::cos(t)}; }

Curved_edge line(const Point& a, const Point& b, int start, int end) {
  return {GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END), start, end};
}

}  // namespace

Brep_fixture_ids add_elliptic_band_sheet(Test_block& block, bool reversed, double a0, double a1) {
  const double low = 1, low_k = 0.5, high = 4, high_k = -0.3;
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = {on_section(low, low_k, a0), on_section(high, high_k, a0), on_section(high, high_k, a1),
                    on_section(low, low_k, a1)};
  shape.edges = {line(shape.vertices[0], shape.vertices[1], 0, 1),
                 {GCO_CONIC, section_ellipse(high, high_k, a0, a1), 1, 2},
                 line(shape.vertices[3], shape.vertices[2], 3, 2),
                 {GCO_CONIC, section_ellipse(low, low_k, a0, a1), 0, 3}};
  shape.faces = {{GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, origin, x, z), 1,
                  {{along(0, 1), along(1, 1), along(2, -1), along(3, -1)}}}};
  return finish(block, shape, reversed);
}

Brep_fixture_ids add_polyline_quad_sheet(Test_block& block, bool reversed) {
  const double poles[16] = {0, 0, 0, 1, 4, 0, 0, 1, 0, 3, 0, 1, 5, 4, 0, 1};
  const double knots[2] = {0, 1}, origin[3] = {0, 0, 0};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(2), short(2), poles, 0.0, knots, knots,
                                origin, short(0), short(0), short(0), short(0), short(0), short(0), short(0));
  const Point A{0.5, 0.4, 0}, B{3.8, 0.6, 0}, K{4.2, 1.8, 0}, C{4.2, 3.2, 0}, D{0.6, 2.5, 0};
  const double bkc[9] = {B[0], B[1], B[2], K[0], K[1], K[2], C[0], C[1], C[2]};
  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = {A, B, C, D};
  shape.edges = {line(A, B, 0, 1),
                 {GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 3, bkc, STRING_ITEM_END), 1, 2},
                 line(D, C, 3, 2),
                 line(D, A, 3, 0)};
  shape.faces = {{GCO_PSURFACE, s, 1, {{along(0, 1), along(1, 1), along(2, -1), along(3, 1)}}}};
  return finish(block, shape, reversed);
}

Brep_fixture_ids add_square_sheet_of_pcurve_edges(Test_block& block) {
  const Brep_fixture_ids ids = add_square_sheet(block);
  for (int c : ids.curves) {
    HEntity_definition& slot = block.block()->gco_data[c];
    PCURVE* pc = nullptr;
    EXPECT_EQ(string_to_pcurve(static_cast<const STRING*>(slot.entity), &pc), 0);
    free_entity_data(block.block()->gco_data, c);
    slot.entity = pc;
    slot.header->entity_type = GCO_PCURVE;
  }
  return ids;
}

// Fixtures of the splits at break knots.
#include "tests/support/brep/c2_split_fixtures.h"

#include <array>
#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/curve_records.h"

namespace {

using Pole = std::vector<double>;

// The Greville points of a direction from its stored knots.
std::vector<double> greville(int degree, const std::vector<double>& stored) {
  // The stored list leaves out one knot at each end and holds poles + degree - 1 values. For
  // degree 3 and the ten knots 0 0 0 0.5 1 1 1.5 2 2 2 this gives 10 - 3 + 1 = 8 poles.
  const int poles = static_cast<int>(stored.size()) - degree + 1;
  std::vector<double> g;
  for (int i = 0; i < poles; ++i) {
    double sum = 0;
    // Pole i takes the mean of the degree knots from stored index i: with those ten knots pole 3
    // gets (0.5 + 1 + 1) / 3 = 0.8333, and the outer poles land on 0 and 2 because the end knots
    // repeat.
    for (int k = i; k < i + degree; ++k) sum += stored[static_cast<size_t>(k)];
    g.push_back(sum / degree);
  }
  return g;
}

// Unit weights keep the curve non-rational, so with poles over the Greville points x is the
// parameter itself.
PCURVE* pcurve_through(int degree, const std::vector<Pole>& poles, const std::vector<double>& stored) {
  std::vector<std::vector<double>> p;
  for (const Pole& q : poles) p.push_back({q[0], q[1], q[2], 1.0});
  return curve_fixtures::nurbs_pcurve(degree, p, stored);
}

PCURVE* straight(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return pcurve_through(1, {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}}, {0, 1});
}

// Poles are four numbers each (x, y, z, weight) with the u index running fastest. The counts
// follow from the knot lists by the rule in greville, so poles must hold 4 * ncols * nrows values.
PSURFACE* psurface_of(int du, int dv, const std::vector<double>& su, const std::vector<double>& sv,
                      const std::vector<double>& poles) {
  const double origin[3] = {0, 0, 0};
  const int ncols = static_cast<int>(su.size()) - du + 1, nrows = static_cast<int>(sv.size()) - dv + 1;
  return create_psurface(PSURFACE_MODE_NURBS, short(du), short(dv), short(ncols), short(nrows), poles.data(), 0.0,
                         su.data(), sv.data(), origin, short(0), short(0), short(0), short(0), short(0), short(0),
                         short(0));
}

// Straight (u, v) curves for the uses of a one-loop face, corner k to k + 1.
void set_uv_loop(Test_block& block, int face, const std::vector<std::array<double, 2>>& corners) {
  // The face must already be in the block with at least as many uses as there are corners, in the
  // same order, since curve k is written to use k.
  FACE* f = static_cast<FACE*>(block[face].entity);
  const size_t n = corners.size();
  for (size_t k = 0; k < n; ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % n];
    create_uv_line_pcurve(a[0], a[1], b[0], b[1], &f->edgecurve[k]);
  }
}

// A face of the flat corner sheet on the rectangle [u0, u1] x [v0, v1].
Brep_fixture_ids cell_face(Test_block& block, double u0, double v0, double u1, double v1) {
  return add_corner_sheet(block, Corner_sheet_surface::flat,
                          {{u0, v0, u1, v0}, {u1, v0, u1, v1}, {u1, v1, u0, v1}, {u0, v1, u0, v0}});
}

}  // namespace

double c2_pole_height(int i, int j) { return 0.3 * std::sin(1.7 * i + 0.9 * j + 0.4) + 0.05 * i * (j + 1); }

PCURVE* c2_test_pcurve(int degree, const std::vector<double>& stored_knots) {
  std::vector<Pole> poles;
  int i = 0;
  // Pole i takes the height c2_pole_height(i, 0), the same as row 0 of a surface with these u
  // knots.
  for (double g : greville(degree, stored_knots)) poles.push_back({g, 0.0, c2_pole_height(i++, 0)});
  return pcurve_through(degree, poles, stored_knots);
}

PSURFACE* c2_test_psurface(int degree_u, int degree_v, const std::vector<double>& stored_u,
                           const std::vector<double>& stored_v) {
  const std::vector<double> gu = greville(degree_u, stored_u), gv = greville(degree_v, stored_v);
  std::vector<double> poles;
  for (size_t j = 0; j < gv.size(); ++j)
    for (size_t i = 0; i < gu.size(); ++i)
      poles.insert(poles.end(), {gu[i], gv[j], c2_pole_height(int(i), int(j)), 1.0});
  return psurface_of(degree_u, degree_v, stored_u, stored_v, poles);
}

std::vector<double> c2_double_knot_u() { return {0, 0, 0, 0.5, 1, 1, 1.5, 2, 2, 2}; }

Brep_fixture_ids add_double_knot_sheet(Test_block& block) {
  const std::vector<double> su = c2_double_knot_u(), sv = {0, 0, 0, 1, 1, 1};
  const std::vector<double> gu = greville(3, su), gv = greville(3, sv);
  const int last_col = static_cast<int>(gu.size()) - 1, last_row = static_cast<int>(gv.size()) - 1;
  // The same pole formula as in c2_test_psurface. The knots are clamped, so the surface's boundary
  // curves have just the outer row or column of poles, and curves built from those lie on the
  // boundary exactly.
  auto pole = [&](int i, int j) { return Pole{gu[size_t(i)], gv[size_t(j)], c2_pole_height(i, j)}; };
  auto row = [&](int j) {
    std::vector<Pole> p;
    for (int i = 0; i <= last_col; ++i) p.push_back(pole(i, j));
    return pcurve_through(3, p, su);
  };
  auto column = [&](int i) {
    std::vector<Pole> p;
    for (int j = 0; j <= last_row; ++j) p.push_back(pole(i, j));
    return pcurve_through(3, p, sv);
  };
  Curved_shape shape;
  shape.complet = 1;
  for (const auto& c : {pole(0, 0), pole(last_col, 0), pole(last_col, last_row), pole(0, last_row)})
    shape.vertices.push_back({c[0], c[1], c[2]});
  // The edges all run towards rising u or v, so the loop takes edges 2 and 3 with direction -1 to
  // go round the vertices 0, 1, 2, 3.
  shape.edges = {{GCO_PCURVE, row(0), 0, 1},
                 {GCO_PCURVE, column(last_col), 1, 2},
                 {GCO_PCURVE, row(last_row), 3, 2},
                 {GCO_PCURVE, column(0), 0, 3}};
  shape.faces.push_back({GCO_PSURFACE, c2_test_psurface(3, 3, su, sv), 1,
                         {{along(0, 1), along(1, 1), along(2, -1), along(3, -1)}}});
  Brep_fixture_ids ids = add_curved_shape(block, shape);
  // The (u, v) curves follow the loop, not the edges: the one for edge 2 runs from (2, 1) to (0,
  // 1) although the edge itself runs from u = 0 to 2.
  set_uv_loop(block, ids.faces[0], {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  return ids;
}

Brep_fixture_ids add_convex_two_shell_sheet(Test_block& block) {
  Brep_fixture_ids ids = add_corner_sheet(
      block, Corner_sheet_surface::flat,
      {{0.5, 0.4, 2.6, 0.6}, {2.6, 0.6, 2.4, 1.6}, {2.4, 1.6, 0.6, 1.4}, {0.6, 1.4, 0.5, 0.4}});
  const Brep_fixture_ids other = cell_face(block, 3.2, 1.2, 3.8, 1.8);
  // The square becomes the second shell of the first solid; its own solid
  // slot goes.
  auto* solid = static_cast<BREPSOL*>(block[ids.solid].entity);
  const int faces[2] = {ids.faces[0], other.faces[0]}, counts[2] = {1, 1};
  // The new record takes complet from the old one, so it is made before free_brep; putting it in
  // the same slot keeps the solid's id.
  BREPSOL* two = create_bsolid(CREATE_BSOLID_FULL, solid->complet, 2, counts, faces);
  free_brep(&solid);
  block[ids.solid].entity = two;
  delete_gco_entity(block.block(), other.solid);
  static_cast<FACE*>(block[other.faces[0]].entity)->solid = ids.solid;
  ids.faces.push_back(other.faces[0]);
  ids.surfaces.push_back(other.surfaces[0]);
  return ids;
}

Brep_fixture_ids add_two_cells_on_one_psurface(Test_block& block) {
  Brep_fixture_ids ids = cell_face(block, 1.2, 0.2, 1.8, 0.8);
  const Brep_fixture_ids other = cell_face(block, 2.2, 0.2, 2.8, 0.8);
  // The face is moved to the shared surface before the second slot is deleted, or it would name a
  // slot that is gone.
  static_cast<FACE*>(block[other.faces[0]].entity)->surfid = ids.surfaces[0];
  delete_gco_entity(block.block(), other.surfaces[0]);
  ids.faces.push_back(other.faces[0]);
  ids.surfaces.push_back(ids.surfaces[0]);
  return ids;
}

Brep_fixture_ids add_broken_edge_sheet(Test_block& block) {
  const std::vector<double> poles = {0, 0, 0, 1, 4, 0, 0, 1, 0, 2, 0, 1, 4, 2, 0, 1};
  PSURFACE* surface = psurface_of(1, 1, {0, 4}, {0, 2}, poles);
  const std::vector<std::array<double, 2>> corners = {{1, 0.5}, {3, 0.5}, {3, 1.5}, {1, 1.5}};
  Curved_shape shape;
  shape.complet = 1;
  for (const auto& c : corners) shape.vertices.push_back({c[0], c[1], 0});
  // The spans cover 0.6, 0.6 and 0.8 in x over 0.4, 1.1 and 0.5 in the parameter, so the speed is
  // 1.5, then about 0.55, then 1.6, while the path stays straight.
  shape.edges.push_back(
      {GCO_PCURVE, pcurve_through(1, {{1, 0.5, 0}, {1.6, 0.5, 0}, {2.2, 0.5, 0}, {3, 0.5, 0}}, {0, 0.4, 1.5, 2}), 0, 1});
  for (int k = 1; k < 4; ++k)
    shape.edges.push_back({GCO_PCURVE, straight(shape.vertices[size_t(k)], shape.vertices[size_t((k + 1) % 4)]), k,
                           (k + 1) % 4});
  shape.faces.push_back({GCO_PSURFACE, surface, 1, {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  Brep_fixture_ids ids = add_curved_shape(block, shape);
  // The corners serve as (u, v) and as x, y alike because the surface maps (u, v) to (u, v, 0).
  set_uv_loop(block, ids.faces[0], corners);
  return ids;
}

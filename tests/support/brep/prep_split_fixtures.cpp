// B-rep fixtures of the preparation of psurface faces.
#include "tests/support/brep/prep_split_fixtures.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/curve_records.h"

namespace {

PCURVE* line(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}}, {0, 1});
}

// A (u, v) curve is a pcurve with u in x, v in y and z left at 0.
PCURVE* uv_line(double u0, double v0, double u1, double v1) { return line({u0, v0, 0}, {u1, v1, 0}); }

// The poles come as x, y, z, weight with u running fastest. The knots must number ncols + du - 1
// and nrows + dv - 1, and nothing here checks the sizes. The closed flags are passed on as given,
// so the caller must set them to match its poles.
PSURFACE* nurbs_psurface(int du, int dv, int ncols, int nrows, const std::vector<double>& poles,
                         const std::vector<double>& uk, const std::vector<double>& vk, short uclosed,
                         short vclosed) {
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(du), short(dv), short(ncols), short(nrows), poles.data(), 0.0,
                         uk.data(), vk.data(), origin, short(0), short(0), short(0), uclosed, vclosed, short(0),
                         short(0));
}

// Fills the (u, v) curves of a one-loop face from the corner list (the
// use k from corner k to corner k + 1 in the loop's sense).
void set_loop_uv_curves(Test_block& block, int face, const std::vector<std::array<double, 4>>& uses) {
  // Runs after the shape is in the block, since the face is found by its id. The entries must be
  // in the order of the face's uses and not outnumber them.
  FACE* f = static_cast<FACE*>(block[face].entity);
  for (size_t k = 0; k < uses.size(); ++k) f->edgecurve[k] = uv_line(uses[k][0], uses[k][1], uses[k][2], uses[k][3]);
}

}  // namespace

std::array<double, 3> creased_point(double u, double v) { return {u, v, u > 1 ? u - 1 : 0.0}; }

Brep_fixture_ids add_creased_psurface_sheet(Test_block& block) {
  std::vector<double> poles;
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 6; ++i) {
      // Column 3 falls on u = 1 exactly, the pole that the triple knot puts on the surface. Poles
      // evenly spaced along a straight line make each cubic half linear in u, so the surface
      // matches creased_point and not just its shape.
      const auto p = creased_point(i / 3.0, j);
      poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    }
  PSURFACE* surface = nurbs_psurface(3, 1, 7, 2, poles, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 1}, 0, 0);
  const std::array<std::array<double, 2>, 4> uv = {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}};
  Curved_shape shape;
  shape.complet = 1;
  for (const auto& p : uv) shape.vertices.push_back(creased_point(p[0], p[1]));
  // The middle pole at u = 1 has its own knot, so the edge bends exactly at the crease and has the
  // same parameter as the surface's u.
  auto creased_line = [](double v) {
    const auto a = creased_point(0, v), m = creased_point(1, v), b = creased_point(2, v);
    return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], a[2], 1}, {m[0], m[1], m[2], 1}, {b[0], b[1], b[2], 1}},
                                        {0, 1, 2});
  };
  // Edges 2 and 3 run with growing u and v, which is why the loop below takes them with -1.
  shape.edges = {{GCO_PCURVE, creased_line(0), 0, 1},
                 {GCO_PCURVE, line(shape.vertices[1], shape.vertices[2]), 1, 2},
                 {GCO_PCURVE, creased_line(1), 3, 2},
                 {GCO_PCURVE, line(shape.vertices[0], shape.vertices[3]), 0, 3}};
  shape.faces.push_back({GCO_PSURFACE, surface, 1, {{along(0, 1), along(1, 1), along(2, -1), along(3, -1)}}});
  Brep_fixture_ids ids = add_curved_shape(block, shape);
  // The he_id and the attribute row are hung on the face's slot, so they can be set only once the
  // shape has given the face an id.
  block[ids.faces[0]].he_id = creased_face_he_id;
  block.add_reals(ids.faces[0], creased_face_attribute, "FACE NOTE", {2.5});
  return ids;
}

PSURFACE* bow_tie_psurface() {
  std::vector<double> poles;
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 4; ++i) {
      // Both rows put column 2 at the same point, so at u = 2 the surface no longer depends on v.
      if (i == 2)
        poles.insert(poles.end(), {2.0, 0.5, 0.0, 1.0});
      else
        poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    }
  return nurbs_psurface(1, 1, 5, 2, poles, {0, 1, 2, 3, 4}, {0, 1}, 0, 0);
}

Brep_fixture_ids add_bow_tie_sheet(Test_block& block) {
  const std::vector<std::array<double, 4>> uses = {{2.5, 0, 4, 0}, {4, 0, 4, 1}, {4, 1, 2.5, 1}, {2.5, 1, 2.5, 0}};
  Curved_shape shape;
  shape.complet = 1;
  // Evaluation needs a surface that sits in a block, so one copy goes into a scratch block. The
  // face gets a second copy, and no record is shared between the two blocks.
  Test_block scratch{4};
  const int net = scratch.add(GCO_PSURFACE, bow_tie_psurface());
  for (const auto& u : uses) {
    double xyz[3] = {0, 0, 0};
    const double uv[2] = {u[0], u[1]};
    // Near the pinch the corners are drawn together: (2.5, 0) is halfway between the poles (2,
    // 0.5, 0) and (3, 0, 0) and gives (2.5, 0.25, 0), not (2.5, 0, 0).
    eval_gco_surface(scratch.block(), net, 1, uv, xyz);
    shape.vertices.push_back({xyz[0], xyz[1], xyz[2]});
  }
  for (int k = 0; k < 4; ++k) shape.edges.push_back({GCO_PCURVE, line(shape.vertices[k], shape.vertices[(k + 1) % 4]), k, (k + 1) % 4});
  shape.faces.push_back({GCO_PSURFACE, bow_tie_psurface(), 1, {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  Brep_fixture_ids ids = add_curved_shape(block, shape);
  set_loop_uv_curves(block, ids.faces[0], uses);
  return ids;
}

PSURFACE* corner_sheet_surface(Corner_sheet_surface kind) {
  std::vector<double> poles;
  if (kind == Corner_sheet_surface::flat) {
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    return nurbs_psurface(1, 1, 5, 3, poles, {0, 1, 2, 3, 4}, {0, 1, 2}, 0, 0);
  }
  // Here the square runs along v and the height along u, the other way round from the tube in
  // prep_fixtures. The fifth row repeats the first, which the closed flag for v goes with.
  const double square[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 1; ++i) poles.insert(poles.end(), {square[j][0], square[j][1], 2.0 * i, 1.0});
  return nurbs_psurface(1, 1, 2, 5, poles, {0, 2}, {0, 1, 2, 3, 4}, 0, 1);
}

Brep_fixture_ids add_corner_sheet(Test_block& block, Corner_sheet_surface kind,
                                  const std::vector<std::array<double, 4>>& uses) {
  Curved_shape shape;
  shape.complet = 1;
  const int n = static_cast<int>(uses.size());
  Test_block scratch{4};
  const int surface = scratch.add(GCO_PSURFACE, corner_sheet_surface(kind));
  // Only the start of each use makes a vertex. Where a curve ends short of the next start, the gap
  // is in (u, v) alone: the 3D edges still share their vertices.
  for (const auto& u : uses) {
    double xyz[3] = {0, 0, 0};
    const double uv[2] = {u[0], u[1]};
    eval_gco_surface(scratch.block(), surface, 1, uv, xyz);
    shape.vertices.push_back({xyz[0], xyz[1], xyz[2]});
  }
  std::vector<Curved_use> loop;
  for (int k = 0; k < n; ++k) {
    // The remainder takes the last edge back to vertex 0, so the loop closes for any number of
    // uses.
    shape.edges.push_back({GCO_PCURVE, line(shape.vertices[k], shape.vertices[(k + 1) % n]), k, (k + 1) % n});
    loop.push_back(along(k, 1));
  }
  shape.faces.push_back({GCO_PSURFACE, corner_sheet_surface(kind), 1, {loop}});
  Brep_fixture_ids ids = add_curved_shape(block, shape);
  set_loop_uv_curves(block, ids.faces[0], uses);
  return ids;
}

Brep_fixture_ids add_gapped_square_sheet(Test_block& block) {
  const double g = 1e-3;
  // The misses differ in direction. Curve 0 ends at (3.001, 0.5) and curve 1 starts at (3, 0.499),
  // off by `g` in both u and v. The second corner is off by `g` in u alone, the last two in v
  // alone.
  return add_corner_sheet(block, Corner_sheet_surface::flat,
                          {{1, 0.5, 3 + g, 0.5}, {3, 0.5 - g, 3, 1.5}, {3 + g, 1.5, 1, 1.5}, {1, 1.5 + g, 1, 0.5 + g}});
}

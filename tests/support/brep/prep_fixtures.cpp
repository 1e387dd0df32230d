// Fixtures of the B-rep preparation.
#include "tests/support/brep/prep_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/topology.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/curve_records.h"

namespace prep_fixtures {

namespace {

// A string of one section with two points, packed as six doubles in point order. The item list is
// variable in length, so it must close with STRING_ITEM_END.
STRING* segment(double x0, double y0, double z0, double x1, double y1, double z1) {
  const double points[6] = {x0, y0, z0, x1, y1, z1};
  return create_string(STRING_ITEM_POINTS_ADDRESS, 2, points, STRING_ITEM_END);
}

// create_generator reads the record through the address of a pointer, hence the local `r`. The
// caller still frees its own record afterwards, as cornered_srevolution does with its profile.
GENERATOR* holding(int type, void* record) {
  void* r = record;
  return create_generator(GENERATOR_MODE_COPY, type, &r);
}

}  // namespace

// Seven poles of degree 3 take 7 + 3 - 1 = 9 knots here. The triple knot 1 equals the degree, so
// the curve passes through the fourth pole: it arrives along (0, 0, 0.3) and leaves along (-0.5,
// 0, 0.3), which is the corner. Moving a neighbour of that pole changes the angle, and lining the
// three up would remove it.
PCURVE* cornered_pcurve(bool on_axis) {
  return curve_fixtures::nurbs_pcurve(3,
                                      {{1, 0, 0, 1},
                                       {2, 0, 0.3, 1},
                                       {2, 0, 0.7, 1},
                                       {2, 0, 1, 1},
                                       {1.5, 0, 1.3, 1},
                                       {1, 0, 1.6, 1},
                                       {on_axis ? 0.0 : 0.5, 0, 2, 1}},
                                      {0, 0, 0, 1, 1, 1, 2, 2, 2});
}

TCYLINDER* cornered_tcylinder(int sections) {
  PCURVE* g = cornered_pcurve();
  STRING* d = nullptr;
  if (sections == 1) {
    d = segment(0, 0, 0, 0, 3, 0);
  } else {
    // The second section starts where the first ends, at (0, 3, 0), and runs on to (0, 4, 0), past
    // the upper bound 3 given to the cylinder below.
    const double second[6] = {0, 3, 0, 0, 4, 0};
    d = segment(0, 0, 0, 0, 3, 0);
    modify_string(&d, 1, 2, second);
  }
  // The create call takes both records by address, so they are freed only after it; the caller
  // receives the cylinder alone.
  TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 3.0, GCO_STRING, reinterpret_cast<void**>(&d),
                                  GCO_PCURVE, reinterpret_cast<void**>(&g));
  free_string(&d);
  free_pcurve(&g);
  return t;
}

// `axial` wins over `on_axis`: the straight profile on the z axis is then used and `on_axis` has
// no effect.
SREVOLUTION* cornered_srevolution(bool on_axis, bool axial) {
  PCURVE* profile = axial ? curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {0, 0, 2, 1}}, {0, 1})
                          : cornered_pcurve(on_axis);
  STRING* axis = segment(0, 0, 0, 0, 0, 1);
  GENERATOR* gen = holding(GCO_PCURVE, profile);
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, M_PI / 2, &axis, &gen);
  free_generator(&gen);
  free_string(&axis);
  free_pcurve(&profile);
  return s;
}

std::array<double, 3> tube_point(double u, double z) {
  const double square[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // The clamp keeps the side index at 0 to 3, so u = 4 gives side 3 with f = 1 and lands back on
  // (0, 0). For u = 2.5 the side is 2 and f = 0.5, which gives (0.5, 1). A u outside 0 to 4 runs
  // on along the first or last side instead of wrapping.
  const int i = std::clamp(static_cast<int>(std::floor(u)), 0, 3);
  const double f = u - i;
  return {square[i][0] + f * (square[i + 1][0] - square[i][0]), square[i][1] + f * (square[i + 1][1] - square[i][1]),
          z};
}

namespace {

// Five columns by two rows of poles with u running fastest. The fifth column repeats the first,
// which goes with the closed flag set for u. The v knots 0 and 2 equal the heights of the two
// rows, so v is z, and tube_point agrees with the surface everywhere on its range.
PSURFACE* tube_surface() {
  std::vector<double> poles;
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 4; ++i) {
      const auto p = tube_point(i, 2.0 * j);
      poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    }
  const double uk[5] = {0, 1, 2, 3, 4}, vk[2] = {0, 2};
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(5), short(2), poles.data(), 0.0, uk, vk,
                         origin, short(0), short(0), short(0), short(1), short(0), short(0), short(0));
}

// Degree 1 with the parameter 0 to 1, whatever the length. It serves for 3D edges and, with z = 0,
// for (u, v) curves.
PCURVE* line(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}}, {0, 1});
}

// The tube's ring at height z from u0 to u1 (or back), through the
// square's corners between, its parameter u.
PCURVE* ring_piece(double u0, double u1, double z) {
  // The values become both pole positions and knots, so they must ascend and u0 must lie below u1.
  // Starting at floor(u0) + 1 and stopping before u1 keeps a corner that is itself an end from
  // being entered twice: 0.5 to 2.5 gives 0.5, 1, 2, 2.5.
  std::vector<double> us = {u0};
  for (int k = static_cast<int>(std::floor(u0)) + 1; k < u1; ++k) us.push_back(k);
  us.push_back(u1);
  std::vector<std::vector<double>> poles;
  for (double u : us) {
    const auto p = tube_point(u, z);
    poles.push_back({p[0], p[1], p[2], 1});
  }
  return curve_fixtures::nurbs_pcurve(1, poles, us);
}

}  // namespace

Brep_fixture_ids add_tube_patch(Test_block& block, double u0, double u1) {
  // The corners serve twice, for the vertices now and for the (u, v) curves once the face is in
  // the block, so both follow the same loop order.
  const std::array<std::array<double, 2>, 4> uv = {{{u0, 0}, {u1, 0}, {u1, 2}, {u0, 2}}};
  Curved_shape shape;
  shape.complet = 1;
  for (const auto& p : uv) shape.vertices.push_back(tube_point(p[0], p[1]));
  // The one-pole curve of edge 2 only holds the place until the reversed ring piece replaces it
  // below; it is freed first so that it does not leak.
  shape.edges = {{GCO_PCURVE, ring_piece(u0, u1, 0), 0, 1},
                 {GCO_PCURVE, line(shape.vertices[1], shape.vertices[2]), 1, 2},
                 {GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}}, {0}), 2, 3},
                 {GCO_PCURVE, line(shape.vertices[3], shape.vertices[0]), 3, 0}};
  // The top runs backwards round the ring: the ring piece reversed.
  free_pcurve(reinterpret_cast<PCURVE**>(&shape.edges[2].curve));
  {
    PCURVE* up = ring_piece(u0, u1, 2);
    std::vector<std::vector<double>> poles;
    std::vector<double> knots;
    // Walking the poles backwards needs knots that still ascend, so each is mirrored in the range.
    // For u0 = 0 and u1 = 2.5 the knots 0, 1, 2, 2.5 become 0, 0.5, 1.5, 2.5, and the range stays
    // u0 to u1.
    for (int i = up->npoints - 1; i >= 0; --i) {
      poles.push_back({up->poles[i][0], up->poles[i][1], up->poles[i][2], 1});
      knots.push_back(u0 + u1 - up->knots[i]);
    }
    free_pcurve(&up);
    shape.edges[2].curve = curve_fixtures::nurbs_pcurve(1, poles, knots);
  }
  shape.faces.push_back({GCO_PSURFACE, tube_surface(), 1, {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  Brep_fixture_ids ids = add_curved_shape(block, shape);
  FACE* face = static_cast<FACE*>(block[ids.faces[0]].entity);
  for (int k = 0; k < 4; ++k) {
    const auto& a = uv[k];
    const auto& b = uv[(k + 1) % 4];
    // Use k takes the straight line from corner k to the next, the last closing on corner 0. A
    // corner at u1 = 4 keeps the value 4 although it is the same 3D point as u = 0, so the
    // rectangle stays whole in (u, v).
    face->edgecurve[k] = line({a[0], a[1], 0}, {b[0], b[1], 0});
  }
  return ids;
}

Brep_fixture_ids add_cornered_tcylinder_sheet(Test_block& block) {
  // The two generators are made separately because each becomes the curve of its own edge and the
  // top one is changed in place.
  PCURVE* bottom = cornered_pcurve();
  PCURVE* top = cornered_pcurve();
  // The shift is added straight to the y of the poles, which is right only because the weights are
  // 1.
  for (int i = 0; i < top->npoints; ++i) top->poles[i][1] += 3;
  Curved_shape shape;
  shape.complet = 1;
  // The end vertices at x = 0.5 match the default cornered pcurve, whose last pole is off the
  // axis.
  shape.vertices = {{1, 0, 0}, {0.5, 0, 2}, {1, 3, 0}, {0.5, 3, 2}};
  shape.edges = {{GCO_PCURVE, bottom, 0, 1},
                 {GCO_PCURVE, line(shape.vertices[1], shape.vertices[3]), 1, 3},
                 {GCO_PCURVE, top, 2, 3},
                 {GCO_PCURVE, line(shape.vertices[0], shape.vertices[2]), 0, 2}};
  // The signs make the loop run through the vertices 0, 1, 3, 2 and back to 0, although edges 2
  // and 3 are stored in the direction of growing parameter.
  shape.faces.push_back(
      {GCO_TCYLINDER, cornered_tcylinder(), 1, {{along(0, 1), along(1, 1), along(2, -1), along(3, -1)}}});
  return add_curved_shape(block, shape);
}

Brep_fixture_ids add_psurface_patch(Test_block& block, PSURFACE* surface, const std::array<double, 4>& box,
                                    bool seam) {
  const double u0 = box[0], v0 = box[1], u1 = box[2], v1 = box[3];
  // A failed evaluation is reported through the expectation but does not stop the fixture; the
  // point starts from zeros.
  auto point = [&](double u, double v) {
    const double uv[2] = {u, v};
    std::array<double, 3> p{};
    EXPECT_EQ(eval_psurface_point(surface, 1, uv, p.data()), 0);
    return p;
  };
  // The 3D edge is derived from the surface along a straight (u, v) line, so edge and surface
  // agree by construction. The helper line is freed here, while the iso curve goes on to the
  // shape.
  auto iso = [&](double ua, double va, double ub, double vb) {
    PCURVE* uv = line({ua, va, 0}, {ub, vb, 0});
    PCURVE* curve = nullptr;
    EXPECT_EQ(psurface_uv_iso_to_pcurve(uv, surface, &curve), 0);
    free_pcurve(&uv);
    return curve;
  };
  Curved_shape shape;
  shape.complet = 1;
  std::vector<std::array<double, 4>> uses;  // (u, v) start and end of each use
  if (!seam) {
    shape.vertices = {point(u0, v0), point(u1, v0), point(u1, v1), point(u0, v1)};
    // The curves are made in the sense of the loop, the top from u1 back to u0, so the four uses
    // can have direction +1.
    shape.edges = {{GCO_PCURVE, iso(u0, v0, u1, v0), 0, 1},
                   {GCO_PCURVE, iso(u1, v0, u1, v1), 1, 2},
                   {GCO_PCURVE, iso(u1, v1, u0, v1), 2, 3},
                   {GCO_PCURVE, iso(u0, v1, u0, v0), 3, 0}};
    shape.faces.push_back({GCO_PSURFACE, surface, 1, {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  } else {
    // With `seam`, u0 and u1 give the same 3D points, so two vertices are enough and the bottom
    // and top edges start and end at one vertex.
    shape.vertices = {point(u0, v0), point(u0, v1)};
    shape.edges = {{GCO_PCURVE, iso(u0, v0, u1, v0), 0, 0},
                   {GCO_PCURVE, iso(u1, v0, u1, v1), 0, 1},
                   {GCO_PCURVE, iso(u0, v1, u1, v1), 1, 1}};
    // The seam edge is used twice, forwards at u1 and backwards at u0, giving the vertex path 0,
    // 0, 1, 1, 0.
    shape.faces.push_back({GCO_PSURFACE, surface, 1, {{along(0, 1), along(1, 1), along(2, -1), along(1, -1)}}});
  }
  // These ends follow the loop, not the edges, and so fit both cases. With `seam`, uses 1 and 3
  // share an edge but have different lines at u1 and u0, and use 2 runs from u1 to u0 against its
  // edge.
  uses = {{u0, v0, u1, v0}, {u1, v0, u1, v1}, {u1, v1, u0, v1}, {u0, v1, u0, v0}};
  Brep_fixture_ids ids = add_curved_shape(block, shape);
  FACE* face = static_cast<FACE*>(block[ids.faces[0]].entity);
  for (int k = 0; k < 4; ++k) face->edgecurve[k] = line({uses[k][0], uses[k][1], 0}, {uses[k][2], uses[k][3], 0});
  return ids;
}

Brep_fixture_ids add_seam_crossing_cylinder(Test_block& block) {
  const Brep_fixture_ids ids = add_capped_cylinder_brep(block);
  auto* c = static_cast<CYLINDER*>(block[ids.surfaces[0]].entity);
  // Turning the reference direction changes the angles at which points are found, not the cylinder
  // itself, so the edges and vertices already in the block still fit. The vector keeps unit
  // length.
  c->ref_axis[0] = std::cos(-M_PI / 4);
  c->ref_axis[1] = std::sin(-M_PI / 4);
  c->ref_axis[2] = 0;
  return ids;
}

// The triple end knots make the curve start and end on its first and last poles, both (0, 0, 0).
// The knots 1 and 2 are simple, so a cubic is smooth there. Its end directions, (2, 0, 0) and (1,
// -2, 0), differ, so the loop still turns at its closing point.
PCURVE* closed_loop_pcurve() {
  return curve_fixtures::nurbs_pcurve(
      3, {{0, 0, 0, 1}, {2, 0, 0, 1}, {3, 2, 0, 1}, {1, 3, 0, 1}, {-1, 2, 0, 1}, {0, 0, 0, 1}}, {0, 0, 0, 1, 2, 3, 3, 3});
}

// An empty result means that no fault was found. Faces on other surfaces are passed over, and a
// face without curves or box gets one line and no further tests.
std::vector<std::string> preparation_faults(GCO_block_struct* block, int solid, double tol) {
  std::vector<std::string> faults;
  const auto* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int n = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < n; ++k) {
    const int face = s->faceid[k];
    FACE* f = static_cast<FACE*>(block->gco_data[face].entity);
    const HEntity_definition& surface = block->gco_data[f->surfid];
    if (surface.header == nullptr || surface.header->entity_type != GCO_PSURFACE) continue;
    auto* ps = static_cast<PSURFACE*>(surface.entity);
    const std::string name = "face " + std::to_string(face);
    const int total = sum_counts(f->nedges, f->ndom);
    // One missing curve is enough to have the face's curve list made, and a face without uses
    // counts as incomplete too. The call may therefore change the block that is being examined.
    bool complete = total > 0;
    for (int i = 0; i < total; ++i) complete = complete && f->edgecurve[i] != nullptr;
    if (!complete && make_face_curvelist(block, face) != 0) {
      faults.push_back(name + ": no (u, v) curves");
      continue;
    }
    // The face is fetched again because the call above works on the block and the earlier pointer
    // need not still be current.
    f = static_cast<FACE*>(block->gco_data[face].entity);
    double box[4], range[4];
    if (uv_box_of_face_curves(f, box) != 0) {
      faults.push_back(name + ": no (u, v) box");
      continue;
    }
    get_psurface_extents(ps, range);
    // Box and range are both laid out as u low, v low, u high, v high, so `dir` picks the low end
    // and `dir + 2` the high end of one direction.
    for (int dir = 0; dir < 2; ++dir) {
      if (box[dir] < range[dir] - tol || box[dir + 2] > range[dir + 2] + tol)
        faults.push_back(name + ": box beyond the range" + (dir == 0 ? " in u" : " in v"));
      const int degree = dir == 0 ? ps->degree_u : ps->degree_v;
      // The stored knots number poles + degree - 1: seven columns of degree 3 have 9.
      const int count = dir == 0 ? ps->ncols + degree - 1 : ps->nrows + degree - 1;
      const double* knots = dir == 0 ? ps->uknots : ps->vknots;
      if (ps->form != 'n' || knots == nullptr) continue;
      int nd = 0;
      double* values = nullptr;
      int* mults = nullptr;
      knot_multiplicities(knots, count, &nd, &values, &mults);
      // The first and last distinct knots are the ends of the surface and are left out, so only
      // interior ones can count as corners.
      for (int i = 1; i + 1 < nd; ++i) {
        // The box must pass the knot by more than `tol` on both sides. With a full knot at 1, a
        // box from 0 to 1 passes and one from 0 to 2 is reported. At degree 1 a single knot
        // already has full multiplicity, so a tube patch from 0.5 to 2.5 is reported at both 1 and
        // 2.
        if (mults[i] >= degree && box[dir] < values[i] - tol && box[dir + 2] > values[i] + tol)
          faults.push_back(name + ": across the corner knot " + std::to_string(values[i]) + (dir == 0 ? " in u" : " in v"));
      }
      // The arrays are allocated anew for each direction and must be freed before the next pass.
      gco_free(values);
      gco_free(mults);
    }
  }
  return faults;
}

}  // namespace prep_fixtures

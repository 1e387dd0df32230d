/*
 * Builds faces on a cylinder and a torus, whose (u, v) loops may wrap round a closed direction,
 * and reads their loops back as boxes and 3D points. Most of the faces come from add_uv_loop_face,
 * which needs only a surface and lists of (u, v) points and makes no edges or solid. The slit band
 * is instead a full sheet with vertices and edges, and add_face_as_shell puts a further face under
 * an existing solid.
 */
#include "tests/support/brep/closed_face_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/curve_records.h"

namespace {

constexpr double pi = std::numbers::pi;
const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};

PCURVE* uv_line(Uv_point a, Uv_point b) {
  // The curve's origin is deliberately not zero, so a point is pole plus origin: for a = (1, 2)
  // the origin is (1.5, 1.75) and the first pole (-0.5, 0.25). Code that reads the poles alone
  // gets a shifted loop.
  const double o[2] = {a[0] + 0.5, a[1] - 0.25};
  return curve_fixtures::nurbs_pcurve(1, {{a[0] - o[0], a[1] - o[1], 0, 1}, {b[0] - o[0], b[1] - o[1], 0, 1}}, {0, 1},
                                      {o[0], o[1], 0});
}

}  // namespace

int add_closed_face_cylinder(Test_block& block) {
  return block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kOrigin, kX, kZ));
}

int add_closed_face_torus(Test_block& block) {
  return block.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 5.0, 1.5, kOrigin, kX, kZ));
}

// A loop of two points is one open use from the first to the second, as for a loop once round the
// surface; a longer one is a closed polygon with a use per point.
int add_uv_loop_face(Test_block& block, int surface, const std::vector<Uv_loop>& loops) {
  int total = 0;
  for (const Uv_loop& l : loops) total += l.size() == 2 ? 1 : static_cast<int>(l.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(loops.size()), total, 1);
  int use = 0;
  for (std::size_t d = 0; d < loops.size(); ++d) {
    const Uv_loop& l = loops[d];
    const std::size_t n = l.size() == 2 ? 1 : l.size();
    f->nedges[d] = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i, ++use) {
      // These are running numbers from 1, not slots of EDGE records, so the face suits only code
      // that does not look its edges up.
      f->edgeptr[use] = use + 1;
      f->direction[use] = 1;
      f->edgecurve[use] = uv_line(l[i], l[(i + 1) % l.size()]);
    }
  }
  return block.add(GCO_FACE, f);
}

Uv_loop uv_rectangle(double u0, double v0, double u1, double v1) { return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}; }

// lo and hi bound the hole in the closed direction, u on the torus and v on the cylinder, so a
// caller can place it a whole period away from the outer rectangle, such as from 2 pi + 0.5 to 2
// pi + 1.
int add_holed_closed_face(Test_block& block, bool torus, double lo, double hi) {
  if (torus) {
    const int surface = add_closed_face_torus(block);
    return add_uv_loop_face(block, surface, {uv_rectangle(0, 0.5, 1.5, 2.5), uv_rectangle(lo, 1, hi, 2)});
  }
  const int surface = add_closed_face_cylinder(block);
  return add_uv_loop_face(block, surface, {uv_rectangle(0.5, 0, 4.5, 1.5), uv_rectangle(1, lo, 2, hi)});
}

int add_cylinder_band_face(Test_block& block, bool opposite) {
  const int surface = add_closed_face_cylinder(block);
  const Uv_loop second = opposite ? Uv_loop{{3, 2 * pi}, {3, 0}} : Uv_loop{{3, 0}, {3, 2 * pi}};
  return add_uv_loop_face(block, surface, {{{0, 0}, {0, 2 * pi}}, second});
}

// One loop goes round in v at u = 1 and the other round in u at v = 3, so they cross at (1, 3).
int add_torus_cross_face(Test_block& block) {
  const int surface = add_closed_face_torus(block);
  return add_uv_loop_face(block, surface, {{{1, 0}, {1, 2 * pi}}, {{2 * pi, 3}, {0, 3}}});
}

Brep_fixture_ids add_slit_band_sheet(Test_block& block, int slits) {
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{2, 0, 0}, {2, 0, 5}};
  const double bottom[3] = {0, 0, 0}, top[3] = {0, 0, 5};
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  s.edges = {{GCO_CONIC, create_conic(CONIC_MODE_ARC, bottom, 2.0, 0.0, 2 * pi, orient), 0, 0},
             {GCO_CONIC, create_conic(CONIC_MODE_ARC, top, 2.0, 0.0, 2 * pi, orient), 1, 1}};
  std::vector<Curved_use> outer = {along(0, -1)};
  // Each slit is one edge from vertex 0 up the line x = 2, used out and back, so the loop returns
  // to vertex 0. The tips lie at z = 1, 2 and so on; up to four slits stay below the top circle at
  // z = 5.
  for (int k = 0; k < slits; ++k) {
    const double z = 1.0 + k;
    s.vertices.push_back({2, 0, z});
    s.edges.push_back(
        {GCO_STRING, create_string(STRING_ITEM_LINE, 2.0, 0.0, 0.0, 2.0, 0.0, z, STRING_ITEM_END), 0, 2 + k});
    outer.push_back(along(2 + k, 1));
    outer.push_back(along(2 + k, -1));
  }
  s.faces = {{GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kOrigin, kX, kZ), -1, {outer, {along(1, 1)}}}};
  return add_curved_shape(block, s);
}

void add_face_as_shell(Test_block& block, int solid, int face) {
  BREPSOL* s = brep_solid_record(block.block(), solid);
  ASSERT_NE(s, nullptr);
  const int total = sum_counts(s->nfaces, s->nshells);
  // Both arrays are built in full before the old ones are freed, so a failed allocation returns
  // with the solid unchanged.
  int* nfaces = static_cast<int*>(gco_calloc(static_cast<std::size_t>(s->nshells) + 1, sizeof(int)));
  int* faceid = static_cast<int*>(gco_calloc(static_cast<std::size_t>(total) + 1, sizeof(int)));
  ASSERT_TRUE(nfaces && faceid);
  for (int k = 0; k < s->nshells; ++k) nfaces[k] = s->nfaces[k];
  nfaces[s->nshells] = 1;
  for (int k = 0; k < total; ++k) faceid[k] = s->faceid[k];
  faceid[total] = face;
  gco_free(s->nfaces);
  gco_free(s->faceid);
  s->nshells += 1;
  s->nfaces = nfaces;
  s->faceid = faceid;
  brep_record<FACE>(block.block(), face, GCO_FACE)->solid = solid;
}

std::array<double, 4> uv_loop_box(const FACE* f, int domain) {
  const int first = sum_counts(f->nedges, domain);
  // The box starts inverted, and a domain without curves returns it that way, with its minimum
  // above its maximum.
  std::array<double, 4> box = {1e9, 1e9, -1e9, -1e9};
  for (int i = first; i < first + f->nedges[domain]; ++i) {
    const PCURVE* c = f->edgecurve[i];
    if (c == nullptr) continue;
    for (int p = 0; p < c->npoints; ++p)
      for (int k = 0; k < 2; ++k) {
        box[k] = std::min(box[k], c->poles[p][k] + c->origin[k]);
        box[k + 2] = std::max(box[k + 2], c->poles[p][k] + c->origin[k]);
      }
  }
  return box;
}

std::vector<double> face_curve_points(Test_block& block, int face) {
  const FACE* f = static_cast<const FACE*>(block[face].entity);
  std::vector<double> out;
  for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
    if (f->edgecurve[i] == nullptr) continue;
    // The samples assume curves over the parameter range 0 to 1, as uv_line makes them. Each curve
    // adds 15 numbers, and moving it by a whole period leaves the points the same up to rounding.
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      double uv[6] = {};
      EXPECT_EQ(eval_pcurve(f->edgecurve[i], 1, &t, 1, uv), 0);
      double p[3] = {0, 0, 0};
      EXPECT_EQ(eval_gco_surface(block.block(), f->surfid, 1, uv, p), 0);
      out.insert(out.end(), p, p + 3);
    }
  }
  return out;
}

// Faces without loops on whole spheres and tori bounded by their seams in
// the block: the loop each side of face gets, the new vertices, arcs and
// edges on the surface, the faces left alone, and a block that cannot take
// the new entities.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "catia5/write/brep/edge_pcurves.h"
#include "catia5/write/brep/natural_limits.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

constexpr double pi = 3.14159265358979323846;

using Use = std::array<int, 2>;  // edge (index among the new edges, -1 none), direction

FACE* face_of(Test_block& block, int id) { return static_cast<FACE*>(block[id].entity); }

// The face's loop with its edges by their order among the new edges.
std::vector<Use> loop_of(Test_block& block, int face_id, int first_edge) {
  const FACE* face = face_of(block, face_id);
  std::vector<Use> loop;
  for (int k = 0; k < face->nedges[0]; ++k)
    loop.push_back({face->edgeptr[k] == 0 ? -1 : face->edgeptr[k] - first_edge, face->direction[k]});
  return loop;
}

double distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Every new edge: its arc starts and ends at its vertices and runs on the
// face's surface; both its sides are the face's, their P-curves still to
// make; its vertices list it.
void expect_edges_on_surface(Test_block& block, int face_id) {
  const FACE* face = face_of(block, face_id);
  for (int k = 0; k < face->nedges[0]; ++k) {
    if (face->edgeptr[k] == 0) continue;
    SCOPED_TRACE(k);
    ASSERT_EQ(block[face->edgeptr[k]].header->entity_type, GCO_EDGE);
    auto* edge = static_cast<EDGE*>(block[face->edgeptr[k]].entity);
    EXPECT_EQ(edge->nface, 2);
    EXPECT_EQ(edge->faceid[0], face_id);
    EXPECT_EQ(edge->faceid[1], face_id);
    EXPECT_EQ(pcurve_ref(edge)[0], -1);
    EXPECT_EQ(pcurve_ref(edge)[1], -1);
    EXPECT_EQ(block[face->edgeptr[k]].header->usage, 'g');
    ASSERT_EQ(block[edge->curvid].header->entity_type, GCO_CONIC);
    const auto* arc = static_cast<CONIC*>(block[edge->curvid].entity);
    const double ends[2] = {0, 1};
    double points[6];
    ASSERT_EQ(eval_conic(arc, 2, ends, 1, points), 0);
    for (int end = 0; end < 2; ++end) {
      ASSERT_EQ(block[edge->vertid[end]].header->entity_type, GCO_VERTEX);
      const auto* vertex = static_cast<VERTEX*>(block[edge->vertid[end]].entity);
      EXPECT_LT(distance(points + 3 * end, vertex->org), 1e-9);
      bool listed = false;
      for (int i = 0; i < vertex->ncurves; ++i) listed = listed || vertex->edgelist[i] == face->edgeptr[k];
      EXPECT_TRUE(listed);
    }
    // Points along the arc lie on the surface (their inverse's point is
    // themselves).
    for (double t : {0.1, 0.35, 0.6, 0.9}) {
      double p[3];
      ASSERT_EQ(eval_conic(arc, 1, &t, 1, p), 0);
      if (block[face->surfid].header->entity_type == GCO_SPHERE) {
        const auto* sphere = static_cast<CYLINDER*>(block[face->surfid].entity);
        EXPECT_NEAR(distance(p, sphere->centre_point), sphere->radius, 1e-9);
      } else {
        const auto* torus = static_cast<TORUS*>(block[face->surfid].entity);
        const double* c = torus->centre_point;
        const double* z = torus->centre_vector;
        const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        const double h = d[0] * z[0] + d[1] * z[1] + d[2] * z[2];
        const double rho = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - h * h);
        EXPECT_NEAR(std::hypot(rho - torus->major_radius, h), torus->minor_radius, 1e-9);
      }
    }
  }
}

// The sphere's meridian pole to pole, up and down with a use without an
// edge at each pole: the same loop for either side, as the meridian is
// used both ways.  The torus's tube circle and outer equator: the loop of
// the other side runs backwards.
TEST(Natural_limits, a_whole_sphere_or_torus_is_bounded_by_its_seams) {
  struct Case {
    const char* name;
    bool sphere;
    int dirn;
    int vertices, edges;
    std::vector<Use> loop;
  } cases[] = {
      {"sphere outwards", true, -1, 2, 1, {{0, 1}, {-1, 1}, {0, -1}, {-1, 1}}},
      {"sphere inwards", true, 1, 2, 1, {{0, 1}, {-1, 1}, {0, -1}, {-1, 1}}},
      {"torus outwards", false, -1, 1, 2, {{0, 1}, {1, 1}, {0, -1}, {1, -1}}},
      {"torus inwards", false, 1, 1, 2, {{1, 1}, {0, 1}, {1, -1}, {0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids ids =
        c.sphere ? add_loopless_sphere_brep(block, 3.0, c.dirn) : add_loopless_torus_brep(block, 5.0, 1.5, c.dirn);
    const int face_id = ids.faces[0];
    const int base = block.count();
    ASSERT_EQ(bound_face_by_natural_limits(block.block(), face_id), 1);
    EXPECT_EQ(block.count(), base + c.vertices + 2 * c.edges);
    const FACE* face = face_of(block, face_id);
    ASSERT_EQ(face->ndom, 1);
    EXPECT_EQ(face->dirn, c.dirn);
    EXPECT_EQ(loop_of(block, face_id, base + c.vertices + c.edges), c.loop);
    expect_edges_on_surface(block, face_id);
    if (c.sphere) {
      const double south[3] = {0, 0, -3}, north[3] = {0, 0, 3};
      EXPECT_LT(distance(static_cast<VERTEX*>(block[base].entity)->org, south), 1e-12);
      EXPECT_LT(distance(static_cast<VERTEX*>(block[base + 1].entity)->org, north), 1e-12);
    } else {
      const double outer[3] = {6.5, 0, 0};
      EXPECT_LT(distance(static_cast<VERTEX*>(block[base].entity)->org, outer), 1e-12);
    }
    // Bounded once: a second call finds its loop.
    EXPECT_EQ(bound_face_by_natural_limits(block.block(), face_id), 0);
    EXPECT_EQ(block.count(), base + c.vertices + 2 * c.edges);
  }
}

// The seams follow the surface's own frame: a sphere about a tilted axis
// off the origin has its poles on that axis.
TEST(Natural_limits, the_seams_follow_the_surfaces_frame) {
  Test_block block;
  block.add(GCO_DESIGN);
  const double h = std::sqrt(0.5);
  const double centre[3] = {1, 2, 3}, x[3] = {h, -h, 0}, z[3] = {h, h, 0};
  const Brep_fixture_ids ids = add_loopless_sphere_brep(block, 2.0);
  auto* sphere = static_cast<CYLINDER*>(block[face_of(block, ids.faces[0])->surfid].entity);
  for (int k = 0; k < 3; ++k) sphere->centre_point[k] = centre[k], sphere->ref_axis[k] = x[k], sphere->centre_vector[k] = z[k];
  const int base = block.count();
  ASSERT_EQ(bound_face_by_natural_limits(block.block(), ids.faces[0]), 1);
  expect_edges_on_surface(block, ids.faces[0]);
  const double south[3] = {1 - 2 * h, 2 - 2 * h, 3}, north[3] = {1 + 2 * h, 2 + 2 * h, 3};
  EXPECT_LT(distance(static_cast<VERTEX*>(block[base].entity)->org, south), 1e-12);
  EXPECT_LT(distance(static_cast<VERTEX*>(block[base + 1].entity)->org, north), 1e-12);
  // The meridian leaves the south pole along x, the seam's side.
  const auto* arc = static_cast<CONIC*>(block[base + 2].entity);
  const double equator = 0;
  double p[3];
  ASSERT_EQ(eval_conic(arc, 1, &equator, 0, p), 0);
  const double on_seam[3] = {1 + 2 * h, 2 - 2 * h, 3};
  EXPECT_LT(distance(p, on_seam), 1e-9);
}

// Faces with loops and surfaces without natural limits of this kind are
// left alone.
TEST(Natural_limits, other_faces_are_left_alone) {
  struct Case {
    const char* name;
    Brep_fixture_ids (*add)(Test_block&);
    int ndom;  // the face's loops before the call
  } cases[] = {
      {"sphere with its seam", [](Test_block& b) { return add_seamed_sphere_brep(b); }, 1},
      {"torus with its seams", [](Test_block& b) { return add_torus_brep(b); }, 1},
      {"plane without loops",
       [](Test_block& b) {
         Brep_fixture_ids ids = add_square_sheet(b, 10.0);
         static_cast<FACE*>(b[ids.faces[0]].entity)->ndom = 0;
         return ids;
       },
       0},
      {"torus whose tube reaches its axis", [](Test_block& b) { return add_loopless_torus_brep(b, 1.0, 1.5); }, 0},
      {"sphere of no radius", [](Test_block& b) { return add_loopless_sphere_brep(b, 0.0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids ids = c.add(block);
    const int count = block.count();
    EXPECT_EQ(bound_face_by_natural_limits(block.block(), ids.faces[0]), 0);
    EXPECT_EQ(block.count(), count);
    EXPECT_EQ(face_of(block, ids.faces[0])->ndom, c.ndom);
    if (c.ndom == 0) face_of(block, ids.faces[0])->ndom = 1;  // the sheet's loop freed as it was made
  }
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids ids = add_loopless_sphere_brep(block);
  EXPECT_EQ(bound_face_by_natural_limits(block.block(), ids.surfaces[0]), 0);  // not a face
  EXPECT_EQ(bound_face_by_natural_limits(block.block(), block.count()), 0);    // past the block
  EXPECT_EQ(bound_face_by_natural_limits(nullptr, ids.faces[0]), 0);
}

// Each allocation the bounding makes failing in turn: -1, the face still
// without loops, the block as many slots long and nothing left allocated.
TEST(Natural_limits, a_failed_allocation_leaves_the_face_and_block_as_they_were) {
  bool bounded = false;
  for (long skip = 0; skip < 64 && !bounded; ++skip) {
    SCOPED_TRACE(skip);
    Test_block block(64);  // room enough: the slot array does not grow
    block.add(GCO_DESIGN);
    const Brep_fixture_ids ids = add_loopless_torus_brep(block);
    const int count = block.count();
    const long live = gco_alloc_live();
    gco_alloc_fail_after(skip);
    const int result = bound_face_by_natural_limits(block.block(), ids.faces[0]);
    const bool failed = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    if (!failed) {
      EXPECT_EQ(result, 1);
      bounded = true;
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(block.count(), count);
    EXPECT_EQ(face_of(block, ids.faces[0])->ndom, 0);
    EXPECT_EQ(gco_alloc_live(), live);
  }
  EXPECT_TRUE(bounded);
}

}  // namespace

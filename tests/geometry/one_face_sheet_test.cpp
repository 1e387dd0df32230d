// One-face open solids on closed surfaces: the three closure cases, a
// side that collapses to a point, the .gco round trip, and failures that
// leave the block as it was.
#include "geometry/brep/topology/one_face_sheet.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "gco/records/topology.h"
#include "geometry/surface/surface_boxes.h"
#include "tests/support/block_builder.h"
#include "tests/support/closed_psurfaces.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {
class OneFaceSheetTest : public Gcv_test {};

struct Sheet {
  int surface = 0;
  int solid = 0;
  int next = 0;
  int result = -1;
};

// The surface on layer 7 with he_id 40 and an attribute, then the sheet
// built on it with the closure the closure test finds.
Sheet build_sheet(Test_block& block, PSURFACE* surface) {
  Sheet sheet;
  sheet.surface = block.add(GCO_PSURFACE, surface, {.layer = 7, .he_id = 40});
  block.add_ints(sheet.surface, 1002, "COLOUR", {3, 4});
  int uclosed = 0, vclosed = 0;
  double box[4];
  EXPECT_EQ(check_surface_closed(block.block(), sheet.surface, &uclosed, &vclosed, box), 0);
  sheet.next = block.count();
  sheet.result = create_brep_topology(block.block(), sheet.surface, uclosed, vclosed, box,
                                      &sheet.solid, &sheet.next);
  return sheet;
}

template <class T>
const T* rec(Test_block& block, int id) {
  return static_cast<const T*>(block[id].entity);
}

int type_of(Test_block& block, int id) { return block[id].header ? block[id].header->entity_type : -1; }

std::vector<int> edge_list(const VERTEX* v) { return {v->edgelist, v->edgelist + v->ncurves}; }

double distance(const double a[3], const double b[3]) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The slots of a sheet by type, in slot order.
struct Made {
  std::vector<int> curves, edges, vertices;
  int solid = 0, face = 0;
};
Made made_slots(Test_block& block, int from) {
  Made m;
  for (int id = from; id < block.count(); ++id) {
    switch (type_of(block, id)) {
      case GCO_EDGE: m.edges.push_back(id); break;
      case GCO_VERTEX: m.vertices.push_back(id); break;
      case GCO_OPENSOL: m.solid = id; break;
      case GCO_FACE: m.face = id; break;
      default: m.curves.push_back(id);
    }
  }
  return m;
}

// The one-face topology made of a surface of revolution closed round its
// axis (v) and not along its profile (u), and the slots it made.
Made revolved_sheet(Test_block& block, int srev, int* solid) {
  int uc = 0, vc = 0;
  double box[4];
  EXPECT_EQ(check_surface_closed(block.block(), srev, &uc, &vc, box), 0);
  EXPECT_EQ(uc, 0);
  EXPECT_EQ(vc, 1);
  int next = block.count();
  EXPECT_EQ(create_brep_topology(block.block(), srev, uc, vc, box, solid, &next), 0);
  return made_slots(block, srev + 1);
}

// What every sheet shares: the layout, headers, the face's four uses and
// the solid's copies of the surface's attributes.
void expect_common(Test_block& block, const Sheet& sheet, const Made& m, int complet) {
  ASSERT_EQ(sheet.result, 0);
  EXPECT_EQ(sheet.solid, m.solid);
  EXPECT_EQ(sheet.next, block.count());
  EXPECT_EQ(m.face, block.count() - 1);
  EXPECT_EQ(m.solid, m.face - 1);
  const BREPSOL* solid = rec<BREPSOL>(block, m.solid);
  EXPECT_EQ(solid->complet, complet);
  ASSERT_EQ(solid->nshells, 1);
  EXPECT_EQ(solid->nfaces[0], 1);
  EXPECT_EQ(solid->faceid[0], m.face);
  EXPECT_EQ(block[m.solid].header->usage, 'n');
  EXPECT_EQ(block[sheet.surface].header->usage, 'g');
  ASSERT_NE(block[m.solid].attributes, nullptr);
  EXPECT_EQ(block[m.solid].attributes->items[0].code, 1002);
  for (int id = sheet.surface + 1; id < block.count(); ++id) {
    EXPECT_EQ(block[id].he_id, 40) << id;
    if (id != m.face) {
      EXPECT_EQ(block[id].header->layer_number, 7) << id;
    }
  }
  const FACE* face = rec<FACE>(block, m.face);
  EXPECT_EQ(face->solid, m.solid);
  EXPECT_EQ(face->surfid, sheet.surface);
  ASSERT_EQ(face->ndom, 1);
  EXPECT_EQ(face->nedges[0], 4);
  for (int e : m.edges) {
    const EDGE* edge = rec<EDGE>(block, e);
    EXPECT_EQ(edge->faceid[0], m.face);
  }
}
}  // namespace

TEST_F(OneFaceSheetTest, SurfaceClosedInUGivesASeamAndTwoLoops) {
  Test_block block;
  const Sheet sheet = build_sheet(block, closed_psurfaces::square_tube());
  const Made m = made_slots(block, sheet.surface + 1);
  expect_common(block, sheet, m, 1);
  ASSERT_EQ(m.curves.size(), 3u);
  ASSERT_EQ(m.edges.size(), 3u);
  ASSERT_EQ(m.vertices.size(), 2u);
  const EDGE* bottom = rec<EDGE>(block, m.edges[0]);
  const EDGE* seam = rec<EDGE>(block, m.edges[1]);
  const EDGE* top = rec<EDGE>(block, m.edges[2]);
  EXPECT_EQ(seam->nface, 2);
  EXPECT_EQ(seam->faceid[1], m.face);
  EXPECT_EQ(bottom->nface, 1);
  EXPECT_EQ(bottom->faceid[1], -1);
  EXPECT_EQ(bottom->vertid[0], bottom->vertid[1]);  // closed loops
  EXPECT_EQ(top->vertid[0], top->vertid[1]);
  EXPECT_EQ(seam->vertid[0], m.vertices[0]);
  EXPECT_EQ(seam->vertid[1], m.vertices[1]);
  const VERTEX* low = rec<VERTEX>(block, m.vertices[0]);
  const VERTEX* high = rec<VERTEX>(block, m.vertices[1]);
  EXPECT_EQ(edge_list(low), (std::vector<int>{m.edges[1], m.edges[0], m.edges[0]}));
  EXPECT_EQ(edge_list(high), (std::vector<int>{m.edges[1], m.edges[2], m.edges[2]}));
  const double corner0[3] = {1, -1, 0}, corner2[3] = {1, -1, 2};
  EXPECT_LT(distance(low->org, corner0), 1e-12);
  EXPECT_LT(distance(high->org, corner2), 1e-12);
  EXPECT_EQ(low->solid, m.solid);
  const FACE* face = rec<FACE>(block, m.face);
  EXPECT_EQ(std::vector<int>(face->edgeptr, face->edgeptr + 4),
            (std::vector<int>{m.edges[0], m.edges[1], m.edges[2], m.edges[1]}));
  EXPECT_EQ(std::vector<int>(face->direction, face->direction + 4), (std::vector<int>{1, 1, 1, -1}));
}

TEST_F(OneFaceSheetTest, SurfaceClosedInBothGivesTwoSeamsAndOneVertex) {
  Test_block block;
  const Sheet sheet = build_sheet(block, closed_psurfaces::square_ring());
  const Made m = made_slots(block, sheet.surface + 1);
  expect_common(block, sheet, m, 0);
  ASSERT_EQ(m.curves.size(), 2u);
  ASSERT_EQ(m.edges.size(), 2u);
  ASSERT_EQ(m.vertices.size(), 1u);
  for (int e : m.edges) {
    const EDGE* edge = rec<EDGE>(block, e);
    EXPECT_EQ(edge->nface, 2);
    EXPECT_EQ(edge->vertid[0], m.vertices[0]);
    EXPECT_EQ(edge->vertid[1], m.vertices[0]);
  }
  EXPECT_EQ(edge_list(rec<VERTEX>(block, m.vertices[0])),
            (std::vector<int>{m.edges[0], m.edges[0], m.edges[1], m.edges[1]}));
  const FACE* face = rec<FACE>(block, m.face);
  EXPECT_EQ(std::vector<int>(face->direction, face->direction + 4), (std::vector<int>{1, 1, -1, -1}));
}

TEST_F(OneFaceSheetTest, ASideShorterThanTheToleranceIsAVertexNotAnEdge) {
  Test_block block;
  const Sheet sheet = build_sheet(block, closed_psurfaces::tube_with_collapsed_top());
  const Made m = made_slots(block, sheet.surface + 1);
  expect_common(block, sheet, m, 1);
  ASSERT_EQ(m.edges.size(), 2u);  // the bottom loop and the seam
  ASSERT_EQ(m.vertices.size(), 2u);
  const VERTEX* tip = rec<VERTEX>(block, m.vertices[1]);
  EXPECT_EQ(edge_list(tip), (std::vector<int>{m.edges[1]}));  // the seam alone
  const double apex[3] = {0, 0, 2};
  EXPECT_LT(distance(tip->org, apex), 2e-4);
  const FACE* face = rec<FACE>(block, m.face);
  EXPECT_EQ(face->edgeptr[2], 0);
  EXPECT_NE(face->edgecurve[2], nullptr);  // the (u, v) loop keeps four sides
}

TEST_F(OneFaceSheetTest, SheetsLoadBackEqualFromGcoFiles) {
  using Make = PSURFACE* (*)();
  for (Make make : {closed_psurfaces::square_tube, closed_psurfaces::square_ring,
                    closed_psurfaces::tube_with_collapsed_top}) {
    const Block_build build = [make](Test_block& block) {
      ASSERT_EQ(build_sheet(block, make()).result, 0);
    };
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY})
      expect_round_trip(build, nullptr, form, temp_path("sheet.gco"));
  }
}

TEST_F(OneFaceSheetTest, RefusalsAndFailuresLeaveTheBlockAsItWas) {
  Test_block reference;
  build_sheet(reference, closed_psurfaces::square_tube());
  Test_block bare;
  const int surface = bare.add(GCO_PSURFACE, closed_psurfaces::square_tube(), {.layer = 7, .he_id = 40});
  bare.add_ints(surface, 1002, "COLOUR", {3, 4});
  const double box[4] = {0, 0, 4, 1};
  int solid = -5;
  int next = bare.count();
  for (auto [c1, c2] : {std::pair{0, 0}, {2, 0}, {1, -1}})
    EXPECT_EQ(create_brep_topology(bare.block(), surface, c1, c2, box, &solid, &next), -1);
  // A plane has no iso curves to give sides.
  const int plane = bare.add(GCO_PLANE, create_plane(-1));
  next = bare.count();
  EXPECT_EQ(create_brep_topology(bare.block(), plane, 1, 0, box, &solid, &next), -1);
  EXPECT_EQ(next, bare.count());
  EXPECT_EQ(solid, -5);

  // Every allocation in turn made to fail: the block is as before, or the
  // sheet is whole.
  int failures = 0;
  for (long skip = 0; skip < 400; ++skip) {
    Test_block block;
    const int id = block.add(GCO_PSURFACE, closed_psurfaces::square_tube(), {.layer = 7, .he_id = 40});
    block.add_ints(id, 1002, "COLOUR", {3, 4});
    const int count = block.count();
    int uc = 0, vc = 0;
    double b[4];
    ASSERT_EQ(check_surface_closed(block.block(), id, &uc, &vc, b), 0);
    int made = 0;
    int free_slot = count;
    gco_alloc_fail_after(skip);
    const int result = create_brep_topology(block.block(), id, uc, vc, b, &made, &free_slot);
    gco_alloc_faults_off();
    if (result == 0) {
      Differences differences;
      compare_blocks(*reference.block(), *block.block(), differences);
      EXPECT_TRUE(differences.list().empty()) << "skip " << skip;
      break;
    }
    ++failures;
    EXPECT_EQ(block.count(), count) << skip;
    EXPECT_EQ(free_slot, count) << skip;
    EXPECT_EQ(block[id].header->usage, 'n') << skip;
    for (int s = count; s < block.block()->n_alloc; ++s) {
      EXPECT_EQ(block[s].header, nullptr) << skip << " slot " << s;
      EXPECT_EQ(block[s].entity, nullptr) << skip << " slot " << s;
    }
  }
  EXPECT_GT(failures, 10);
}

// Analytic and swept surfaces give their sides as arcs and lines: a torus
// closed in both directions, a surface of revolution closed in v only.
TEST_F(OneFaceSheetTest, TorusAndSurfaceOfRevolution) {
  {
    Test_block block;
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    const int torus = block.add(GCO_TORUS, create_torus(3300, 5.0, 2.0, c, x, z));
    int uc = 0, vc = 0;
    double box[4];
    ASSERT_EQ(check_surface_closed(block.block(), torus, &uc, &vc, box), 0);
    ASSERT_EQ(uc + vc, 2);
    int solid = 0, next = block.count();
    ASSERT_EQ(create_brep_topology(block.block(), torus, uc, vc, box, &solid, &next), 0);
    const Made m = made_slots(block, torus + 1);
    EXPECT_EQ(m.edges.size(), 2u);
    ASSERT_EQ(m.vertices.size(), 1u);
    for (int curve : m.curves) EXPECT_EQ(type_of(block, curve), GCO_CONIC);
    const double corner[3] = {7, 0, 0};  // u = 0 outside the tube, v = 0
    EXPECT_LT(distance(rec<VERTEX>(block, m.vertices[0])->org, corner), 1e-9);
  }
  {
    Test_block block;
    const int srev = block.add(GCO_SREVOLUTION, surface_fixtures::line_srevolution());
    int solid = 0;
    const Made m = revolved_sheet(block, srev, &solid);
    ASSERT_EQ(m.edges.size(), 3u);  // the seam along the line and two circles
    ASSERT_EQ(m.vertices.size(), 2u);
    const EDGE* seam = rec<EDGE>(block, m.edges[0]);
    EXPECT_EQ(seam->nface, 2);
    EXPECT_EQ(type_of(block, seam->curvid), GCO_STRING);
    const VERTEX* low = rec<VERTEX>(block, m.vertices[0]);
    EXPECT_EQ(edge_list(low), (std::vector<int>{m.edges[0], m.edges[2], m.edges[2]}));
    const double start[3] = {1, 0, 0}, top[3] = {1, 0, 1};
    EXPECT_LT(distance(low->org, start), 1e-9);
    EXPECT_LT(distance(rec<VERTEX>(block, m.vertices[1])->org, top), 1e-9);
    // The reversed circle of side 3 starts where side 2 would end: (umin, vmax).
    const int side3_curve = rec<EDGE>(block, m.edges[2])->curvid;
    double p[3];
    const double zero = 0;
    ASSERT_EQ(eval_gco_curve(block.block(), side3_curve, 1, &zero, 1, p), 0);
    EXPECT_LT(distance(p, start), 1e-9);
  }
}

// A surface of revolution whose profile ends on its axis has no parallel
// circle there to measure: that side is a point, the vertex where the seam
// meets the axis, and the face keeps its (u, v) side without an edge.
TEST_F(OneFaceSheetTest, AProfileEndingOnTheAxisGivesThatSideAsAPoint) {
  struct Case {
    const char* name;
    void* (*make)();
    int point_side;         // the side that collapses
    double point[3];        // where it lies
    double rim[3];          // the other end of the seam
  };
  const Case cases[] = {
      {"quarter arc up to the pole", surface_fixtures::arc_on_axis_srevolution, 1, {0, 0, 3}, {2, 0, 1}},
      {"disc's line out from the centre", surface_fixtures::disc_srevolution, 3, {0, 0, 0}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int srev = block.add(GCO_SREVOLUTION, c.make(), {.layer = 7});
    int solid = 0;
    const Made m = revolved_sheet(block, srev, &solid);
    EXPECT_EQ(m.solid, solid);
    ASSERT_EQ(m.edges.size(), 2u);  // the seam and the rim circle
    ASSERT_EQ(m.vertices.size(), 2u);
    const EDGE* seam = rec<EDGE>(block, m.edges[0]);
    EXPECT_EQ(seam->nface, 2);
    // The vertex on the axis holds the seam alone.
    int on_axis = -1;
    for (int v : m.vertices)
      if (distance(rec<VERTEX>(block, v)->org, c.point) < 1e-9) on_axis = v;
    ASSERT_GE(on_axis, 0);
    EXPECT_EQ(edge_list(rec<VERTEX>(block, on_axis)), (std::vector<int>{m.edges[0]}));
    const int rim = m.vertices[0] == on_axis ? m.vertices[1] : m.vertices[0];
    EXPECT_LT(distance(rec<VERTEX>(block, rim)->org, c.rim), 1e-9);
    EXPECT_EQ(rec<VERTEX>(block, rim)->solid, solid);
    const FACE* face = rec<FACE>(block, m.face);
    ASSERT_EQ(face->nedges[0], 4);
    EXPECT_EQ(face->edgeptr[c.point_side], 0);
    EXPECT_NE(face->edgecurve[c.point_side], nullptr);
    EXPECT_EQ(block[srev].header->usage, 'g');
  }
}

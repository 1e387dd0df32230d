// Double edges taken out of faces (slits, seams of a face run twice, loops of
// nothing else) and loops of one closed edge cut in two at a new vertex.
#include "geometry/brep/topology/double_edges.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/record_compare.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class DoubleEdgesTest : public Gcv_test {};

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }

std::vector<int> counts(const FACE* f) { return std::vector<int>(f->nedges, f->nedges + f->ndom); }
std::vector<int> uses(const FACE* f) {
  return std::vector<int>(f->edgeptr, f->edgeptr + sum_counts(f->nedges, f->ndom));
}

// A square sheet on the plane z = 0 with its corners v0 (0, 0), v1 (4, 0),
// v2 (4, 4), v3 (0, 4) (edges a0 to a3 counter-clockwise), the interior
// points v4 (2, 1), v5 (1, 2), v6 (3, 2), v7 (2, 3) and straight edges
// between them; the one face's domains are given in edge numbers (the
// sheet's edges from 0: a0 .. a3 first, then the extra edges) with senses,
// 0 a use without edge.
struct Slit_sheet {
  std::vector<std::array<int, 2>> extra;         // extra edges: from, to vertex
  std::vector<std::vector<std::array<int, 2>>> loops;  // (edge + 1 or 0, sense)
};

Brep_fixture_ids add_slit_sheet(Test_block& block, const Slit_sheet& sheet) {
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 1, 0}, {1, 2, 0}, {3, 2, 0}, {2, 3, 0}};
  std::vector<std::array<int, 2>> ends = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  ends.insert(ends.end(), sheet.extra.begin(), sheet.extra.end());
  for (const auto& e : ends) {
    const auto& a = s.vertices[e[0]];
    const auto& b = s.vertices[e[1]];
    s.edges.push_back({GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END),
                       e[0], e[1]});
  }
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  Curved_face face{GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, origin, x, y), 1, {}};
  for (const auto& loop : sheet.loops) {
    std::vector<Curved_use> l;
    for (const auto& u : loop) l.push_back(u[0] == 0 ? gap() : along(u[0] - 1, u[1]));
    face.loops.push_back(l);
  }
  s.faces = {face};
  return add_curved_shape(block, s);
}

constexpr int kS = 5;  // the first extra edge, as a use number (edge 4 + 1)

struct Repair_case {
  const char* name;
  Slit_sheet sheet;
  std::vector<int> counts_after;       // nedges after the repair
  int vertex_loop = -1;                // the vertex of a new vertex loop (a sheet vertex), else -1
  std::vector<int> deleted_vertices;   // sheet vertices whose slots are gone
  const char* warning = nullptr;       // part of the warning channel's text
};

TEST_F(DoubleEdgesTest, ASlitIsTakenOutOfItsLoopAndTheModelInEachOfItsForms) {
  // The slit is extra edge 0 from v1 to v4; a hole triangle v4 v5 v6 or, for
  // the report, v5 v6 v7 that the slit does not reach.
  const std::vector<std::array<int, 2>> to_hole = {{1, 4}, {4, 6}, {6, 5}, {5, 4}};
  const std::vector<std::array<int, 2>> slit_only = {{1, 4}};
  const std::vector<std::array<int, 2>> to_nowhere = {{1, 4}, {5, 6}, {6, 7}, {7, 5}};
  const std::vector<Repair_case> cases = {
      {"a slit to a hole cuts the loop into the outer loop and the hole",
       {to_hole, {{{1, 1}, {kS, 1}, {kS + 1, 1}, {kS + 2, 1}, {kS + 3, 1}, {kS, -1}, {2, 1}, {3, 1}, {4, 1}}}},
       {4, 3}, -1, {}, nullptr},
      {"a slit round a use without edge leaves a vertex loop at its inner end",
       {slit_only, {{{1, 1}, {kS, 1}, {0, 1}, {kS, -1}, {2, 1}, {3, 1}, {4, 1}}}},
       {4, 1},
       4, {}, nullptr},
      {"neighbouring uses go with the vertex only the slit reached",
       {slit_only, {{{1, 1}, {kS, 1}, {kS, -1}, {2, 1}, {3, 1}, {4, 1}}}},
       {4},
       -1,
       {4}, nullptr},
      {"first and last uses of the loop are neighbours too",
       {slit_only, {{{kS, -1}, {2, 1}, {3, 1}, {4, 1}, {1, 1}, {kS, 1}}}},
       {4},
       -1,
       {4}, nullptr},
      {"a domain of the slit alone goes, the face stays",
       {slit_only, {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {{kS, 1}, {kS, -1}}}},
       {4}, -1, {}, nullptr},
      {"a vertex the cut leaves without edges is reported and kept",
       {to_nowhere, {{{1, 1}, {kS, 1}, {kS + 1, 1}, {kS + 2, 1}, {kS + 3, 1}, {kS, -1}, {2, 1}, {3, 1}, {4, 1}}}},
       {4, 3},
       -1,
       {},
       "Inconsistency in vertex"},
  };
  for (const Repair_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    open_progress();
    const Brep_fixture_ids ids = add_slit_sheet(block, c.sheet);
    const int slit = ids.edges[4], face = ids.faces[0];
    ASSERT_EQ(repair_face_double_edges(block.block(), face), 0);
    const FACE* f = face_of(block, face);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(counts(f), c.counts_after);
    EXPECT_THAT(uses(f), ::testing::Not(::testing::Contains(slit)));
    EXPECT_EQ(block[slit].entity, nullptr);
    EXPECT_EQ(block[slit].header->entity_type, 0);
    EXPECT_EQ(block[slit].he_id, -1);
    if (c.vertex_loop >= 0) {
      EXPECT_EQ(f->edgeptr[f->nedges[0]], -ids.vertices[c.vertex_loop]);
    }
    for (int v : c.deleted_vertices) EXPECT_EQ(block[ids.vertices[v]].entity, nullptr) << "vertex " << v;
    for (int v : {1, 4}) {
      const VERTEX* vx = brep_record<VERTEX>(block.block(), ids.vertices[v], GCO_VERTEX);
      if (vx) {
        EXPECT_THAT(std::vector<int>(vx->edgelist, vx->edgelist + vx->ncurves),
                    ::testing::Not(::testing::Contains(slit)));
      }
    }
    if (c.warning) {
      EXPECT_THAT(progress_text(), ::testing::HasSubstr(c.warning));
      EXPECT_THAT(progress_text(), ::testing::HasSubstr("double edge " + std::to_string(slit)));
    } else {
      EXPECT_EQ(progress_text(), "");
      Brep_check_options o;
      o.uv_loops = false;
      const auto faults = check_brep_consistency(block.block(), ids.solid, o);
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
    }
  }
}

TEST_F(DoubleEdgesTest, TheTorusLosesItsTubeSeamAndKeepsTwoLoopsOfTheEquator) {
  // Loop: tube +1, equator +1, tube -1, equator -1.  The tube circle's two
  // uses are no neighbours: the loop is cut into the equator run one way
  // and the other, each a loop once round the surface.
  Test_block block;
  const Validation_fixture& torus = validation_fixture("torus");
  const Brep_fixture_ids ids = add_validation_solid(block, torus);
  const int tube = ids.edges[0], equator = ids.edges[1];
  ASSERT_EQ(repair_face_double_edges(block.block(), ids.faces[0]), 0);
  const FACE* f = face_of(block, ids.faces[0]);
  EXPECT_EQ(counts(f), (std::vector<int>{1, 1}));
  EXPECT_EQ(uses(f), (std::vector<int>{equator, equator}));
  EXPECT_EQ(block[tube].entity, nullptr);
  Brep_check_options o = validation_check_options(torus);
  o.wrapping_loops = true;
  const auto faults = check_brep_consistency(block.block(), ids.solid, o);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(DoubleEdgesTest, AFaceOfNothingButADoubleEdgeIsDeletedFromItsSolid) {
  Test_block block;
  const Brep_fixture_ids ids = add_slit_sheet(block, {{{1, 4}}, {{{kS, 1}, {kS, -1}}}});
  EXPECT_EQ(repair_face_double_edges(block.block(), ids.faces[0]), 0);
  EXPECT_EQ(block[ids.faces[0]].entity, nullptr);
  const BREPSOL* s = brep_solid_record(block.block(), ids.solid);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(sum_counts(s->nfaces, s->nshells), 0);
}

TEST_F(DoubleEdgesTest, AnEdgeThatIsNoDoubleEdgeOfOneLoopIsLeftAlone) {
  struct Case {
    const char* name;
    Slit_sheet sheet;
    int edge;  // sheet edge number
  };
  const std::vector<Case> cases = {
      {"an edge of one use", {{{1, 4}}, {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}}}, 0},
      {"its two uses in two domains",
       {{{1, 4}}, {{{1, 1}, {2, 1}, {kS, 1}, {3, 1}, {4, 1}}, {{kS, -1}}}},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = add_slit_sheet(block, c.sheet);
    const std::vector<int> before = uses(face_of(block, ids.faces[0]));
    EXPECT_EQ(remove_double_edges(block.block(), ids.edges[c.edge]), -1);
    EXPECT_EQ(uses(face_of(block, ids.faces[0])), before);
    EXPECT_NE(block[ids.edges[c.edge]].entity, nullptr);
  }
}

// The types of the slots from `first` on.
std::vector<int> slot_types(Test_block& block, int first, int count) {
  std::vector<int> out;
  for (int id = first; id < first + count; ++id)
    out.push_back(block[id].header ? block[id].header->entity_type : -1);
  return out;
}

TEST_F(DoubleEdgesTest, ALoopOfOneClosedEdgeIsCutAtTheMiddleOfItsCurveOnBothItsFaces) {
  struct Case {
    const char* name;
    std::function<Brep_fixture_ids(Test_block&)> build;
    int face;                     // index in the fixture's faces
    std::vector<int> counts_before, counts_after;
    std::vector<int> new_types;   // of the slots from the next free id
    Brep_check_options check;
  };
  Brep_check_options open;
  Brep_check_options closed;
  closed.closed = true;
  Brep_check_options cone = closed;
  cone.wrapping_loops = true;
  const std::vector<Case> cases = {
      {"the top cap of the cylinder", [](Test_block& b) { return add_validation_solid(b, validation_fixture("capped cylinder")); },
       1, {1}, {2}, {GCO_CONIC, GCO_EDGE, GCO_VERTEX}, closed},
      {"an annulus: two loops, six slots", [](Test_block& b) { return add_annulus_sheet(b); }, 0, {1, 1}, {2, 2},
       {GCO_CONIC, GCO_EDGE, GCO_VERTEX, GCO_CONIC, GCO_EDGE, GCO_VERTEX}, open},
      {"the cone: the circle is cut, the apex loop is not", [](Test_block& b) { return add_validation_solid(b, validation_fixture("capped cone")); },
       0, {1, 1}, {2, 1}, {GCO_CONIC, GCO_EDGE, GCO_VERTEX}, cone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = c.build(block);
    const int face = ids.faces[static_cast<size_t>(c.face)];
    EXPECT_EQ(counts(face_of(block, face)), c.counts_before);
    const int first = block.count();
    int next_free = first;
    ASSERT_EQ(split_single_edge_face(block.block(), face, &next_free), 0);
    EXPECT_EQ(next_free, first + static_cast<int>(c.new_types.size()));
    EXPECT_EQ(slot_types(block, first, static_cast<int>(c.new_types.size())), c.new_types);
    EXPECT_EQ(counts(face_of(block, face)), c.counts_after);
    const auto faults = check_brep_consistency(block.block(), ids.solid, c.check);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(DoubleEdgesTest, ACutThatFailsLeavesTheEdgeOnItsWholeCurve) {
  // The circle names a second face that does not use it: the cut fails
  // after the curve was halved.
  Test_block block;
  open_progress();
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
  const int top = ids.edges[2];
  EDGE* e = brep_record<EDGE>(block.block(), top, GCO_EDGE);
  e->faceid[e->faceid[0] == ids.faces[1] ? 1 : 0] = ids.faces[2];
  const CONIC before = *brep_record<CONIC>(block.block(), e->curvid, GCO_CONIC);
  const int count = block.count();
  int next_free = count;
  EXPECT_EQ(split_single_edge_face(block.block(), ids.faces[1], &next_free), -1);
  EXPECT_EQ(progress_text(), "Error in evaluation of single edge split point");
  EXPECT_EQ(next_free, count);
  EXPECT_EQ(block.count(), count);
  const CONIC* after = brep_record<CONIC>(block.block(), brep_record<EDGE>(block.block(), top, GCO_EDGE)->curvid, GCO_CONIC);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->start_angle, before.start_angle);
  EXPECT_EQ(after->end_angle, before.end_angle);
  EXPECT_EQ(counts(face_of(block, ids.faces[1])), std::vector<int>{1});
  EXPECT_EQ(counts(face_of(block, ids.faces[0])), std::vector<int>{4});
}

TEST_F(DoubleEdgesTest, ACutWhoseMemoryRunsOutPutsTheSolidBack) {
  // Each run fails one more allocation later (a failed search of the split
  // point may fall back on the curve's middle and succeed); every run that
  // fails leaves the block as it was built.
  int failed = 0;
  for (long skip = 0; skip < 2000; ++skip) {
    Test_block block, untouched;
    const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
    add_validation_solid(untouched, validation_fixture("capped cylinder"));
    int next_free = block.count();
    Stdout_capture quiet;
    gco_alloc_fail_after(skip);
    const int result = split_single_edge_face(block.block(), ids.faces[1], &next_free);
    const bool reached = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    quiet.text();
    if (result == 0 && !reached) break;
    if (result == 0) continue;
    ++failed;
    Differences d;
    compare_blocks(*untouched.block(), *block.block(), d);
    EXPECT_TRUE(d.empty()) << "allocation " << skip << ": " << d.joined();
    EXPECT_EQ(next_free, untouched.count()) << "allocation " << skip;
  }
  EXPECT_GT(failed, 10);
}

}  // namespace

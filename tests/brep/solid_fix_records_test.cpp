// The work records, tolerances, debug switch and target marks of the solid
// fix, and the perturbed cube of its fixtures.
#include "geometry/solidfix/fix_records.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class SolidFixRecordsTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
};

TEST_F(SolidFixRecordsTest, TheDebugFlagFollowsEitherVariableAndKeepsItsValueUntilTheNextUpdate) {
  struct Case {
    const char* debug;
    const char* vx_debug;
    int flag;
  };
  for (const Case& c : {Case{nullptr, nullptr, 0}, Case{"", nullptr, 1}, Case{nullptr, "0", 1},
                        Case{"OFF", "OFF", 1}}) {
    SCOPED_TRACE(std::string(c.debug ? c.debug : "-") + " / " + (c.vx_debug ? c.vx_debug : "-"));
    Scoped_env env;
    env.assign("DEBUG_FIX_SOLID", c.debug);
    env.assign("VX_DEBUG_FIX_SOLID", c.vx_debug);
    EXPECT_EQ(update_fix_debug_flag(), c.flag);
    EXPECT_EQ(fix_debug_flag, c.flag);
  }
  {
    Scoped_env env;
    env.set("DEBUG_FIX_SOLID", "1");
    update_fix_debug_flag();
  }
  // The variable is gone again, the flag stays until it is set anew.
  EXPECT_EQ(fix_debug_flag, 1);
  EXPECT_EQ(update_fix_debug_flag(), 0);
}

TEST_F(SolidFixRecordsTest, BodyBuildersPassTheHealValueOrOneThousandthMillimetreAndAScaledFixTolerance) {
  const Fix_tolerances inch = body_builder_fix_tolerances(-1, 25.4, 1000);
  EXPECT_DOUBLE_EQ(inch.heal, 0.001 / 25.4);
  EXPECT_DOUBLE_EQ(inch.fix, 2.5e-7);
  const Fix_tolerances given = body_builder_fix_tolerances(0.05, 25.4, 1);
  EXPECT_DOUBLE_EQ(given.heal, 0.05);
  EXPECT_DOUBLE_EQ(given.fix, 2.5e-10);
}

TEST_F(SolidFixRecordsTest, AReferenceCurveNamesItsTargetOnlyWithTheMark) {
  PCURVE* curve = create_pcurve(-1);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(pcurve_fix_target(curve), -1);  // a new record names none
  for (int id : {0, 7, 70000}) {
    set_pcurve_fix_target(curve, id);
    EXPECT_EQ(pcurve_fix_target(curve), id);
  }
  // Another mark, or the mark taken off, names nothing.
  set_edge_curve_id(curve, 2, 1011);
  EXPECT_EQ(pcurve_fix_target(curve), -1);
  set_pcurve_fix_target(curve, 9);
  set_pcurve_fix_target(curve, -1);
  EXPECT_EQ(pcurve_fix_target(curve), -1);
  free_pcurve(&curve);
}

TEST_F(SolidFixRecordsTest, AVertexCountsItsSharpAndMixedEdgesAmongItsOwn) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block);
  const auto* vertex = static_cast<const VERTEX*>(block[cube.vertices[0]].entity);
  ASSERT_EQ(vertex->ncurves, 3);
  // Every edge sharp but the vertex's second (mixed) and third (one face).
  std::vector<EDGE_CHECK_REC> edges(cube.edges.size(), EDGE_CHECK_REC{});
  for (std::size_t i = 0; i < edges.size(); ++i) {
    edges[i].edge_id = cube.edges[i];
    edges[i].type = EDGE_SHARP;
  }
  VERTEX_CHECK_REC record{};
  record.vertex_id = cube.vertices[0];
  ASSERT_EQ(alloc_vertex_check_rec(&record, 3, vertex->ncurves), 0);
  EXPECT_EQ(record.ns, 3);
  const int own_types[3] = {EDGE_SHARP, EDGE_MIXED, EDGE_ONE_FACE};
  for (int k = 0; k < vertex->ncurves; ++k) {
    int index = 0;
    while (cube.edges[static_cast<std::size_t>(index)] != vertex->edgelist[k]) ++index;
    record.edges[k] = index;
    edges[static_cast<std::size_t>(index)].type = own_types[k];
  }
  EXPECT_EQ(vertex_sharp_edge_count(block.block(), record, edges.data(), 12), 1);
  EXPECT_EQ(vertex_mixed_edge_count(block.block(), record, edges.data(), 12), 1);
  free_vertex_check_rec(&record);
  EXPECT_EQ(record.surfaces, nullptr);
  EXPECT_EQ(record.edges, nullptr);
  EXPECT_EQ(record.ns, 0);
}

// Each vertex of the perturbed cube lies the offset off each of its three
// planes (measured on the plane equations), and the seed alone decides
// where.
TEST_F(SolidFixRecordsTest, ThePerturbedCubeHasEveryVertexTheOffsetOffItsPlanes) {
  Test_block a, b, c;
  const Brep_fixture_ids ia = add_perturbed_cube_brep(a, 65);
  const Brep_fixture_ids ib = add_perturbed_cube_brep(b, 65);
  const Brep_fixture_ids ic = add_perturbed_cube_brep(c, 66);
  bool other_seed_differs = false;
  for (std::size_t k = 0; k < ia.vertices.size(); ++k) {
    const auto* v = static_cast<const VERTEX*>(a[ia.vertices[k]].entity);
    int planes = 0;
    for (int f : ia.faces) {
      const auto* face = static_cast<const FACE*>(a[f].entity);
      const auto* plane = static_cast<const PLANE*>(a[face->surfid].entity);
      const double d = plane->a * v->org[0] + plane->b * v->org[1] + plane->c * v->org[2] + plane->d;
      if (std::fabs(d) < 1) {
        EXPECT_NEAR(std::fabs(d), 1e-4, 1e-12) << "vertex " << k;
        ++planes;
      }
    }
    EXPECT_EQ(planes, 3);
    const auto* w = static_cast<const VERTEX*>(b[ib.vertices[k]].entity);
    const auto* x = static_cast<const VERTEX*>(c[ic.vertices[k]].entity);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(v->org[i], w->org[i]);
      if (v->org[i] != x->org[i]) other_seed_differs = true;
    }
  }
  EXPECT_TRUE(other_seed_differs);
}

}  // namespace

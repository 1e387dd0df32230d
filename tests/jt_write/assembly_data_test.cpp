// The block-wide services of the GCO to JT writer around its tree: the
// solid id table and the merging of open solids by TAG.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "jt/translate/jt_solid_ids.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Jt_assembly_data : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset_he_id_table();
    progress_switches.debug = progress_switches.info = 1;
    open_progress();
  }
  void TearDown() override {
    reset_he_id_table();
    Gcv_test::TearDown();
  }
  static std::vector<int> slots_of(const std::vector<He_id_record>& r) {
    std::vector<int> ids;
    for (const He_id_record& e : r) ids.push_back(e.slot);
    return ids;
  }
};

// Gives face `face` a second loop of the edges.
void add_loop(Test_block& b, int face, const std::vector<int>& edges) {
  FACE* f = static_cast<FACE*>(b[face].entity);
  int uses = 0;
  for (int l = 0; l < f->ndom; ++l) uses += f->nedges[l];
  const int more = static_cast<int>(edges.size());
  f->nedges = static_cast<int*>(gco_realloc(f->nedges, sizeof(int) * (f->ndom + 1)));
  f->nedges[f->ndom++] = more;
  f->edgeptr = static_cast<int*>(gco_realloc(f->edgeptr, sizeof(int) * (uses + more)));
  f->direction = static_cast<int*>(gco_realloc(f->direction, sizeof(int) * (uses + more)));
  f->edgecurve = static_cast<PCURVE**>(gco_realloc(f->edgecurve, sizeof(PCURVE*) * (uses + more)));
  for (int k = 0; k < more; ++k) {
    f->edgeptr[uses + k] = edges[k];
    f->direction[uses + k] = 1;
    f->edgecurve[uses + k] = nullptr;
  }
}

TEST_F(Jt_assembly_data, SolidIdTableListsFacesThenEachEdgeOnce) {
  Test_block b;
  b.add(GCO_DESIGN);
  const Brep_fixture_ids cube = add_cube_brep(b);
  set_up_solid_id_table(b.block());
  ASSERT_EQ(he_id_table.size(), 2u);
  const He_id_row& row = he_id_table[0];
  EXPECT_EQ(row.slot, cube.solid);
  EXPECT_EQ(row.he_id, cube.solid);
  EXPECT_EQ(slots_of(row.faces), cube.faces);
  EXPECT_EQ(row.nfaces, 6);
  // Every edge of the cube has two faces: listed once, twelve in all.
  std::vector<int> edges = slots_of(row.edges), expected = cube.edges;
  std::sort(edges.begin(), edges.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(edges, expected);
  EXPECT_EQ(row.nedges, 12);
  EXPECT_EQ(he_id_table[1].he_id, -1);
  EXPECT_EQ(he_id_table[1].slot, -1);
  EXPECT_NE(progress_text().find("Found 6 faces and 12 edges\n"), std::string::npos);
  EXPECT_NE(progress_text().find("Solid definitions have unique identifiers\n"), std::string::npos);
  // The writers' lookup finds a face by its he_id.
  int count = -1;
  const std::vector<int>* ids = nullptr;
  EXPECT_EQ(find_topology_id(GCO_FACE, b[cube.faces[2]].he_id, count, ids), 1);
  EXPECT_EQ(find_topology_id(GCO_FACE, 99999, count, ids), 0);
}

TEST_F(Jt_assembly_data, RepeatedIdsAreRenumberedFromTheLargest) {
  Test_block b;
  b.add(GCO_DESIGN);
  const Brep_fixture_ids one = add_cube_brep(b);
  const Brep_fixture_ids two = add_square_sheet(b);
  b[one.faces[3]].he_id = b[one.faces[0]].he_id;
  b[one.faces[5]].he_id = 7000;
  b[two.solid].he_id = b[one.solid].he_id;  // a second solid of the first's id
  // The renumbering counts on from the block's largest he_id.
  set_up_solid_id_table(b.block());
  EXPECT_EQ(b[one.faces[5]].he_id, 7000);
  EXPECT_EQ(b[one.faces[3]].he_id, 7001);
  EXPECT_EQ(he_id_table[0].faces[3].he_id, 7001);
  EXPECT_EQ(b[two.solid].he_id, 7002);
  EXPECT_EQ(he_id_table[1].he_id, 7002);
  EXPECT_EQ(he_id_table[1].slot, two.solid);
  EXPECT_NE(progress_text().find("Changing he_id " + std::to_string(one.faces[0]) + " of Face " +
                                 std::to_string(one.faces[3]) + " to 7001 for uniqueness\n"),
            std::string::npos);
  EXPECT_NE(progress_text().find("Solid definitions contain non-unique identifiers"), std::string::npos);
}

TEST_F(Jt_assembly_data, EdgesOfEveryLoopOfAFaceAreListed) {
  Test_block b;
  b.add(GCO_DESIGN);
  const Brep_fixture_ids sheet = add_square_sheet(b);
  const int inner1 = b.add(GCO_EDGE), inner2 = b.add(GCO_EDGE);
  add_loop(b, sheet.faces[0], {inner1, 0, inner2, inner1});
  b.add(GCO_BREPSOL, create_bsolid(0), Slot_spec{.he_id = -1});
  set_up_solid_id_table(b.block());
  ASSERT_EQ(he_id_table.size(), 2u);  // the solid of he_id -1 has no row
  std::vector<int> expected = sheet.edges;
  expected.push_back(inner1);
  expected.push_back(inner2);
  EXPECT_EQ(slots_of(he_id_table[0].edges), expected);
}

TEST_F(Jt_assembly_data, NoSolidNoTable) {
  Test_block b;
  b.add(GCO_DESIGN);
  b.add(GCO_POINT);
  set_up_solid_id_table(b.block());
  EXPECT_TRUE(he_id_table.empty());
  EXPECT_EQ(max_he_id(b.block()), 1);
  Test_block none(1);
  EXPECT_EQ(max_he_id(none.block()), -1);
}

TEST_F(Jt_assembly_data, OpenSolidsOfOneTagBecomeOne) {
  Test_block b;
  b.add(GCO_DESIGN);
  const Brep_fixture_ids a = add_square_sheet(b);
  const Brep_fixture_ids other = add_square_sheet(b);
  const Brep_fixture_ids c = add_square_sheet(b);
  b.add_text(a.solid, 1001, "TAG", "S1");
  b.add_text(other.solid, 1001, "TAG", "S2");
  b.add_text(c.solid, 1001, "TAG", "S1");
  EXPECT_TRUE(merge_open_solids_by_tag(b.block()));
  const BREPSOL* merged = static_cast<const BREPSOL*>(b[a.solid].entity);
  ASSERT_EQ(merged->nfaces[0], 2);
  EXPECT_EQ(merged->faceid[0], a.faces[0]);
  EXPECT_EQ(merged->faceid[1], c.faces[0]);
  EXPECT_EQ(static_cast<const FACE*>(b[c.faces[0]].entity)->solid, a.solid);
  EXPECT_EQ(b[c.solid].he_id, -1);
  EXPECT_EQ(b[other.solid].he_id, other.solid);
  EXPECT_EQ(static_cast<const BREPSOL*>(b[other.solid].entity)->nfaces[0], 1);
  // Nothing left to merge.
  EXPECT_FALSE(merge_open_solids_by_tag(b.block()));
}

}  // namespace

// The block-wide services of the GCO to JT writer around its tree: the
// solid id table and the merging of open solids by TAG.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_assembly_data.h"
#include "jt/translate/jt_solid_ids.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/jt_write/jt_session_test.h"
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

// ---------------------------------------------------------------- motion, CADID, sets

namespace {

class Jt_tree_data : public Jt_session_test {
 protected:
  static void frame(Test_block& b, int ditto, const char* name, int number, double x) {
    b.add_reals(ditto, MOTION_FRAME_CODE, name, {double(number), 1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, 0});
  }
};

TEST_F(Jt_tree_data, MotionFramesGatherByNameAndDitto) {
  Test_block b;
  b.add(GCO_DESIGN);
  const int detail = b.add(GCO_DETAIL, create_detail(0));
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int d1 = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t));
  const int d2 = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, t));
  frame(b, d1, "open", 1, 1);
  frame(b, d1, "open", 2, 2);
  frame(b, d2, "open", 1, 5);
  b.add_reals(d2, MOTION_FRAME_CODE, "open", {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0});  // 12 values
  b.add_ints(d2, MOTION_FRAME_CODE, "open", {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});  // integers
  JtkPart* p1 = JtkEntityFactory::createPart("p1", 0, d1);
  JtkPart* p2 = JtkEntityFactory::createPart("p2", 0, d2);
  add_motion_and_cadid(b.block(), d1, p1, nullptr, nullptr);
  add_motion_and_cadid(b.block(), d2, p2, nullptr, nullptr);
  const MotionTable* table = get_motion_table();
  ASSERT_EQ(table->definitions.size(), 1u);
  const MotionDefinition& open = table->definitions[0];
  EXPECT_EQ(open.name, "open");
  ASSERT_EQ(open.instances.size(), 2u);
  EXPECT_EQ(open.instances[0].gco_id, d1);
  EXPECT_EQ(open.instances[0].node, p1);
  ASSERT_EQ(open.instances[0].frames.size(), 2u);
  EXPECT_EQ(open.instances[0].frames[1].frame, 2);
  float e[16];
  open.instances[0].frames[1].transform->getTElements(e);
  EXPECT_EQ(e[12], 2);
  EXPECT_EQ(e[15], 1);
  ASSERT_EQ(open.instances[1].frames.size(), 1u);  // the 12-value and integer frames add nothing
  // Written beside the root, one node line for each ditto.
  JtkAssembly* root = JtkEntityFactory::createAssembly("asm", 0, -1);
  root->addChild(p1);
  root->addChild(p2);
  const std::string dir = temp_path("motion");
  export_motion_data(root, dir);
  Jtk_motion motion;
  ASSERT_EQ(jtk_read_motion(read_whole_file(dir + "/asm.open.motion"), motion, nullptr), Jtk_OK);
  ASSERT_EQ(motion.nodes.size(), 2u);
  EXPECT_EQ(motion.nodes[0].frames.size(), 2u);
  EXPECT_EQ(motion.nodes[1].frames.size(), 1u);
  EXPECT_TRUE(get_motion_table()->definitions.empty());
  // No motion: no exporter and no file.
  const std::string none = temp_path("none");
  export_motion_data(root, none);
  EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(Jt_tree_data, CadidRowsAndAMissingTag) {
  run_settings.jt.create_cadid = 1;
  Test_block b;
  const int design = b.add(GCO_DESIGN);
  b.add_text(design, 1001, "TAG", "T1");
  const int leaf = b.add(GCO_DETAIL, create_detail(0));
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int d1 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, t));
  b.add_text(d1, 1001, "TAG", "L1");
  const int d2 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, t));
  const int d3 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, t));
  b.add_text(d3, 1001, "TAG", "L3");
  JtkAssembly* root = JtkEntityFactory::createAssembly("car", 3, -1);
  JtkPart* part = JtkEntityFactory::createPart("wheel", 2, d1);
  std::string reference, names;
  write_cadid_map(b.block(), design, reference, names, false, root);
  EXPECT_EQ(reference, "T1");
  EXPECT_EQ(names, "car.asm;3;-1");
  add_motion_and_cadid(b.block(), d1, part, &reference, &names);
  EXPECT_EQ(cadid_map_text(), "CADID,catiaOccurrenceName\ncar.asm;3;-1;wheel.part;2;" + std::to_string(d1) +
                                  ":,\"T1,L1\"\n");
  // A ditto without TAG: the warning in the map, no further rows.
  add_motion_and_cadid(b.block(), d2, part, &reference, &names);
  add_motion_and_cadid(b.block(), d3, part, &reference, &names);
  const std::string text = cadid_map_text();
  EXPECT_NE(text.find("\nWARNING!! Incomplete Data\nOne or more 'TAG' attributes are missing from the assembly\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("L3"), std::string::npos) << text;
  EXPECT_EQ(run_settings.jt.create_cadid, 0);
  EXPECT_EQ(jt_warning_count, 1);
  set_cadid_directory(temp_path("cadid"));
  EXPECT_EQ(finish_cadid_map(), 0);
  EXPECT_EQ(read_whole_file(temp_path("cadid") + "/CADID.map"), text);
}

// The block as the set explosion leaves it: each new detail's SET and
// members, and the usage of the old top level.
std::string sets_of(Test_block& b, int c0) {
  std::string out;
  for (int i = c0; i < b.count(); ++i) {
    if (!b[i].header || gco_dispatch_type(b[i].header->entity_type) != GCO_DETAIL) continue;
    const DETAIL* d = static_cast<const DETAIL*>(b[i].entity);
    out += std::string(get_set_attribute(b.block(), i)) + ":";
    for (int m = 0; m < d->num_ents; ++m) out += " " + std::to_string(d->member_ids[m]);
    out += "\n";
  }
  return out;
}

TEST_F(Jt_tree_data, SetsBecomeDetails) {
  struct Case {
    const char* what;
    std::vector<const char*> sets;  // one solid each; null: no SET
    int result;
    std::string details;  // members as solid indexes from 1
  };
  const std::vector<Case> cases = {
      {"no set", {nullptr, nullptr}, 0, ""},
      {"A A B", {"A", "A", "B"}, 1, "A: 1 2\nB: 3\n"},
      {"an entity without SET joins detailSet", {"detailSet", nullptr, "X"}, 1, "detailSet: 1 2\nX: 3\n"},
      {"without detailSet it joins none", {nullptr, "X"}, 1, "X: 2\n"},
  };
  for (const Case& c : cases) {
    Test_block b;
    b.add(GCO_DESIGN);
    for (const char* set : c.sets) {
      const int id = b.add(GCO_POINT);
      if (set) b.add_text(id, 11001, "SET", set);
    }
    const int c0 = b.count();
    EXPECT_EQ(explode_sets(b.block()), c.result) << c.what;
    EXPECT_EQ(sets_of(b, c0), c.details) << c.what;
    for (int i = 1; i < c0; ++i) {
      const bool member = c.details.find(" " + std::to_string(i)) != std::string::npos;
      EXPECT_EQ(b[i].header->usage, member ? 'g' : 'n') << c.what << " " << i;
    }
    for (int i = c0; i < b.count(); ++i) EXPECT_EQ(b[i].header->usage, 'n') << c.what;
  }
}

TEST_F(Jt_tree_data, ManySetsGrowTheBlockEachThousand) {
  Test_block b(8);
  b.add(GCO_DESIGN);
  for (int i = 0; i < 1500; ++i) {
    const int id = b.add(GCO_POINT);
    b.add_text(id, 11001, "SET", ("S" + std::to_string(i)).c_str());
  }
  const int c0 = b.count();
  const int before = b.block()->n_alloc;
  EXPECT_EQ(explode_sets(b.block()), 1);
  EXPECT_EQ(b.count(), c0 + 3000);
  // Two growths of 2000 requested slots each, and none between.
  int grown = before;
  for (int k = 0; k < 2; ++k) grown += grown / 5 > 2000 ? grown / 5 : 4000;
  EXPECT_EQ(b.block()->n_alloc, grown);
}

// A full block that cannot grow: the explosion stops before its first
// set, writes into no slot the block lacks, and fails the run.
TEST_F(Jt_tree_data, AFailedGrowthStopsTheExplosion) {
  Test_block b(8);
  b.add(GCO_DESIGN);
  for (int i = 1; i < 8; ++i) {
    const int id = b.add(GCO_POINT);
    b.add_text(id, 11001, "SET", i % 2 ? "odd" : "even");
  }
  ASSERT_EQ(b.block()->n_alloc, b.count());
  gco_alloc_fail_after(0, 1000);
  const int result = explode_sets(b.block());
  gco_alloc_faults_off();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(b.count(), 8);
  EXPECT_EQ(jt_error_count, 1);
  EXPECT_NE(progress_text().find("Increase block size failed\n"), std::string::npos);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(b[i].header->usage, 'n');
}

}  // namespace

// The macro node of a solid history: the union of the CSG solids that an
// exploded macro brings, the DITTO of a kept one, and the ditto read's
// failures passed on (a macro of its own workspace, a workspace with no
// solid); and macro nodes of CSG solids read by the model read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/decode/solids/macro_primitive.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/ditto_read.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_ditto_builder.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::op_half;

class Macro_test : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    grow_gco_block(&block_, 8, 0, nullptr);
    block_.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    block_.num_ents = 1;
  }
  void TearDown() override {
    free_gco_block(&block_);
    run_settings.ditto = 1;
    Catia4_model_read_test::TearDown();
  }
  // A CSGSOL of one step on layer `layer` in the next slot.
  int add_csg(int layer, int he_id) {
    const int op[1][3] = {{1, 0, 0}};
    const int status[1] = {1};
    HEntity_definition& s = block_.gco_data[block_.num_ents];
    s.header = create_entity_header(600, GCO_CSGSOL, layer, 'm', 'y', 'y', 'n');
    s.entity = create_csol(2800, 1, op, status);
    s.he_id = he_id;
    return block_.num_ents++;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

TEST_F(Macro_test, SeveralSolidsAreUnitedStepByStep) {
  const int first = block_.num_ents;
  const int c1 = add_csg(5, 11), c2 = add_csg(6, 12), c3 = add_csg(7, 13);
  int ngco = block_.num_ents;
  const int id = unite_macro_solids(block_, first, ngco);
  ASSERT_EQ(id, c3 + 1);
  EXPECT_EQ(ngco, c3 + 2);
  const auto* u = static_cast<const CSGSOL*>(block_.gco_data[id].entity);
  ASSERT_EQ(u->noper, 2);
  const int want[2][3] = {{1, c1, c2}, {1, -1, c3}};
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(u->oper[t][k], want[t][k]) << t << k;
  EXPECT_EQ(u->oper_status[0], 1);
  EXPECT_EQ(u->oper_status[1], 1);
  EXPECT_EQ(block_.gco_data[id].header->layer_number, 5);
  EXPECT_EQ(block_.gco_data[id].header->usage, 'g');
  for (int c : {c1, c2, c3}) EXPECT_EQ(block_.gco_data[c].header->usage, 'g');
}

TEST_F(Macro_test, OneSolidIsTheNodeAndNoneIsNoResult) {
  const int first = block_.num_ents;
  const int c = add_csg(1, 4);
  int ngco = block_.num_ents;
  EXPECT_EQ(unite_macro_solids(block_, first, ngco), c);
  EXPECT_EQ(ngco, c + 1);
  EXPECT_EQ(block_.gco_data[c].header->usage, 'g');
  int none = ngco;
  EXPECT_EQ(unite_macro_solids(block_, ngco, none), -1);
}

TEST_F(Macro_test, TheDittoReadsFailureIsTheNodes) {
  open_progress();
  // Workspace A holds a line and the macro node, a ditto of A itself;
  // workspace B holds only a line.
  Model_builder b(Form::aix);
  const int line = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "LA");
  const int node = c4test::add_ditto(b, 0, c4test::kIdentityPlacement, "MACRO", true, c4test::Chain::none);
  const int a = c4test::add_workspace(b, "A", {line, node});
  b.element(node).links = {c4test::Link{0, a}};
  const int line_b = c4test::add_named_line(b, {0, 0, 0}, {0, 1, 0}, "LB");
  const int ws_b = c4test::add_workspace(b, "B", {line_b});
  const int to_b = c4test::add_ditto(b, ws_b, c4test::kIdentityPlacement, "TO B");
  const std::string path = temp_path("macro.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
  run_settings.catia4_reader.model = 1;
  char title[81] = {};
  ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  std::vector<int> gco_ids(static_cast<size_t>(b.data_end()) + 1, -1);
  struct Case {
    const char* name;
    int node;
    int workspace;
    int ditto;
    bool fails;
  };
  const Case cases[] = {
      {"own workspace", b.data_pointer(node), b.entry_pointer(a), 1, true},
      {"kept", b.data_pointer(to_b), 0, 1, false},
      {"exploded without a solid", b.data_pointer(to_b), 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.ditto = c.ditto;
    begin_ditto_read();
    int ngco = block_.num_ents, node_id = -7, error = 0;
    read_macro_primitive(1, c.node, 0, c.workspace, gco_ids, block_, ngco, node_id, error);
    end_ditto_read();
    block_.num_ents = ngco;
    if (c.fails) {
      EXPECT_NE(error, 0);
      EXPECT_EQ(node_id, -7);
    } else {
      EXPECT_EQ(error, 0);
      ASSERT_EQ(node_id, ngco - 1);
      EXPECT_EQ(block_.gco_data[node_id].header->entity_type, GCO_DITTO);
    }
  }
  EXPECT_NE(progress_text().find("already being read"), std::string::npos) << progress_text();
  finish_model_read(path.c_str());
}

// Where the macro node stands.
enum class Macro_place {
  master,  // in the part "*PART" of the master workspace
  detail,  // in "*PART" of workspace "PART", beside a line; the master
           // places "PART" by a ditto and holds a line of its own
  self,    // in "*BOSS", placing "BOSS" itself; the master places "BOSS"
};

// A part "*PART", a cuboid united with a macro node "*MAC" (node code 20)
// that places workspace "BOSS" 30 up z; the workspace holds the CSG solid
// "*BOSS", a union of two cylinders on the z axis.
Model_builder macro_model(Macro_place place) {
  Model_builder m(Form::aix);
  const bool self = place == Macro_place::self;
  const int c1 = m.add_element(c4test::history_node(7, "*C1", c4test::cylinder_values(2, {0, 0, 0}, {0, 0, 5})));
  const int c2 = m.add_element(c4test::history_node(7, "*C2", c4test::cylinder_values(1, {0, 0, 0}, {0, 0, 8})));
  c4test::Element mac = c4test::history_node(20, "*MAC", {}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 30});
  const int node = m.add_element(mac);
  const int boss = m.add_element(self ? c4test::csg_solid("*BOSS", {op_half(1), op_half(1), 1, 2, 3}, {c1, c2, node})
                                      : c4test::csg_solid("*BOSS", {op_half(1), 1, 2}, {c1, c2}));
  const int ws = c4test::add_workspace(m, "BOSS", {boss});
  m.element(node).links = {c4test::Link{0, ws}};
  if (self) {
    c4test::add_ditto(m, ws, c4test::kIdentityPlacement, "D");
    return m;
  }
  const int cuboid = m.add_element(
      c4test::history_node(3, "*BOX", c4test::cuboid_values({0, 0, 0}, {20, 0, 0, 0, 10, 0, 0, 0, 10})));
  const int part = m.add_element(c4test::csg_solid("*PART", {op_half(1), 1, 2}, {cuboid, node}));
  if (place == Macro_place::detail) {
    const int line = c4test::add_named_line(m, {0, 0, 0}, {1, 0, 0}, "LP");
    const int outer = c4test::add_workspace(m, "PART", {part, line});
    c4test::add_ditto(m, outer, c4test::kIdentityPlacement, "D");
    c4test::add_named_line(m, {0, 0, 0}, {0, 1, 0}, "LM");
  }
  return m;
}

class Macro_model_test : public Catia4_model_file_test {
 protected:
  void SetUp() override {
    Catia4_model_file_test::SetUp();
    entity_masks.classes[MASK_CSG] = 1;
    open_progress();
  }
  void TearDown() override {
    run_settings.ditto = 1;
    Catia4_model_file_test::TearDown();
  }
  std::vector<int> slots_of(const GCO_block_struct& b, int type) const {
    std::vector<int> out;
    for (int i = 0; i < b.num_ents; ++i)
      if (b.gco_data[i].header && b.gco_data[i].header->entity_type == type) out.push_back(i);
    return out;
  }
  const CSGSOL* csg(const GCO_block_struct& b, int slot) const {
    return static_cast<const CSGSOL*>(b.gco_data[slot].entity);
  }
};

TEST_F(Macro_model_test, AKeptMacroIsTheDittoOfItsWorkspacesDetail) {
  GCO_block_struct& b = blocks_[0];
  ASSERT_EQ(read(macro_model(Macro_place::master), "macro.model", b), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  const std::vector<int> csgs = slots_of(b, GCO_CSGSOL);
  ASSERT_EQ(csgs.size(), 2u) << progress_text();
  // The part first (its slot is taken before its primitives), then the
  // workspace's solid read into the detail.
  const int part = csgs[0], boss = csgs[1];
  EXPECT_EQ(b.gco_data[part].header->usage, 'n');
  ASSERT_EQ(csg(b, part)->noper, 1);
  const int* step = csg(b, part)->oper[0];
  EXPECT_EQ(step[0], 1);
  EXPECT_EQ(b.gco_data[step[1]].header->entity_type, GCO_PRIMSOL);
  const int ditto_slot = step[2];
  ASSERT_EQ(b.gco_data[ditto_slot].header->entity_type, GCO_DITTO) << progress_text();
  EXPECT_EQ(b.gco_data[ditto_slot].header->usage, 'g');
  const DITTO* d = static_cast<const DITTO*>(b.gco_data[ditto_slot].entity);
  EXPECT_DOUBLE_EQ(d->transform[11], 30);
  const DETAIL* detail = static_cast<const DETAIL*>(b.gco_data[d->detail_id].entity);
  ASSERT_EQ(detail->num_ents, 1);
  EXPECT_EQ(detail->member_ids[0], boss);
  EXPECT_EQ(b.gco_data[boss].header->usage, 'g');
  EXPECT_EQ(csg(b, boss)->noper, 1);
  char text[64] = {};
  ASSERT_EQ(copy_tag_attribute_text(b.gco_data, ditto_slot, text, sizeof text), 0);
  EXPECT_STREQ(text, "*MAC");
}

TEST_F(Macro_model_test, AnExplodedMacroIsMergedIntoThePartPlacedOnce) {
  run_settings.ditto = 0;
  GCO_block_struct& b = blocks_[0];
  ASSERT_EQ(read(macro_model(Macro_place::master), "macro.model", b), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  EXPECT_TRUE(slots_of(b, GCO_DITTO).empty());
  EXPECT_TRUE(slots_of(b, GCO_DETAIL).empty());
  const std::vector<int> csgs = slots_of(b, GCO_CSGSOL);
  ASSERT_EQ(csgs.size(), 2u) << progress_text();
  const int part = csgs[0], boss = csgs[1];
  EXPECT_EQ(b.gco_data[boss].header->usage, 'g');
  // The workspace's union merged in front of the part's own step.
  ASSERT_EQ(csg(b, part)->noper, 2) << progress_text();
  const int* first = csg(b, part)->oper[0];
  const int* second = csg(b, part)->oper[1];
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(second[0], 1);
  EXPECT_EQ(second[2], -1);
  // Both cylinders stand on the macro's placement, 30 up z, once.
  for (int k = 1; k <= 2; ++k) {
    const int cylinder = first[k];
    ASSERT_EQ(b.gco_data[cylinder].header->entity_type, GCO_PRIMSOL);
    const PRIMSOL* p = static_cast<const PRIMSOL*>(b.gco_data[cylinder].entity);
    ASSERT_EQ(p->prim_type, 3);
    const PROT* r = static_cast<const PROT*>(p->primitive);
    EXPECT_DOUBLE_EQ(r->origin[2], 30) << k;
  }
}

TEST_F(Macro_model_test, AMacroOfItsOwnWorkspaceEndsWithAnError) {
  for (int ditto : {1, 0}) {
    SCOPED_TRACE(ditto);
    run_settings.ditto = ditto;
    const size_t from = progress_text().size();
    run_read_error_flag = 0;
    GCO_block_struct& b = blocks_[ditto];
    read(macro_model(Macro_place::self), "macro.model", b);
    const std::string p = progress_text().substr(from);
    EXPECT_NE(p.find("which is already being read - ditto not read"), std::string::npos) << p;
    EXPECT_NE(p.find("ERROR  : Error reading primitive type 100 macro\n"), std::string::npos) << p;
    EXPECT_EQ(run_read_error_flag, 1);
    // The solid holding the macro is not made, and nothing else of its
    // history is left behind.
    EXPECT_TRUE(slots_of(b, GCO_CSGSOL).empty()) << p;
    EXPECT_TRUE(slots_of(b, GCO_PRIMSOL).empty()) << p;
  }
}

TEST_F(Macro_model_test, AMacroInADetailLeavesTheWalkInItsWorkspace) {
  GCO_block_struct& b = blocks_[0];
  ASSERT_EQ(read(macro_model(Macro_place::detail), "macro.model", b), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  // One line of each workspace: the walk of "PART" after the macro is still
  // the walk of "PART", not of the master.
  const std::vector<int> lines = slots_of(b, GCO_STRING);
  ASSERT_EQ(lines.size(), 2u) << progress_text();
  const std::vector<int> details = slots_of(b, GCO_DETAIL);
  ASSERT_EQ(details.size(), 2u) << progress_text();
  const DETAIL* outer = static_cast<const DETAIL*>(b.gco_data[details[1]].entity);
  char text[64] = {};
  ASSERT_EQ(copy_tag_attribute_text(b.gco_data, details[1], text, sizeof text), 0);
  EXPECT_STREQ(text, "PART");
  ASSERT_EQ(outer->num_ents, 2) << progress_text();
  EXPECT_EQ(b.gco_data[outer->member_ids[0]].header->entity_type, GCO_CSGSOL);
  EXPECT_EQ(outer->member_ids[1], lines[0]);
  EXPECT_EQ(b.gco_data[lines[0]].header->usage, 'g');
  EXPECT_EQ(b.gco_data[lines[1]].header->usage, 'n');
}

}  // namespace

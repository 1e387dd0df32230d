// The macro node of a solid history: the union of the CSG solids that an
// exploded macro brings, the DITTO of a kept one, and the ditto read's
// failures passed on (a macro of its own workspace, a workspace with no
// solid).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/read/ditto_read.h"
#include "catia4/reader/solids/macro_primitive.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/structure.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4_ditto_builder.h"
#include "tests/support/catia4_read_fixture.h"
#include "tests/support/catia4_wireframe_builder.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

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
  const int id = unite_macro_solids(block_, first, ngco, kIdentity);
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
  EXPECT_EQ(unite_macro_solids(block_, first, ngco, kIdentity), c);
  EXPECT_EQ(ngco, c + 1);
  EXPECT_EQ(block_.gco_data[c].header->usage, 'g');
  int none = ngco;
  EXPECT_EQ(unite_macro_solids(block_, ngco, none, kIdentity), -1);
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
    read_macro_primitive(1, c.node, 0, c.workspace, kIdentity, gco_ids, block_, ngco, node_id, error);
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

}  // namespace

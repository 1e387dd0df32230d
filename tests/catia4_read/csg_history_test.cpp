// CSG solids read through their histories by the model read: one CSGSOL
// over the primitives of its nodes, a failing primitive that leaves nothing,
// limit trims, lone steps and B-rep back-ups; and the history tables that
// the reader rewrites afterwards (nested CSGSOL operands).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catia4/decode/solids/csg_history.h"
#include "catia4/read/model_read.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/record_compare.h"
#include "tests/support/scoped_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::op_half;

std::vector<std::array<int, 3>> steps_of(const GCO_block_struct& b, int id) {
  std::vector<std::array<int, 3>> out;
  const CSGSOL* c = static_cast<const CSGSOL*>(b.gco_data[id].entity);
  for (int i = 0; i < c->noper; ++i) out.push_back({c->oper[i][0], c->oper[i][1], c->oper[i][2]});
  return out;
}

// The expression a CSGSOL's last step computes, every step expanded where
// it is used and a nested CSGSOL operand expanded in place: two histories
// that compute the same give the same text.
std::string expression(const GCO_block_struct& b, int id, int step = -1) {
  const CSGSOL* c = static_cast<const CSGSOL*>(b.gco_data[id].entity);
  if (step < 0) step = c->noper - 1;
  auto operand = [&](int v) -> std::string {
    if (v < 0) return expression(b, id, -v - 1);
    if (v > 0 && b.gco_data[v].header && b.gco_data[v].header->entity_type == GCO_CSGSOL) return expression(b, v);
    return '#' + std::to_string(v);
  };
  const int* s = c->oper[step];
  if (s[0] == 0) return operand(s[1]);
  return std::string(csg_operation_name(s[0])) + "(" + operand(s[1]) + "," + operand(s[2]) + ")";
}

class Csg_history_model_test : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    entity_masks.classes[MASK_CSG] = 1;
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block_);
    run_settings.smart = 0;
    run_settings.csg_brep = 0;
    Catia4_model_read_test::TearDown();
  }
  int read(const Model_builder& b) {
    const std::string path = temp_path("csg.model");
    EXPECT_TRUE(c4test::open_model_file(b, path, GetParam() == Form::mvs));
    const int r = get_cat_gco(block_);
    finish_model_read(path.c_str());
    return r;
  }
  // A cuboid of 20 x 10 x 10 about the origin and a cylinder of radius 2
  // through it; the solid's history is given by the caller.
  Model_builder cuboid_and_cylinder(const std::vector<int>& halves, int extra_code = -1) {
    Model_builder m(GetParam());
    const int cuboid = m.add_element(c4test::history_node(
        3, "*BOX", c4test::cuboid_values({0, 0, 0}, {20, 0, 0, 0, 10, 0, 0, 0, 10})));
    const int cylinder = m.add_element(
        c4test::history_node(7, "*HOLE", c4test::cylinder_values(2, {0, 0, -10}, {0, 0, 10})));
    std::vector<int> nodes = {cuboid, cylinder};
    if (extra_code >= 0) nodes.push_back(m.add_element(c4test::history_node(extra_code, "*X", {0, 0, 0})));
    m.add_element(c4test::csg_solid("*BLOCK", halves, nodes));
    return m;
  }
  // The cuboid-minus-cylinder history whose solid is also a SOLIDE: its first
  // pointer names the bodies of a cube.  `solid` is the solid's element.
  Model_builder history_with_solide_body(int& solid) {
    Model_builder m = cuboid_and_cylinder({op_half(3), 1, 2});
    solid = m.element_count() - 1;
    c4test::Volume_builder v(m);
    const int bodies = v.add_solide_bodies(solid, {v.add_cube({0, 0, 0}, 10).faces}, "*BLOCK");
    m.element(solid).links[0] = c4test::Link{0x7A, bodies};
    return m;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

TEST_P(Csg_history_model_test, ACuboidMinusACylinderIsOneCsgsolOverTwoPrimitives) {
  ASSERT_EQ(read(cuboid_and_cylinder({op_half(3), 1, 2})), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  ASSERT_EQ(block_.num_ents, 4) << progress_text();
  ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_CSGSOL);
  EXPECT_EQ(block_.gco_data[1].header->usage, 'n');
  EXPECT_EQ(block_.gco_data[1].header->layer_number, 4);
  EXPECT_EQ(steps_of(block_, 1), (std::vector<std::array<int, 3>>{{3, 2, 3}}));
  for (int id : {2, 3}) {
    ASSERT_EQ(block_.gco_data[id].header->entity_type, GCO_PRIMSOL);
    EXPECT_EQ(block_.gco_data[id].header->usage, 'g');
  }
  EXPECT_EQ(static_cast<const PRIMSOL*>(block_.gco_data[2].entity)->prim_type, 2);
  EXPECT_EQ(static_cast<const PRIMSOL*>(block_.gco_data[3].entity)->prim_type, 3);
  char text[64] = {};
  ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "*BLOCK");
  ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 3, text, sizeof text), 0);
  EXPECT_STREQ(text, "*HOLE");
  int system = 0, rgb = 0;
  EXPECT_EQ(get_colour_attribute(block_.gco_data, 1, &system, &rgb), 0);
  EXPECT_EQ(system, 100);
}

TEST_P(Csg_history_model_test, WithoutTheCsgMaskNothingIsReadAndNothingFails) {
  entity_masks.classes[MASK_CSG] = 0;
  ASSERT_EQ(read(cuboid_and_cylinder({op_half(3), 1, 2})), 0);
  EXPECT_EQ(block_.num_ents, 1);
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
}

TEST_P(Csg_history_model_test, AFailingPrimitiveDiscardsTheWholeSolid) {
  // A fillet node (code 26) is not read without the smart option.
  ASSERT_EQ(read(cuboid_and_cylinder({op_half(11), op_half(3), 1, 2, 3}, 26)), 0);
  EXPECT_EQ(block_.num_ents, 1) << progress_text();
  EXPECT_EQ(run_read_error_flag, 1);
  const std::string p = progress_text();
  EXPECT_NE(p.find("ERROR  : Unsupported primitive type 26 fillet\n"), std::string::npos) << p;
  EXPECT_NE(p.find("ERROR  : CSG solid primitive not read\n"), std::string::npos) << p;
  EXPECT_NE(p.find("Error: for catia id"), std::string::npos) << p;
}

TEST_P(Csg_history_model_test, ALimitTrimFeedingASubtractionBecomesASubtraction) {
  run_settings.smart = 1;
  // Limit trim (32) of the cuboid by node 3, then 22 of its result and the
  // cylinder.
  ASSERT_EQ(read(cuboid_and_cylinder({op_half(22), op_half(32), 1, 3, 2}, 48)), 0) << progress_text();
  ASSERT_EQ(block_.num_ents, 4) << progress_text();
  EXPECT_EQ(steps_of(block_, 1), (std::vector<std::array<int, 3>>{{0, 0, 0}, {3, 2, 3}}));
}

TEST_P(Csg_history_model_test, ALoneSplitWithoutSecondOperandIsRefused) {
  Model_builder m(GetParam());
  // A split plane node: side flag 1, the plane z = 5.
  c4test::Element plane = c4test::history_node(99, "*CUT", {});
  c4test::Payload record;
  record.zeros(4).u16(1).zeros(2).f64s({0, 1, 0, 0, 0, 1, 5, 0, 0}).zeros(24);
  plane.subs[2] = c4test::Sub_record{14, record};
  const int node = m.add_element(plane);
  m.add_element(c4test::csg_solid("*HALF", {op_half(4), 1, 0}, {node}));
  ASSERT_EQ(read(m), 0);
  EXPECT_EQ(block_.num_ents, 1) << progress_text();
  EXPECT_NE(progress_text().find("ERROR  : in csg solid read - entity "), std::string::npos) << progress_text();
}

TEST_P(Csg_history_model_test, WithSmartAnIsolatedSolidIsStillReadByTheWalk) {
  run_settings.smart = 1;
  Model_builder m = cuboid_and_cylinder({op_half(3), 1, 2});
  c4test::Element iso;
  iso.type = 17;
  iso.attributes = 0xE7;
  iso.subs = {c4test::Sub_record{1, c4test::Payload().text("*ISO")},
              c4test::Sub_record{2, c4test::tetrahedron_payload(1)}};
  m.add_element(iso);
  ASSERT_EQ(read(m), 0) << progress_text();
  ASSERT_EQ(block_.num_ents, 5) << progress_text();
  EXPECT_EQ(block_.gco_data[1].header->entity_type, GCO_CSGSOL);
  ASSERT_EQ(block_.gco_data[4].header->entity_type, GCO_FCETSOL);
  // Its display state comes with it.
  int position = -1;
  EXPECT_EQ(find_attribute_index(block_.gco_data, 4, 2, &position), 0);
  EXPECT_GE(position, 0);
}

TEST_P(Csg_history_model_test, TheDittoFormShowsTheHistoryAsDetails) {
  run_settings.catia4_reader.csg_entity = -1;
  Model_builder m = cuboid_and_cylinder({op_half(3), 1, 2});
  // Only the history is read: the point is left to the element walk, which
  // does not run.
  m.add_point(1, 2, 3);
  ASSERT_EQ(read(m), 0) << progress_text();
  run_settings.catia4_reader.csg_entity = 0;
  ASSERT_EQ(block_.num_ents, 7) << progress_text();
  const int types[] = {GCO_DETAIL, GCO_DITTO, GCO_DETAIL, GCO_DITTO, GCO_DETAIL, GCO_DITTO};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(block_.gco_data[s].header->entity_type, types[s - 1]) << s;
  const DETAIL* step = static_cast<const DETAIL*>(block_.gco_data[5].entity);
  EXPECT_EQ(std::vector<int>(step->member_ids, step->member_ids + step->num_ents), (std::vector<int>{2, 4}));
  EXPECT_EQ(static_cast<const DITTO*>(block_.gco_data[6].entity)->detail_id, 5);
  EXPECT_EQ(block_.gco_data[6].header->usage, 'n');
  EXPECT_EQ(block_.gco_data[2].header->usage, 'g');
  char text[64] = {};
  ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 5, text, sizeof text), 0);
  EXPECT_STREQ(text, "*BLOCK 1");
  ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 1, text, sizeof text), 0);
  EXPECT_EQ(std::string(text).rfind("cuboid ", 0), 0u) << text;
}

TEST_P(Csg_history_model_test, MassPropertiesOfTheSolid) {
  run_settings.mprops = 11295;
  Model_builder m = cuboid_and_cylinder({op_half(3), 1, 2});
  c4test::Element& solid = m.element(2);
  c4test::Payload props;
  props.f64s({0, 1800, 1, 2, 3, 0, 0, 0, 0, 0, 0, 950});
  solid.subs.push_back(c4test::Sub_record{13, props});
  ASSERT_EQ(read(m), 0) << progress_text();
  run_settings.mprops = 0;
  double mp[5] = {};
  ASSERT_EQ(get_solid_mprops(block_.gco_data, 1, mp), 0) << progress_text();
  EXPECT_EQ((std::vector<double>(mp, mp + 5)), (std::vector<double>{1800, 950, 1, 2, 3}));
  EXPECT_NE(progress_text().find("    Surface Area 950\n"), std::string::npos) << progress_text();
}

TEST_P(Csg_history_model_test, ASplitNegativeOnASplitPlaneIsStoredPositive) {
  Model_builder m(GetParam());
  c4test::Element plane = c4test::history_node(99, "*CUT", {});
  c4test::Payload record;
  // Side flag 0: the list reader keeps the stored Split-ve.
  record.zeros(4).u16(0).zeros(2).f64s({0, 1, 0, 0, 0, 1, 5, 0, 0}).zeros(24);
  plane.subs[2] = c4test::Sub_record{14, record};
  const int node = m.add_element(plane);
  const int cuboid = m.add_element(c4test::history_node(
      3, "*BOX", c4test::cuboid_values({0, 0, 0}, {20, 0, 0, 0, 10, 0, 0, 0, 10})));
  m.add_element(c4test::csg_solid("*HALF", {op_half(9), 1, 2}, {node, cuboid}));
  ASSERT_EQ(read(m), 0) << progress_text();
  ASSERT_EQ(block_.num_ents, 4) << progress_text();
  EXPECT_EQ(block_.gco_data[2].header->entity_type, GCO_PLANE);
  EXPECT_EQ(steps_of(block_, 1), (std::vector<std::array<int, 3>>{{4, 2, 3}}));
}

// With VX_FEATURE_AUDIT_FILE the read appends one open body record per CSG
// solid: model base name, element id, seconds, steps, steps read, failed
// and unsupported, 0, and the 255 blanks; a second read appends behind it.
TEST_P(Csg_history_model_test, TheFeatureAuditFileGetsABodyRecordPerSolid) {
  Scoped_env env;
  const std::string audit = temp_path("audit.txt");
  env.set("VX_FEATURE_AUDIT_FILE", audit);
  ASSERT_EQ(read(cuboid_and_cylinder({op_half(3), 1, 2})), 0) << progress_text();
  ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_CSGSOL);
  const int good = block_.gco_data[1].he_id;
  free_gco_block(&block_);
  block_ = GCO_block_struct{nullptr, 0, 0, 1};
  // A fillet node is not read without "smart": one step of two fails.
  ASSERT_EQ(read(cuboid_and_cylinder({op_half(11), op_half(3), 1, 2, 3}, 26)), 0);
  std::ifstream in(audit, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  const std::string blanks(255, ' ');
  struct Want {
    std::string head, tail;
  };
  const Want want[] = {{"#BODY_RECORD csg.model," + std::to_string(good) + ",", ",1,1,0,0,0#" + blanks},
                       {"#BODY_RECORD csg.model,", ",2,1,1,0,0#" + blanks}};
  for (size_t i = 0; i < 2; ++i) {
    const std::string& l = lines[i];
    ASSERT_GE(l.size(), want[i].head.size() + want[i].tail.size()) << l;
    EXPECT_EQ(l.substr(0, want[i].head.size()), want[i].head) << l;
    EXPECT_EQ(l.substr(l.size() - want[i].tail.size()), want[i].tail) << l;
  }
  // Without the variable no file is opened and nothing is written.
  env.unset("VX_FEATURE_AUDIT_FILE");
  free_gco_block(&block_);
  block_ = GCO_block_struct{nullptr, 0, 0, 1};
  ASSERT_EQ(read(cuboid_and_cylinder({op_half(3), 1, 2})), 0);
  std::ifstream again(audit, std::ios::binary);
  std::stringstream all;
  all << again.rdbuf();
  const std::string text = all.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

// A smart solid whose tree links no local solid to a step says so, once per
// such step: Union(Subtract(P1, P2), P2) with one local solid, the bare P1
// (linked to step 0's first operand), leaves step 1 without one.
TEST_P(Csg_history_model_test, AStepWithoutLocalSolidIsReported) {
  run_settings.smart = 1;
  progress_switches.debug = 1;
  for (bool locals : {true, false}) {
    SCOPED_TRACE(locals);
    Model_builder m(GetParam());
    const int cuboid = m.add_element(c4test::history_node(
        3, "*BOX", c4test::cuboid_values({0, 0, 0}, {20, 0, 0, 0, 10, 0, 0, 0, 10})));
    const int cylinder = m.add_element(
        c4test::history_node(7, "*HOLE", c4test::cylinder_values(2, {0, 0, -10}, {0, 0, 10})));
    const int solid = c4test::add_history_solid(m, {op_half(1), op_half(3), 1, 2, 2}, {cuboid, cylinder},
                                                locals ? std::vector<std::vector<int>>{{1}}
                                                       : std::vector<std::vector<int>>{});
    const std::string path = temp_path("smart.model");
    ASSERT_TRUE(c4test::open_model_file(m, path, GetParam() == Form::mvs));
    open_progress();
    grow_gco_block(&block_, 1, 0, nullptr);
    int count = 1;
    block_.num_ents = 1;
    std::vector<int> gco_ids(static_cast<size_t>(m.data_end()) + 1, -1);
    ASSERT_EQ(read_csg_history(1, m.data_pointer(solid), 4, 0, 0, gco_ids, block_, count), 0) << progress_text();
    EXPECT_EQ(steps_of(block_, 1).size(), 2u);
    const std::string p = progress_text();
    const std::string line = "<FEAT> : Unable to get local solid for\n";
    size_t n = 0;
    for (size_t at = p.find(line); at != std::string::npos; at = p.find(line, at + 1)) ++n;
    EXPECT_EQ(n, locals ? 1u : 0u) << p;
    finish_model_read(path.c_str());
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
  }
  progress_switches.debug = 0;
}

// A CSG solid read with "smart" that is also a SOLIDE (its first pointer
// names the SOLIDE's bodies): with "csg_brep" the B-rep of its body is its
// back-up, listed by the CSGSOL and subordinate to it, and the list comes
// back from a .gco file; without it the body is not read again as B-rep.
TEST_P(Csg_history_model_test, WithCsgBrepTheCsgsolListsItsBrepBackUp) {
  run_settings.smart = 1;
  for (int backup : {1, 0}) {
    SCOPED_TRACE(backup);
    run_settings.csg_brep = backup;
    int solid = 0;
    Model_builder m = history_with_solide_body(solid);
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    ASSERT_EQ(read(m), 0) << progress_text();
    std::vector<int> csgsols, brepsols;
    for (int i = 0; i < block_.num_ents; ++i) {
      if (block_.gco_data[i].header == nullptr) continue;
      if (block_.gco_data[i].header->entity_type == GCO_CSGSOL) csgsols.push_back(i);
      if (block_.gco_data[i].header->entity_type == GCO_BREPSOL) brepsols.push_back(i);
    }
    ASSERT_EQ(csgsols.size(), 1u) << progress_text();
    const CSGSOL* c = static_cast<const CSGSOL*>(block_.gco_data[csgsols[0]].entity);
    EXPECT_EQ(block_.gco_data[csgsols[0]].he_id, m.data_pointer(solid));
    if (backup == 0) {
      EXPECT_TRUE(brepsols.empty()) << progress_text();
      EXPECT_EQ(c->nbreps, 0);
      continue;
    }
    ASSERT_EQ(brepsols.size(), 1u) << progress_text();
    EXPECT_EQ(block_.gco_data[brepsols[0]].he_id, m.data_pointer(solid));
    EXPECT_EQ(block_.gco_data[brepsols[0]].header->usage, 'g');
    EXPECT_EQ(block_.gco_data[csgsols[0]].header->usage, 'n');
    ASSERT_EQ(c->nbreps, 1);
    EXPECT_EQ(c->brep_ids[0], brepsols[0]);

    free_attributes(&block_.gco_data[0].attributes);
    const std::string gco = temp_path("backup.gco");
    GCO_block_struct loaded{nullptr, 0, 0, 1};
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(form);
      ASSERT_EQ(put_gco(gco.c_str(), form, block_.gco_data, block_.num_ents), 0);
      ASSERT_EQ(load_gco_file(gco.c_str(), &loaded), block_.num_ents);
      Differences diff;
      compare_blocks(block_, loaded, diff);
      EXPECT_TRUE(diff.empty()) << diff.joined();
      free_gco_block(&loaded);
      loaded = GCO_block_struct{nullptr, 0, 0, 1};
    }
  }
}

// A CSG solid that is also a SOLIDE: with "smart" its history is read
// before the exact solids, which then leave it alone; without, the exact
// solids come first and the history pass finds the solid read.
TEST_P(Csg_history_model_test, TheHistoryComesBeforeTheExactSolidsOnlyWithSmart) {
  for (int smart : {1, 0}) {
    SCOPED_TRACE(smart);
    run_settings.smart = smart;
    int solid = 0;
    Model_builder m = history_with_solide_body(solid);
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    ASSERT_EQ(read(m), 0) << progress_text();
    int csgsols = 0, brepsols = 0;
    for (int i = 0; i < block_.num_ents; ++i) {
      if (block_.gco_data[i].header == nullptr || block_.gco_data[i].he_id != m.data_pointer(solid)) continue;
      csgsols += block_.gco_data[i].header->entity_type == GCO_CSGSOL;
      brepsols += block_.gco_data[i].header->entity_type == GCO_BREPSOL;
    }
    EXPECT_EQ(csgsols, smart) << progress_text();
    EXPECT_EQ(brepsols, 1 - smart) << progress_text();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Csg_history_model_test, ::testing::Values(Form::aix, Form::mvs));

// Hand-made CSGSOL tables.
class Csg_table_test : public ::testing::Test {
 protected:
  void TearDown() override { free_gco_block(&block_); }
  // Slot `id` a PRIMSOL stand-in (a cuboid record is not needed: only the
  // type is looked at) or a CSGSOL of the steps.
  void primitive(int id) {
    room(id);
    block_.gco_data[id].header = create_entity_header(600, GCO_PRIMSOL, 1, 'm', 'y', 'y', 'n');
  }
  void csgsol(int id, const std::vector<std::array<int, 3>>& steps) {
    room(id);
    std::vector<int> flat;
    for (auto& s : steps) flat.insert(flat.end(), s.begin(), s.end());
    std::vector<int> flags(steps.size(), 0);
    block_.gco_data[id].header = create_entity_header(600, GCO_CSGSOL, 1, 'm', 'y', 'y', 'n');
    block_.gco_data[id].entity = create_csol(CREATE_CSOL_FULL, static_cast<int>(steps.size()),
                                             reinterpret_cast<const int(*)[3]>(flat.data()), flags.data());
  }
  void room(int id) {
    if (id >= block_.n_alloc) grow_gco_block(&block_, id + 1, 0, nullptr);
    if (id >= block_.num_ents) block_.num_ents = id + 1;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

TEST_F(Csg_table_test, NestedMergesSpliceHistoriesAndKeepLaterReferences) {
  // 1: union of 5 and 6; 2: a single primitive 7; 3: (1 - 2) then + 8.
  for (int id : {5, 6, 7, 8}) primitive(id);
  csgsol(1, {{1, 5, 6}});
  csgsol(2, {{0, 7, 0}});
  csgsol(3, {{3, 1, 2}, {1, -1, 8}});
  const std::string before = expression(block_, 3);
  EXPECT_EQ(before, "Union(Subtract(Union(#5,#6),#7),#8)");
  ASSERT_EQ(merge_nested_csg(3, block_), 0);
  EXPECT_EQ(expression(block_, 3), before);
  EXPECT_EQ(steps_of(block_, 3), (std::vector<std::array<int, 3>>{{1, 5, 6}, {3, -1, 7}, {1, -2, 8}}));
  EXPECT_EQ(block_.gco_data[1].header->usage, 'g');
  EXPECT_EQ(block_.gco_data[2].header->usage, 'g');
  const CSGSOL* c = static_cast<const CSGSOL*>(block_.gco_data[3].entity);
  EXPECT_EQ(c->oper_status[0], 0);

  // Two levels: 4 holds 3 in its second step; 3 is already merged.
  csgsol(9, {{1, 5, 8}, {2, -1, 6}});
  csgsol(10, {{1, 7, 8}, {3, -1, 9}});
  const std::string nested = expression(block_, 10);
  ASSERT_EQ(merge_nested_csg(10, block_), 0);
  EXPECT_EQ(expression(block_, 10), nested);
  EXPECT_EQ(steps_of(block_, 10),
            (std::vector<std::array<int, 3>>{{1, 7, 8}, {1, 5, 8}, {2, -2, 6}, {3, -1, -3}}));
}

TEST_F(Csg_table_test, AHistoryThatHoldsItselfIsNotMerged) {
  primitive(5);
  csgsol(1, {{1, 5, 2}});
  csgsol(2, {{1, 5, 1}});
  EXPECT_EQ(merge_nested_csg(1, block_), -1);
  EXPECT_EQ(steps_of(block_, 1), (std::vector<std::array<int, 3>>{{1, 5, 2}}));
  EXPECT_EQ(block_.gco_data[2].header->usage, 'n');
}

}  // namespace

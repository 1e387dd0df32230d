// Space dittos read by the model read: a detail kept as one DETAIL with a
// DITTO per occurrence (scale taken out of the matrix), exploded under
// "offditto" into placed copies, hidden nested dittos and nested dittos
// under a component selection, dittos that place their own workspace, and
// the block through a .gco file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/read/csg_solids.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_ditto_builder.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::Placement;

class Ditto_read_test : public Catia4_model_file_test {
 protected:
  void TearDown() override {
    free_gco_block(&block_);
    free_gco_block(&loaded_);
    run_settings.ditto = 1;
    run_settings.struct_read = 0;
    run_settings.component_mode = 0;
    run_settings.component_name.clear();
    entity_masks.noshow = 0;
    Catia4_model_file_test::TearDown();
  }
  int read(const Model_builder& b) {
    return Catia4_model_file_test::read(b, "dittos.model", block_);
  }
  std::vector<int> slots_of(int type) const {
    std::vector<int> out;
    for (int i = 0; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == type) out.push_back(i);
    return out;
  }
  std::string tag(int slot) {
    char text[128] = {};
    if (copy_tag_attribute_text(block_.gco_data, slot, text, sizeof text) != 0) return "<none>";
    return text;
  }
  const DETAIL* detail(int slot) const { return static_cast<const DETAIL*>(block_.gco_data[slot].entity); }
  const DITTO* ditto(int slot) const { return static_cast<const DITTO*>(block_.gco_data[slot].entity); }
  std::array<double, 6> ends(int slot) {
    std::array<double, 6> e{};
    const double params[2] = {0, 1};
    EXPECT_EQ(eval_gco_curve(&block_, slot, 2, params, 1, e.data()), 0);
    return e;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  GCO_block_struct loaded_{nullptr, 0, 0, 1};
};

// A quarter turn about z scaled by 2, then moved by (5, 0, 0).
constexpr Placement kTurnedTwice = {0, 2, 0, -2, 0, 0, 0, 0, 2, 5, 0, 0};

// A workspace "BOLT" of two lines placed by two dittos.
Model_builder two_dittos(int& d1, int& d2) {
  Model_builder b(Form::aix);
  const int l1 = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "L1");
  const int l2 = c4test::add_named_line(b, {0, 0, 0}, {0, 1, 0}, "L2");
  const int ws = c4test::add_workspace(b, "BOLT", {l1, l2});
  d1 = c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D1");
  d2 = c4test::add_ditto(b, ws, kTurnedTwice, "D2");
  return b;
}

TEST_F(Ditto_read_test, TwoDittosOfOneDetailGiveOneDetailAndTwoDittos) {
  open_progress();
  int d1 = 0, d2 = 0;
  Model_builder b = two_dittos(d1, d2);
  ASSERT_EQ(read(b), 0);
  const std::vector<int> details = slots_of(GCO_DETAIL), dittos = slots_of(GCO_DITTO);
  ASSERT_EQ(details.size(), 1u) << progress_text();
  ASSERT_EQ(dittos.size(), 2u);
  const DETAIL* d = detail(details[0]);
  ASSERT_EQ(d->num_ents, 2);
  for (int i = 0; i < 2; ++i) {
    const HEntity_definition& m = block_.gco_data[d->member_ids[i]];
    EXPECT_EQ(m.header->usage, 'g');
    EXPECT_EQ(tag(d->member_ids[i]), i == 0 ? "L1" : "L2");
  }
  EXPECT_EQ(tag(details[0]), "BOLT");
  EXPECT_EQ(block_.gco_data[details[0]].header->usage, 'g');
  // Both dittos place the one detail; the second has its scale taken out of
  // the matrix and keeps its translation.
  for (int k = 0; k < 2; ++k) {
    const DITTO* t = ditto(dittos[static_cast<size_t>(k)]);
    EXPECT_EQ(t->detail_id, details[0]);
    EXPECT_EQ(block_.gco_data[dittos[static_cast<size_t>(k)]].header->usage, 'n');
    EXPECT_EQ(block_.gco_data[dittos[static_cast<size_t>(k)]].he_id, b.data_pointer(k == 0 ? d1 : d2));
    EXPECT_EQ(tag(dittos[static_cast<size_t>(k)]), k == 0 ? "D1" : "D2");
  }
  const DITTO* t = ditto(dittos[1]);
  EXPECT_DOUBLE_EQ(t->scale, 2);
  const double want[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(t->transform[i], want[i]) << i;
  EXPECT_DOUBLE_EQ(ditto(dittos[0])->scale, 1);
  EXPECT_NE(progress_text().find("previously processed"), std::string::npos) << progress_text();

  // The block comes back equal from a .gco file (the file attributes of
  // the DESIGN aside).
  free_attributes(&block_.gco_data[0].attributes);
  const std::string gco = temp_path("dittos.gco");
  ASSERT_EQ(put_gco(gco.c_str(), GCO_FORM_ASCII, block_.gco_data, block_.num_ents), 0);
  ASSERT_EQ(load_gco_file(gco.c_str(), &loaded_), block_.num_ents);
  Differences diff;
  compare_blocks(block_, loaded_, diff);
  EXPECT_TRUE(diff.empty()) << diff.joined();
}

TEST_F(Ditto_read_test, OffdittoReadsTheWorkspaceOncePerDittoUnderItsPlacement) {
  run_settings.ditto = 0;
  int d1 = 0, d2 = 0;
  ASSERT_EQ(read(two_dittos(d1, d2)), 0);
  EXPECT_TRUE(slots_of(GCO_DETAIL).empty());
  EXPECT_TRUE(slots_of(GCO_DITTO).empty());
  const std::vector<int> lines = slots_of(GCO_STRING);
  ASSERT_EQ(lines.size(), 4u);
  for (int s : lines) EXPECT_EQ(block_.gco_data[s].header->usage, 'n');
  // First copy in place, second turned, scaled by 2 and moved: L1's end
  // (1, 0, 0) goes to (5, 2, 0), L2's end (0, 1, 0) to (3, 0, 0).
  const auto a = ends(lines[0]), b1 = ends(lines[2]), b2 = ends(lines[3]);
  EXPECT_NEAR(a[3], 1, 1e-12);
  EXPECT_NEAR(b1[0], 5, 1e-12);
  EXPECT_NEAR(b1[3], 5, 1e-12);
  EXPECT_NEAR(b1[4], 2, 1e-12);
  EXPECT_NEAR(b2[3], 3, 1e-12);
  EXPECT_NEAR(b2[4], 0, 1e-12);
}

// Exploded, a copy whose placement cannot be applied (a matrix without
// axes) is a read error: the run ends with read errors, the rest is read.
TEST_F(Ditto_read_test, OffdittoCopyThatCannotBePlacedIsAReadError) {
  run_settings.ditto = 0;
  struct Case {
    const char* name;
    Placement placement;
    int flag;
  };
  const Case cases[] = {
      {"placed", kTurnedTwice, 0},
      {"no axes", {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    free_gco_block(&block_);
    run_read_error_flag = 0;
    open_progress();
    Model_builder b(Form::aix);
    const int l1 = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "L1");
    const int ws = c4test::add_workspace(b, "BOLT", {l1});
    c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D1");
    const int ws2 = c4test::add_workspace(b, "NUT", {c4test::add_named_line(b, {0, 0, 0}, {0, 1, 0}, "L2")});
    c4test::add_ditto(b, ws2, c.placement, "D2");
    ASSERT_EQ(read(b), 0) << progress_text();
    EXPECT_EQ(run_read_error_flag, c.flag) << progress_text();
    EXPECT_EQ(progress_text().find("Error: placing the entities of workspace") != std::string::npos, c.flag == 1)
        << progress_text();
    EXPECT_GE(slots_of(GCO_STRING).size(), 1u);
  }
  run_read_error_flag = 0;
}

// The code-2 "ENT VIS ATTR" items of a slot.
int visibility_items(const HEntity_definition& slot) {
  int n = 0;
  for (int i = 0; slot.attributes && i < slot.attributes->count; ++i)
    if (slot.attributes->items[i].code == 2) ++n;
  return n;
}

// Lines of the progress text that are a lone blank.
size_t blank_lines(const std::string& log) {
  size_t n = 0;
  for (size_t at = log.find("\n \n"); at != std::string::npos; at = log.find("\n \n", at + 1)) ++n;
  return n;
}

// Exploded, a workspace's entities carry their display state as the main
// walk's do, its NURBS elements are traced at debug level 4, and its passes
// end with a blank line on the error channel; kept as a detail, none of it.
TEST_F(Ditto_read_test, OffdittoEntitiesCarryVisibilityAndTheWalkIsTraced) {
  progress_switches.debug = 1;
  size_t blanks[2] = {};
  for (int explode : {1, 0}) {
    SCOPED_TRACE(explode);
    run_settings.ditto = explode ? 0 : 1;
    run_settings.debug_level = 4;
    open_progress();
    Model_builder b(Form::aix);
    const int line = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "L1");
    const int curve = b.add_point(0, 0, 0, "*NC1");
    b.element(curve).type = 46;
    b.element(curve).subs.resize(1);
    b.element(curve).subs.push_back(c4test::Sub_record{
        2, c4test::Payload().raw(c4test::nurbs_curve_payload(Form::aix, 2, {{{5, 0, 1}}, {{5, 5, 1}}, {{0, 5, 1}}},
                                                             {0, 1}, {3, 3}, {1, 1, 1}))});
    b.element(curve).subs.push_back(
        c4test::Sub_record{3, c4test::Payload().raw(c4test::range_payload(Form::aix, {0, 1}))});
    const int ws = c4test::add_workspace(b, "WIRE", {line, curve});
    c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D1");
    c4test::add_ditto(b, ws, kTurnedTwice, "D2");
    ASSERT_EQ(read(b), 0);
    run_settings.debug_level = 0;
    const std::string log = progress_text();
    const std::vector<int> lines = slots_of(GCO_STRING);
    ASSERT_EQ(lines.size(), explode ? 2u : 1u) << log;
    for (int s : lines) EXPECT_EQ(visibility_items(block_.gco_data[s]), explode ? 1 : 0);
    const std::string trace = "Debug: jent " + std::to_string(b.data_pointer(curve)) + " type 46 lay 0 sho 1 ichk ";
    size_t traced = 0;
    for (size_t at = log.find(trace); at != std::string::npos; at = log.find(trace, at + 1)) ++traced;
    EXPECT_EQ(traced, explode ? 2u : 0u) << log;
    blanks[explode] = blank_lines(log);
    free_gco_block(&block_);
  }
  // The same model kept gives the blank lines the rest of the read writes;
  // each explosion adds one.
  EXPECT_EQ(blanks[1], blanks[0] + 2);
}

TEST_F(Ditto_read_test, HiddenNestedDittosAreReadOnlyWithNoshow) {
  for (int noshow : {0, 1}) {
    SCOPED_TRACE(noshow);
    entity_masks.noshow = noshow;
    Model_builder b(Form::aix);
    const int inner_line = c4test::add_named_line(b, {0, 0, 0}, {0, 0, 1}, "IN");
    const int inner = c4test::add_workspace(b, "INNER", {inner_line});
    const int outer_line = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "OUT");
    const int hidden = c4test::add_ditto(b, inner, c4test::kIdentityPlacement, "H", false, c4test::Chain::none);
    const int outer = c4test::add_workspace(b, "OUTER", {outer_line, hidden});
    c4test::add_ditto(b, outer, c4test::kIdentityPlacement, "TOP");
    ASSERT_EQ(read(b), 0);
    const std::vector<int> details = slots_of(GCO_DETAIL), dittos = slots_of(GCO_DITTO);
    if (noshow == 0) {
      ASSERT_EQ(details.size(), 1u);
      EXPECT_EQ(tag(details[0]), "OUTER");
      ASSERT_EQ(detail(details[0])->num_ents, 1);
      EXPECT_EQ(dittos.size(), 1u);
    } else {
      // The inner detail is read first; its ditto is a member of the outer.
      ASSERT_EQ(details.size(), 2u);
      EXPECT_EQ(tag(details[0]), "INNER");
      EXPECT_EQ(tag(details[1]), "OUTER");
      ASSERT_EQ(dittos.size(), 2u);
      const DETAIL* d = detail(details[1]);
      ASSERT_EQ(d->num_ents, 2);
      EXPECT_EQ(d->member_ids[1], dittos[0]);
      EXPECT_EQ(block_.gco_data[dittos[0]].header->usage, 'g');
      EXPECT_EQ(ditto(dittos[1])->detail_id, details[1]);
    }
    free_gco_block(&block_);
  }
}

// An exploded workspace reads its nested dittos without a component
// selection, or with one when "struct_read" is on; a kept detail passes
// them over only inside the component of "component".  OUTER holds a line
// and a ditto of INNER, which holds a line; one ditto places OUTER.
TEST_F(Ditto_read_test, NestedDittosFollowTheComponentSelectionOfTheirRead) {
  struct Case {
    const char* name;
    int explode;  // offditto
    int mode;
    const char* component;
    int struct_read;
    std::vector<std::string> lines;
    size_t details;
  };
  const Case cases[] = {
      {"exploded", 1, 0, "", 0, {"OUT", "IN"}, 0},
      {"exploded, components of *MASTER", 0, 2, "*MASTER", 0, {"OUT"}, 0},
      // The structure read keeps the top ditto and reads no line at all.
      {"exploded, components of *MASTER, struct_read", 0, 2, "*MASTER", 1, {}, 1},
      {"kept, subassy of *MASTER", 0, 3, "*MASTER", 0, {"OUT", "IN"}, 2},
      {"kept, component OUTER", 0, 1, "OUTER", 0, {"OUT"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.ditto = c.explode ? 0 : 1;
    run_settings.component_mode = c.mode;
    run_settings.component_name = c.component;
    run_settings.struct_read = c.struct_read;
    Model_builder b(Form::aix);
    const int inner_line = c4test::add_named_line(b, {0, 0, 0}, {0, 0, 1}, "IN");
    const int inner = c4test::add_workspace(b, "INNER", {inner_line});
    const int outer_line = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "OUT");
    const int nested = c4test::add_ditto(b, inner, c4test::kIdentityPlacement, "N", true, c4test::Chain::none);
    const int outer = c4test::add_workspace(b, "OUTER", {outer_line, nested});
    c4test::add_ditto(b, outer, c4test::kIdentityPlacement, "TOP");
    open_progress();
    ASSERT_EQ(read(b), 0) << progress_text();
    std::vector<std::string> lines;
    for (int s : slots_of(GCO_STRING)) lines.push_back(tag(s));
    EXPECT_EQ(lines, c.lines) << progress_text();
    EXPECT_EQ(slots_of(GCO_DETAIL).size(), c.details);
    free_gco_block(&block_);
  }
}

TEST_F(Ditto_read_test, ADittoOfAWorkspaceBeingReadEndsWithAnError) {
  for (int explode : {0, 1}) {
    SCOPED_TRACE(explode);
    run_settings.ditto = explode ? 0 : 1;
    open_progress();
    // A holds a line and a ditto of itself; B holds a ditto of C, which
    // holds a ditto of B.
    Model_builder b(Form::aix);
    const int line = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "LA");
    // The workspace head is the next handle after the ditto.
    const int self = c4test::add_ditto(b, 0, c4test::kIdentityPlacement, "SELF", true, c4test::Chain::none);
    const int a = c4test::add_workspace(b, "A", {line, self});
    b.element(self).links = {c4test::Link{0, a}};
    const int to_c = c4test::add_ditto(b, 0, c4test::kIdentityPlacement, "TO C", true, c4test::Chain::none);
    const int ws_b = c4test::add_workspace(b, "B", {to_c});
    const int to_b = c4test::add_ditto(b, ws_b, c4test::kIdentityPlacement, "TO B", true, c4test::Chain::none);
    const int ws_c = c4test::add_workspace(b, "C", {to_b});
    b.element(to_c).links = {c4test::Link{0, ws_c}};
    c4test::add_ditto(b, a, c4test::kIdentityPlacement, "TOP A");
    c4test::add_ditto(b, ws_b, c4test::kIdentityPlacement, "TOP B");
    ASSERT_EQ(read(b), 0);
    const std::string log = progress_text();
    size_t count = 0;
    for (size_t at = log.find("already being read"); at != std::string::npos;
         at = log.find("already being read", at + 1))
      ++count;
    EXPECT_EQ(count, 2u) << log;
    EXPECT_EQ(run_read_error_flag, 1);
    // The line of A is read all the same.
    EXPECT_EQ(slots_of(GCO_STRING).size(), 1u);
    if (!explode) {
      EXPECT_EQ(slots_of(GCO_DETAIL).size(), 1u);
    }
    free_gco_block(&block_);
    run_read_error_flag = 0;
  }
}

TEST_F(Ditto_read_test, TheTextsOfADetailsElementsAreReadWithThem) {
  Model_builder b(Form::aix);
  c4test::Text_attributes attributes;
  const int t = c4test::add_text_point(b, {1, 2, 3}, "HELLO", 0, &attributes, false, "T1");
  const int ws = c4test::add_workspace(b, "LABEL", {t});
  c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D");
  ASSERT_EQ(read(b), 0);
  const std::vector<int> details = slots_of(GCO_DETAIL);
  ASSERT_EQ(details.size(), 1u);
  ASSERT_EQ(detail(details[0])->num_ents, 1);
  EXPECT_EQ(block_.gco_data[detail(details[0])->member_ids[0]].header->entity_type, GCO_POINT);
  EXPECT_EQ(slots_of(GCO_DIMENSION2).size(), 1u);
}

TEST_F(Ditto_read_test, AxisSystemsOfADetailAreReadWithStructRead) {
  for (int struct_read : {0, 1}) {
    SCOPED_TRACE(struct_read);
    run_settings.struct_read = struct_read;
    Model_builder b(Form::aix);
    const int axis = c4test::add_axis(b, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 5, 6}, "AX1");
    const int ws = c4test::add_workspace(b, "FRAME", {axis});
    c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D");
    ASSERT_EQ(read(b), 0);
    const std::vector<int> details = slots_of(GCO_DETAIL);
    if (struct_read == 0) {
      // The workspace gives nothing: no DETAIL and no DITTO.
      EXPECT_TRUE(details.empty());
      EXPECT_TRUE(slots_of(GCO_DITTO).empty());
    } else {
      ASSERT_EQ(details.size(), 1u);
      ASSERT_EQ(detail(details[0])->num_ents, 1);
      const HEntity_definition& espace = block_.gco_data[detail(details[0])->member_ids[0]];
      EXPECT_EQ(espace.header->entity_type, GCO_ESPACE);
      // Not made from element data: no tg_id of its own.
      EXPECT_EQ(espace.tg_id, -1);
      EXPECT_EQ(slots_of(GCO_DITTO).size(), 1u);
    }
    free_gco_block(&block_);
  }
}

// "struct_read" keeps the dittos (even under "offditto") and reads no
// entity class: the line of the master workspace and the line of the detail
// give nothing, the detail keeps its axis system.  The entity masks are the
// user's again after the read.
TEST_F(Ditto_read_test, TheStructureReadKeepsDittosAndReadsNoGeometry) {
  for (int explode : {0, 1}) {
    SCOPED_TRACE(explode);
    run_settings.ditto = explode ? 0 : 1;
    run_settings.struct_read = 1;
    const std::vector<int> masks(std::begin(entity_masks.classes), std::end(entity_masks.classes));
    Model_builder b(Form::aix);
    c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "TOP");
    const int line = c4test::add_named_line(b, {0, 0, 0}, {0, 1, 0}, "IN");
    const int axis = c4test::add_axis(b, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 5, 6}, "AX1");
    const int ws = c4test::add_workspace(b, "FRAME", {line, axis});
    c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D1");
    c4test::add_ditto(b, ws, kTurnedTwice, "D2");
    open_progress();
    ASSERT_EQ(read(b), 0) << progress_text();
    EXPECT_TRUE(slots_of(GCO_STRING).empty()) << progress_text();
    const std::vector<int> details = slots_of(GCO_DETAIL);
    ASSERT_EQ(details.size(), 1u) << progress_text();
    ASSERT_EQ(detail(details[0])->num_ents, 1);
    EXPECT_EQ(block_.gco_data[detail(details[0])->member_ids[0]].header->entity_type, GCO_ESPACE);
    EXPECT_EQ(slots_of(GCO_DITTO).size(), 2u);
    EXPECT_EQ(std::vector<int>(std::begin(entity_masks.classes), std::end(entity_masks.classes)), masks);
    free_gco_block(&block_);
  }
}

TEST_F(Ditto_read_test, AComponentIsReadAloneAndStandalone) {
  run_settings.component_mode = 1;
  run_settings.component_name = "BOLT";
  const int before = entity_masks.classes[MASK_LINE];
  Model_builder b(Form::aix);
  c4test::add_named_line(b, {0, 0, 5}, {1, 0, 5}, "MASTER LINE");
  const int bolt_line = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "B1");
  const int bolt = c4test::add_workspace(b, "BOLT", {bolt_line});
  const int nut_line = c4test::add_named_line(b, {0, 0, 0}, {0, 1, 0}, "N1");
  const int nut = c4test::add_workspace(b, "NUT", {nut_line});
  c4test::add_ditto(b, bolt, c4test::kIdentityPlacement, "D BOLT");
  c4test::add_ditto(b, nut, c4test::kIdentityPlacement, "D NUT");
  ASSERT_EQ(read(b), 0);
  const std::vector<int> lines = slots_of(GCO_STRING);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(tag(lines[0]), "B1");
  EXPECT_EQ(block_.gco_data[lines[0]].header->usage, 'n');
  EXPECT_TRUE(slots_of(GCO_DETAIL).empty());
  EXPECT_TRUE(slots_of(GCO_DITTO).empty());
  // The masks are the run's again after the read.
  EXPECT_EQ(entity_masks.classes[MASK_LINE], before);
}

// A workspace "BLOCK" holding a cube volume (or, with `solide`, a SOLIDE
// "*SOL1" of one cube body) with its faces, surfaces and curves, placed by
// one ditto, or by two when `twice` (the second moved by 20 along x).
Model_builder volume_detail(bool twice, bool solide = false) {
  Model_builder b(Form::aix);
  c4test::Volume_builder v(b);
  const int first = b.element_count();
  if (solide) v.add_solide({v.add_cube({0, 0, 0}, 10).faces}, "*SOL1");
  else v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
  std::vector<int> members;
  for (int h = first; h < b.element_count(); ++h) members.push_back(h);
  const int ws = c4test::add_workspace(b, "BLOCK", members);
  c4test::add_ditto(b, ws, c4test::kIdentityPlacement, "D1");
  if (twice) c4test::add_ditto(b, ws, {1, 0, 0, 0, 1, 0, 0, 0, 1, 20, 0, 0}, "D2");
  return b;
}

// A volume in a detail is read by the volume pass, a SOLIDE by the SOLIDE
// pass, and either is the detail's member.
TEST_F(Ditto_read_test, AVolumeInADetailIsReadByTheVolumePassAndIsTheDetailsMember) {
  open_progress();
  for (bool solide : {false, true}) {
    SCOPED_TRACE(solide ? "SOLIDE" : "volume");
    free_gco_block(&block_);
    free_gco_block(&loaded_);
    ASSERT_EQ(read(volume_detail(false, solide)), 0) << progress_text();
    const std::vector<int> solids = slots_of(GCO_BREPSOL), details = slots_of(GCO_DETAIL);
    ASSERT_EQ(solids.size(), 1u) << progress_text();
    ASSERT_EQ(details.size(), 1u) << progress_text();
    const DETAIL* d = detail(details[0]);
    ASSERT_EQ(d->num_ents, 1) << "the solid alone, not its faces";
    EXPECT_EQ(d->member_ids[0], solids[0]);
    EXPECT_EQ(block_.gco_data[solids[0]].header->usage, 'g');
    EXPECT_EQ(tag(solids[0]), solide ? "*SOL1" : "*VOL1");
    EXPECT_EQ(slots_of(GCO_FACE).size(), 6u) << "the faces are read once, by the volume";
    ASSERT_EQ(slots_of(GCO_DITTO).size(), 1u);
    EXPECT_EQ(ditto(slots_of(GCO_DITTO)[0])->detail_id, details[0]);

    free_attributes(&block_.gco_data[0].attributes);
    const std::string gco = temp_path("volume_detail.gco");
    ASSERT_EQ(put_gco(gco.c_str(), GCO_FORM_ASCII, block_.gco_data, block_.num_ents), 0);
    ASSERT_EQ(load_gco_file(gco.c_str(), &loaded_), block_.num_ents);
    Differences diff;
    compare_blocks(block_, loaded_, diff);
    EXPECT_TRUE(diff.empty()) << diff.joined();
  }
}

TEST_F(Ditto_read_test, OffdittoReadsAVolumeOfTheWorkspaceOncePerDitto) {
  run_settings.ditto = 0;
  for (bool solide : {false, true}) {
    SCOPED_TRACE(solide ? "SOLIDE" : "volume");
    free_gco_block(&block_);
    ASSERT_EQ(read(volume_detail(true, solide)), 0);
    const std::vector<int> solids = slots_of(GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_TRUE(slots_of(GCO_DETAIL).empty());
    for (int s : solids) {
      EXPECT_EQ(block_.gco_data[s].header->usage, 'n');
      EXPECT_EQ(tag(s), solide ? "*SOL1" : "*VOL1");
    }
    EXPECT_EQ(slots_of(GCO_FACE).size(), 12u);
  }
}

TEST_F(Ditto_read_test, DittoCountsCoverNestedDetailsAndRefuseADittoOfItsOwnWorkspace) {
  open_progress();
  Model_builder b(Form::aix);
  const int inner_line = c4test::add_named_line(b, {0, 0, 0}, {0, 0, 1}, "IN");
  const int inner = c4test::add_workspace(b, "INNER", {inner_line});
  const int l1 = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "L1");
  const int l2 = c4test::add_named_line(b, {0, 0, 0}, {0, 1, 0}, "L2");
  const int nested = c4test::add_ditto(b, inner, c4test::kIdentityPlacement, "N", true, c4test::Chain::none);
  const int outer = c4test::add_workspace(b, "OUTER", {l1, l2, nested});
  const int top = c4test::add_ditto(b, outer, c4test::kIdentityPlacement, "TOP");
  const int line = c4test::add_named_line(b, {0, 0, 0}, {1, 0, 0}, "LA");
  const int self = c4test::add_ditto(b, 0, c4test::kIdentityPlacement, "SELF", true, c4test::Chain::none);
  const int a = c4test::add_workspace(b, "A", {line, self});
  b.element(self).links = {c4test::Link{0, a}};
  const int top_a = c4test::add_ditto(b, a, c4test::kIdentityPlacement, "TOP A");
  const std::string path = temp_path("counts.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
  run_settings.catia4_reader.model = 1;
  char title[81] = {};
  ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  // 1, the two lines, and the nested ditto's 1 + its line.
  int highest = 0;
  EXPECT_EQ(count_ditto_entities(1, highest, b.data_pointer(top), 0), 5);
  EXPECT_GE(highest, b.data_pointer(inner_line));
  // The ditto of its own workspace adds nothing and says so.
  highest = 0;
  EXPECT_EQ(count_ditto_entities(1, highest, b.data_pointer(top_a), 0), 2);
  EXPECT_NE(progress_text().find("already being counted"), std::string::npos) << progress_text();
  finish_model_read(path.c_str());
}

}  // namespace

// NURBS curve and surface elements read from whole model files of both
// forms through the model read: their records, slot bookkeeping, masks and
// the trip through a .gco file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_eval.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

const double kHalfRoot2 = std::sqrt(0.5);

// A model of one NURBS curve (a rational quarter circle of radius 5 at
// z = 1, "*NC1") and one NURBS surface ("*NS1").
Model_builder nurbs_model(Form f, const std::vector<double>& curve_weights = {1, kHalfRoot2, 1}) {
  // add_point serves to get a named element in place. Its type is then changed, and resize(1)
  // keeps its first sub-record and drops any others, so that the poles and the parameter range
  // follow as sub-records 2 and 3.
  Model_builder b(f);
  const int curve = b.add_point(0, 0, 0, "*NC1");
  b.element(curve).type = 46;
  b.element(curve).subs.resize(1);
  b.element(curve).subs.push_back(c4test::Sub_record{
      2, c4test::Payload().raw(c4test::nurbs_curve_payload(f, 2, {{{5, 0, 1}}, {{5, 5, 1}}, {{0, 5, 1}}}, {0, 1},
                                                           {3, 3}, curve_weights))});
  b.element(curve).subs.push_back(c4test::Sub_record{3, c4test::Payload().raw(c4test::range_payload(f, {0, 1}))});
  const int surface = b.add_point(0, 0, 0, "*NS1");
  b.element(surface).type = 47;
  b.element(surface).subs.resize(1);
  const std::vector<std::array<double, 3>> poles = {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 0, 1}},
                                                     {{1, 1, 1}}, {{2, 0, 0}}, {{2, 1, 0}}};
  b.element(surface).subs.push_back(c4test::Sub_record{
      2, c4test::Payload().raw(c4test::nurbs_surface_payload(f, 2, 1, 3, 2, poles, {0, 1}, {3, 3}, {0, 2}, {2, 2},
                                                             {1, 1, 0.5, 0.5, 1, 1}))});
  b.element(surface).subs.push_back(
      c4test::Sub_record{3, c4test::Payload().raw(c4test::range_payload(f, {0, 1, 0, 2}))});
  return b;
}

class Nurbs_model_test : public Catia4_model_file_test {};

// Gives the first slot of the type, or -1. The search starts at 1 because slot 0 holds the DESIGN,
// so a result above 0 means found. Slots without a header are passed over.
int slot_of_type(const GCO_block_struct& b, int type) {
  for (int i = 1; i < b.num_ents; ++i)
    if (b.gco_data[i].header != nullptr && b.gco_data[i].header->entity_type == type) return i;
  return -1;
}

// An empty string stands for a slot whose tag can't be copied.
std::string tag_of(GCO_block_struct& b, int slot) {
  char text[64] = {};
  if (copy_tag_attribute_text(b.gco_data, slot, text, sizeof text) != 0) return "";
  return text;
}

TEST_F(Nurbs_model_test, BothFormsGiveTheCurveAndSurfaceThatLoadBackEqual) {
  // The bit is added to what the entry already holds; the next test shows that an entry of 1
  // leaves the NURBS elements out.
  entity_masks.classes[MASK_CURVE] |= MASK_BIT_NURBS;
  entity_masks.classes[MASK_SURFACE] |= MASK_BIT_NURBS;
  open_progress();
  // Both files are named part.model, in directories of their own, so the two models can be
  // compared without a difference in file name.
  std::filesystem::create_directories(temp_path("a"));
  std::filesystem::create_directories(temp_path("m"));
  ASSERT_EQ(read(nurbs_model(Form::aix), "a/part.model", blocks_[0]), 0) << progress_text();
  ASSERT_EQ(read(nurbs_model(Form::mvs), "m/part.model", blocks_[1]), 0) << progress_text();
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("nurbs curve catia id"), std::string::npos) << progress;
  EXPECT_NE(progress.find("nurbs surface catia id"), std::string::npos) << progress;
  for (GCO_block_struct* b : {&blocks_[0], &blocks_[1]}) {
    const int cs = slot_of_type(*b, GCO_PCURVE), ss = slot_of_type(*b, GCO_PSURFACE);
    // These two checks must stop the test, because a slot of -1 would be used as an index below.
    ASSERT_GT(cs, 0) << progress;
    ASSERT_GT(ss, 0) << progress;
    EXPECT_EQ(catia4_gco_ids().size(), 0u);  // freed after the read
    EXPECT_EQ(tag_of(*b, cs), "*NC1");
    EXPECT_EQ(tag_of(*b, ss), "*NS1");
    EXPECT_GT(b->gco_data[cs].he_id, 0);
    EXPECT_EQ(b->gco_data[cs].header->visible, 'y');
    auto* c = static_cast<PCURVE*>(b->gco_data[cs].entity);
    EXPECT_EQ(c->rational, 1);
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
      double p[3];
      ASSERT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 5, 1e-9) << t;
      EXPECT_NEAR(p[2], 1, 1e-9);
    }
    const auto* s = static_cast<const PSURFACE*>(b->gco_data[ss].entity);
    EXPECT_EQ(s->ncols, 3);
    EXPECT_EQ(s->nrows, 2);
    // The element's poles run u outer: the u = 1 poles, weighted 0.5, stand
    // at column 1 of both rows.
    for (int v = 0; v < 2; ++v)
      for (int u = 0; u < 3; ++u) EXPECT_DOUBLE_EQ(s->rows[v][u][3], u == 1 ? 0.5 : 1) << u << " " << v;
  }
  // The file attributes of the DESIGN (name, size, save time) aside.
  free_attributes(&blocks_[0].gco_data[0].attributes);
  free_attributes(&blocks_[1].gco_data[0].attributes);
  // The AIX and MVS files describe the same model, so the blocks read from them must compare
  // without a difference.
  Differences d;
  compare_blocks(blocks_[0], blocks_[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();

  // The trip runs without the DESIGN attributes freed above; the third block receives what is
  // loaded back.
  expect_block_reloads(blocks_[0], GCO_FORM_ASCII, temp_path("nurbs.gco"), blocks_[2]);
}

TEST_F(Nurbs_model_test, EachKindFollowsTheNurbsBitOfItsOwnEntry) {
  struct Case {
    const char* what;
    int curve_entry, surface_entry;
    bool curve, surface;
  };
  // The entries are bit masks. An entry of 1 asks for the plain kind and brings no NURBS element;
  // the NURBS bit is enough alone, and combining it with 1 doesn't disturb it. Curves and surfaces
  // go by separate entries, so one row switches on the curve while the surface stays out, and the
  // next does the reverse.
  const Case cases[] = {
      {"defaults: plain curves and surfaces only", 1, 1, false, false},
      {"NCU alone", MASK_BIT_NURBS, 1, true, false},
      {"NSU alone", 1, MASK_BIT_NURBS, false, true},
      {"both", 1 | MASK_BIT_NURBS, 1 | MASK_BIT_NURBS, true, true},
  };
  int k = 0;
  for (const Case& c : cases) {
    open_progress();
    // The entries are assigned and not OR-ed, so that a bit set by the row before cannot carry
    // over.
    entity_masks.classes[MASK_CURVE] = c.curve_entry;
    entity_masks.classes[MASK_SURFACE] = c.surface_entry;
    GCO_block_struct& b = blocks_[0];
    // From the second row on the block holds the entities of the row before, which slot_of_type
    // could otherwise still find.
    free_gco_block(&b);
    ASSERT_EQ(read(nurbs_model(Form::aix), "mask" + std::to_string(k++) + ".model", b), 0) << c.what;
    EXPECT_EQ(slot_of_type(b, GCO_PCURVE) > 0, c.curve) << c.what;
    EXPECT_EQ(slot_of_type(b, GCO_PSURFACE) > 0, c.surface) << c.what;
    // An element left out by its mask is no error, so the text must stay free of the word even in
    // the rows that expect nothing.
    EXPECT_EQ(progress_text().find("Error"), std::string::npos) << c.what << progress_text();
  }
}

TEST_F(Nurbs_model_test, ABadElementIsReportedAndTheWalkGoesOn) {
  entity_masks.classes[MASK_CURVE] |= MASK_BIT_NURBS;
  entity_masks.classes[MASK_SURFACE] |= MASK_BIT_NURBS;
  // The curve's last weight is missing.
  const Model_builder b = nurbs_model(Form::aix, {1, kHalfRoot2});
  open_progress();
  read(b, "bad.model", blocks_[0]);
  // The failed curve must leave no PCURVE behind.
  EXPECT_EQ(slot_of_type(blocks_[0], GCO_PCURVE), -1);
  // The surface was added after the curve, so its presence shows that the read went on past the
  // failure.
  EXPECT_GT(slot_of_type(blocks_[0], GCO_PSURFACE), 0);
  EXPECT_NE(progress_text().find("Error: for catia id"), std::string::npos) << progress_text();
}

}  // namespace

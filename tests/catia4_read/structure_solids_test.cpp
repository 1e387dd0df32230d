// Structure and general primitive elements read by the model read into
// prism and vase primitives over their profile edges, in both number forms,
// and profile counts that the data cannot hold.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/solids/structure_solids.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::Payload;
using c4test::Sub_record;

class Structure_test : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_read_test::TearDown();
  }
  void read(const Model_builder& b) {
    const std::string path = temp_path("structure.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    run_settings.catia4_reader.mvs = GetParam() == Form::mvs ? 1 : 0;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    ASSERT_EQ(get_cat_gco(block_), 0) << progress_text();
  }
  std::vector<int> slots_of(int type) {
    std::vector<int> out;
    for (int i = 0; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == type) out.push_back(i);
    return out;
  }
  std::array<double, 6> ends(int slot) {
    std::array<double, 6> e{};
    const double params[2] = {0, 1};
    EXPECT_EQ(eval_gco_curve(&block_, slot, 2, params, 1, e.data()), 0);
    return e;
  }
  std::string tag(int slot) {
    char text[128] = {};
    if (copy_tag_attribute_text(block_.gco_data, slot, text, sizeof text) != 0) return "<none>";
    return text;
  }
  GCO_block_struct block_{};
};

// A structure element: P0, P1, U and the (u, v) profile points; `claimed`
// overrides the point count of the kind-41 header.
int add_structure(Model_builder& b, const std::array<double, 9>& frame, const std::vector<double>& uv,
                  int claimed = -1) {
  c4test::Element e;
  e.type = 18;
  e.layer = 4;
  Payload two;
  two.zeros(48);
  for (double v : frame) two.f64(v);
  two.zeros(16).f64s({0, 0, 0, 0});
  Payload pts;
  pts.zeros(32).u16(static_cast<unsigned>(claimed >= 0 ? claimed : static_cast<int>(uv.size() / 2))).zeros(6);
  for (double v : uv) pts.f64(v);
  e.subs = {Sub_record{1, Payload().text("BEAM1")}, Sub_record{2, two}, Sub_record{41, pts}};
  return b.add_element(e);
}

// A general primitive of kind 1 or 2: O, S, the third vector, a, b, the
// depth or angle, and e.
int add_gpr(Model_builder& b, int kind, const std::array<double, 13>& values) {
  c4test::Element e;
  e.type = 21;
  e.subtype = 101;
  Payload p;
  p.zeros(16);
  for (int i = 0; i < 12; ++i) p.f64(values[static_cast<size_t>(i)]);
  if (kind == 2) p.f64(values[12]);
  e.subs = {Sub_record{1, Payload().text("GPR1")}, Sub_record{kind == 1 ? 11886 : 11915, p}};
  return b.add_element(e);
}

TEST_P(Structure_test, SquareProfileSweptAlongItsLine) {
  Model_builder b(GetParam());
  add_structure(b, {1, 2, 3, 1, 2, 13, 2, 0, 0}, {0, 0, 2, 0, 2, 2, 0, 2});
  read(b);
  const std::vector<int> curves = slots_of(GCO_PCURVE), prims = slots_of(GCO_PRIMSOL);
  ASSERT_EQ(curves.size(), 4u);
  ASSERT_EQ(prims.size(), 1u);
  // The profile plane is spanned by U = x and W = D x U = y.
  const double corners[5][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    const auto e = ends(curves[static_cast<size_t>(k)]);
    EXPECT_NEAR(e[0], 1 + corners[k][0], 1e-9) << k;
    EXPECT_NEAR(e[1], 2 + corners[k][1], 1e-9) << k;
    EXPECT_NEAR(e[3], 1 + corners[k + 1][0], 1e-9) << k;
    EXPECT_NEAR(e[4], 2 + corners[k + 1][1], 1e-9) << k;
    EXPECT_NEAR(e[5], 3, 1e-9);
    EXPECT_EQ(block_.gco_data[curves[static_cast<size_t>(k)]].header->usage, 'g');
  }
  const HEntity_definition& s = block_.gco_data[prims[0]];
  EXPECT_EQ(s.header->usage, 'n');
  EXPECT_EQ(s.header->layer_number, 4);
  EXPECT_EQ(tag(prims[0]), "BEAM1");
  const auto* psol = static_cast<const PRIMSOL*>(s.entity);
  ASSERT_EQ(psol->prim_type, 8);
  const auto* sweep = static_cast<const PLSWP*>(psol->primitive);
  EXPECT_DOUBLE_EQ(sweep->limit2, 10);
  EXPECT_STREQ(sweep->limit2_expr, "        10");
  EXPECT_NEAR(sweep->direction[2], 1, 1e-12);
  ASSERT_EQ(sweep->contour->ncsols, 1);
  const CONT_DOM* dom = sweep->contour->csols[0]->doms[0];
  ASSERT_EQ(dom->ncurves, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dom->curve_ids[k], curves[static_cast<size_t>(k)]);
}

TEST_P(Structure_test, GeneralPrimitivesSweepAndRevolveTheirRectangle) {
  Model_builder b(GetParam());
  // Kind 1: S = x, R = y, so the sweep runs along Q = z by 5.
  add_gpr(b, 1, {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 1, 5, 0});
  // Kind 2: S = x, Q = z, R = S x Q = -y; revolved by 90 degrees about R.
  add_gpr(b, 2, {0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 1, 90, 10});
  read(b);
  const std::vector<int> prims = slots_of(GCO_PRIMSOL);
  ASSERT_EQ(prims.size(), 2u);
  const auto* prism = static_cast<const PRIMSOL*>(block_.gco_data[prims[0]].entity);
  ASSERT_EQ(prism->prim_type, 8);
  const auto* lin = static_cast<const PLSWP*>(prism->primitive);
  EXPECT_DOUBLE_EQ(lin->limit2, 5);
  EXPECT_STREQ(lin->limit2_expr, "5");
  EXPECT_NEAR(lin->direction[2], 1, 1e-12);
  const auto* vase = static_cast<const PRIMSOL*>(block_.gco_data[prims[1]].entity);
  ASSERT_EQ(vase->prim_type, 6);
  const auto* rot = static_cast<const PRSWP*>(vase->primitive);
  EXPECT_DOUBLE_EQ(rot->angle2, 90 * 3.1415926536 / 180);
  EXPECT_STREQ(rot->angle2_expr, "90");
  EXPECT_NEAR(rot->axis_dir[1], -1, 1e-12);
  // The revolved rectangle is centred at e = 10 along S: its first edge
  // runs from (12, 1, 0) to (12, -1, 0) (R = -y).
  const CONT_DOM* dom = rot->contour->csols[0]->doms[0];
  ASSERT_EQ(dom->ncurves, 4);
  const auto e = ends(dom->curve_ids[0]);
  EXPECT_NEAR(e[0], 12, 1e-9);
  EXPECT_NEAR(e[1], 1, 1e-9);
  EXPECT_NEAR(e[4], -1, 1e-9);
  EXPECT_EQ(tag(prims[1]), "GPR1");
}

TEST_P(Structure_test, ProfileCountsBeyondTheDataAreRefused) {
  // Hand-made element data: a count of 3 with room for two points, and a
  // count that would run far past the buffer.
  std::vector<double> data(14 + 4, 0.0);
  // A valid frame (P1 above P0, U along x), so that only the count fails.
  set_model_form_mvs(GetParam() == Form::mvs ? 1 : 0);
  for (int slot : {6, 7}) native_to_file_real(1.0, reinterpret_cast<unsigned char*>(&data[static_cast<size_t>(slot)]));
  for (int c : {3, 1 << 28, -1}) {
    unsigned char w[4] = {static_cast<unsigned char>(c >> 24), static_cast<unsigned char>(c >> 16),
                          static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c)};
    std::memcpy(data.data(), w, 4);
    GCO_block_struct block{nullptr, 0, 0, 1};
    int ngco = 0, status = 0;
    EXPECT_EQ(read_cat_structure(1, data.data(), static_cast<int>(data.size()), 5, 0, 0, block, ngco, status), -1)
        << c;
    EXPECT_EQ(ngco, 0);
    free_gco_block(&block);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Structure_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace

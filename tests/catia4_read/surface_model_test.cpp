// Polynomial surface elements read from whole model files of both forms
// through the model read: a surface closed in U gets its seam matched, a
// collapsed side becomes one point, a side that collapses over its first
// span only is marked PDEGEN, and both forms give blocks that load back
// equal from a .gco file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/element_decode.h"
#include "catia4/read/masks.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/access/attribute_access.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4_element_builder.h"
#include "tests/support/catia4_read_fixture.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::Power_patch;
using P3 = std::array<double, 3>;

// A bilinear patch through its four corners (s, t) = (0, 0), (1, 0), (0, 1),
// (1, 1).
Power_patch bilinear(const P3& p00, const P3& p10, const P3& p01, const P3& p11) {
  Power_patch p;
  p.cu = 2;
  p.cv = 2;
  std::vector<double>* c[3] = {&p.x, &p.y, &p.z};
  for (int d = 0; d < 3; ++d)
    *c[d] = {p00[d], p10[d] - p00[d], p01[d] - p00[d], p11[d] - p10[d] - p01[d] + p00[d]};
  return p;
}

// A square tube of four patches along u whose last column misses the first
// by 0.004.
std::vector<Power_patch> tube() {
  const std::array<std::array<double, 2>, 5> c = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1.004, 0}}};
  std::vector<Power_patch> out;
  for (int i = 0; i < 4; ++i)
    out.push_back(bilinear({c[i][0], c[i][1], 0}, {c[i + 1][0], c[i + 1][1], 0}, {c[i][0], c[i][1], 1},
                           {c[i + 1][0], c[i + 1][1], 1}));
  return out;
}

// Two patches along v; the side u = 0 collapses over the first only.
std::vector<Power_patch> partly_collapsed() {
  return {bilinear({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 0}), bilinear({0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0})};
}

// One patch whose side at s = 0 is 0.0005 long.
std::vector<Power_patch> short_side() { return {bilinear({0, 0, 0}, {1, 0, 0}, {0, 0.0005, 0}, {1, 1, 0})}; }

Model_builder surface_model(Form f) {
  Model_builder b(f);
  set_model_form_mvs(f == Form::mvs ? 1 : 0);
  c4test::add_polynomial_surface(b, c4test::surface_record(f, 4, 1, tube()), "*TUBE");
  c4test::add_polynomial_surface(b, c4test::surface_record(f, 1, 2, partly_collapsed()), "*PART");
  c4test::add_polynomial_surface(b, c4test::surface_record(f, 1, 1, short_side()), "*SHORT");
  set_model_form_mvs(0);
  return b;
}

class Surface_model_test : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    for (GCO_block_struct& b : blocks_) free_gco_block(&b);
    Catia4_model_read_test::TearDown();
  }
  int read(const Model_builder& b, const std::string& name, GCO_block_struct& block) {
    const std::string path = temp_path(name);
    EXPECT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    block = GCO_block_struct{nullptr, 0, 0, 1};
    const int r = get_cat_gco(block);
    finish_model_read(path.c_str());
    return r;
  }
  GCO_block_struct blocks_[3] = {{nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}};
};

int slot_named(GCO_block_struct& b, const char* name) {
  for (int i = 1; i < b.num_ents; ++i) {
    char text[64] = {};
    if (b.gco_data[i].header != nullptr && copy_tag_attribute_text(b.gco_data, i, text, sizeof text) == 0 &&
        std::string(text) == name)
      return i;
  }
  return -1;
}

bool same_pole(const GCO_POLE& a, const GCO_POLE& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

TEST_F(Surface_model_test, SeamCollapsedSideAndPartialDegeneracyInBothForms) {
  open_progress();
  std::filesystem::create_directories(temp_path("a"));
  std::filesystem::create_directories(temp_path("m"));
  ASSERT_EQ(read(surface_model(Form::aix), "a/part.model", blocks_[0]), 0) << progress_text();
  ASSERT_EQ(read(surface_model(Form::mvs), "m/part.model", blocks_[1]), 0) << progress_text();
  const std::string progress = progress_text();
  EXPECT_NE(progress.find("surface catia id"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Surface partial degeneracy Error\n"), std::string::npos) << progress;
  for (GCO_block_struct* b : {&blocks_[0], &blocks_[1]}) {
    const int tube_slot = slot_named(*b, "*TUBE"), part = slot_named(*b, "*PART"), shrt = slot_named(*b, "*SHORT");
    ASSERT_GT(tube_slot, 0) << progress;
    ASSERT_GT(part, 0) << progress;
    ASSERT_GT(shrt, 0) << progress;
    // The tube: closed in U, the last column made the first.
    const auto* t = static_cast<const PSURFACE*>(b->gco_data[tube_slot].entity);
    EXPECT_EQ(t->uclosed, 1);
    EXPECT_EQ(t->vclosed, 0);
    ASSERT_EQ(t->ncols, 5);
    for (int r = 0; r < t->nrows; ++r) EXPECT_TRUE(same_pole(t->rows[r][0], t->rows[r][4])) << r;
    EXPECT_EQ(first_attribute_item(b->gco_data, tube_slot, 200108), nullptr);
    // The partly collapsed side: one PDEGEN of 6, the record's code back at 0.
    const auto* p = static_cast<const PSURFACE*>(b->gco_data[part].entity);
    const ATTRIBUTE_ITEM* mark = first_attribute_item(b->gco_data, part, 200108, 'i');
    ASSERT_NE(mark, nullptr);
    EXPECT_STREQ(mark->name, "PDEGEN");
    EXPECT_EQ(mark->class_, 'u');
    ASSERT_EQ(mark->nvalues, 1);
    EXPECT_EQ(mark->values[0].i, 6);
    EXPECT_EQ(p->pdegen, 0);
    // The short side: one point, no mark.
    const auto* s = static_cast<const PSURFACE*>(b->gco_data[shrt].entity);
    EXPECT_TRUE(same_pole(s->rows[0][0], s->rows[1][0]) || same_pole(s->rows[0][0], s->rows[0][1]));
    EXPECT_EQ(first_attribute_item(b->gco_data, shrt, 200108), nullptr);
    EXPECT_EQ(s->pdegen, 0);
  }
  free_attributes(&blocks_[0].gco_data[0].attributes);
  free_attributes(&blocks_[1].gco_data[0].attributes);
  Differences d;
  compare_blocks(blocks_[0], blocks_[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();

  const std::string gco = temp_path("surfaces.gco");
  ASSERT_EQ(put_gco(gco.c_str(), GCO_FORM_BINARY, blocks_[0].gco_data, blocks_[0].num_ents), 0);
  ASSERT_EQ(load_gco_file(gco.c_str(), &blocks_[2]), blocks_[0].num_ents);
  Differences loaded;
  compare_blocks(blocks_[0], blocks_[2], loaded);
  EXPECT_TRUE(loaded.empty()) << loaded.joined();
}

TEST_F(Surface_model_test, ASlotThatHasAMarkKeepsIt) {
  const auto data = c4test::surface_record(Form::aix, 1, 2, partly_collapsed());
  for (bool marked : {false, true}) {
    HEntity_definition slot{};
    if (marked) {
      const int old = 5;
      ASSERT_EQ(add_gco_int_attribute(&slot, 0, 200108, "PDEGEN", 1, &old), 0);
    }
    ASSERT_EQ(dr_cat_ent(1, 9, data.data(), static_cast<int>(data.size()), 5, 1, 3, 'n', &slot), 0);
    ASSERT_NE(slot.attributes, nullptr);
    EXPECT_EQ(slot.attributes->count, 1);
    EXPECT_EQ(slot.attributes->items[0].values[0].i, marked ? 5 : 6);
    EXPECT_EQ(static_cast<PSURFACE*>(slot.entity)->pdegen, 0);
    free_entity_data(&slot, 0);
    free_entity_header(&slot.header);
    free_attributes(&slot.attributes);
  }
}

}  // namespace

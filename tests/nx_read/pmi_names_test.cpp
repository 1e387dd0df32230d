// PMI entities named as NX's part navigator names them: the kind and the
// sequence number, Minor and Major angular dimensions with their two
// blanks, an older TAG text kept in quotes after the name, the tags left
// out untouched; PMI regions until their readers exist; the current model
// view's step, which changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "nx/read/leg/read_driver.h"
#include "nx/read/pmi/pmi_names.h"
#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_drafting_dims.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_pmi.h"
#include "platform/nxopen/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/read_leg_fixture.h"

namespace {

class Pmi_tree_names : public Read_leg_test {
 protected:
  void TearDown() override {
    free_gco_block(&block);
    Read_leg_test::TearDown();
  }
  static UF_DRF_object_t on(tag_t object, int type) {
    UF_DRF_object_t record{};
    UF_DRF_init_object_structure(&record);
    record.object_tag = object;
    record.object_assoc_type = type;
    return record;
  }
  tag_t line(double x0, double y0, double x1, double y1) {
    UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  tag_t point(double x, double y) {
    const double at[3] = {x, y, 0};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(at, &t), 0);
    return t;
  }
  tag_t pmi_of(tag_t annotation) {
    tag_t pmi = NULL_TAG;
    EXPECT_EQ(UF_PMI_create_pmi(annotation, &pmi), 0);
    return pmi;
  }
  // A DIMENSION2 slot read from the annotation, with a TAG text or none.
  int slot_of(tag_t annotation, const char* tag_text) {
    if (!block.gco_data) {
      EXPECT_TRUE(reserve_gco_slots(&block, 0, 10));
    }
    const int at = block.num_ents++;
    HEntity_definition& s = block.gco_data[at];
    s.header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    s.entity = create_dimension2(0);
    s.he_id = static_cast<int>(annotation);
    if (tag_text) add_tag_attribute(block.gco_data, at, tag_text);
    return at;
  }
  std::string tag_text(int id) {
    char text[256] = "";
    copy_tag_attribute_text(block.gco_data, id, text, sizeof text);
    return text;
  }
  GCO_block_struct block{nullptr, 0, 0, 5};
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
};

TEST_F(Pmi_tree_names, DimensionsAreNamedByKindAndSequenceNumber) {
  new_part("names", UF_PART_METRIC);
  UF_DRF_object_t a = on(line(0, 0, 100, 0), 1), b = on(line(0, 0, 0, 100), 1);
  a.object_assoc_modifier = b.object_assoc_modifier = 2;
  const UF_DRF_object_t p = on(point(0, 0), 1), q = on(point(100, 30), 1);
  const double h_at[3] = {50, -20, 0}, angle_at[3] = {40, 40, 0}, major_at[3] = {-40, -40, 0};
  tag_t horizontal = NULL_TAG, minor = NULL_TAG, major = NULL_TAG, left_out = NULL_TAG, unnamed = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, h_at, &horizontal), 0);
  ASSERT_EQ(UF_DRF_create_angular_dim(1, &a, &b, &none, angle_at, &minor), 0);
  ASSERT_EQ(UF_DRF_create_angular_dim(2, &a, &b, &none, major_at, &major), 0);
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, h_at, &left_out), 0);
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, h_at, &unnamed), 0);
  for (tag_t t : {horizontal, minor, major, left_out}) pmi_of(t);  // 1 to 4; `unnamed` is no PMI
  const int h = slot_of(horizontal, "D12");
  const int mi = slot_of(minor, nullptr);
  const int ma = slot_of(major, nullptr);
  const int out = slot_of(left_out, "KEEP");
  const int plain = slot_of(unnamed, "PLAIN");
  const tag_t leave_out[1] = {left_out};
  EXPECT_EQ(set_pmi_tree_names(block.gco_data, block.num_ents, leave_out, 1), 0);
  EXPECT_EQ(tag_text(h), "Horizontal Dimension (1) 'D12'") << "the older TAG text kept in quotes";
  EXPECT_EQ(tag_text(mi), "Minor  Angular Dimension (2)") << "two blanks after Minor";
  EXPECT_EQ(tag_text(ma), "Major  Angular Dimension (3)");
  EXPECT_EQ(tag_text(out), "KEEP") << "a tag left out is untouched";
  EXPECT_EQ(tag_text(plain), "PLAIN") << "no PMI shows it";
}

TEST_F(Pmi_tree_names, NotesAndOtherDimensionsTakeTheirKindsNames) {
  new_part("kinds", UF_PART_METRIC);
  const UF_DRF_object_t a = on(point(0, 0), 1), b = on(point(30, 100), 1);
  const double at[3] = {50, -20, 0};
  tag_t vertical = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_vertical_dim(&a, &b, &none, at, &vertical), 0);
  char text[] = "NOTE";
  char* lines[1] = {text};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, at, 0, &note), 0);
  pmi_of(vertical);
  pmi_of(note);
  EXPECT_EQ(pmi_tree_name(vertical, 1), "Vertical Dimension (1)");
  EXPECT_EQ(pmi_tree_name(note, 2), "Note (2)");
  EXPECT_EQ(pmi_tree_name(line(0, 0, 1, 1), 7), "PMI Annotation (7)") << "anything else";
}

TEST_F(Pmi_tree_names, TheReadOfAPartNamesItsPmi) {
  std::string file;
  new_part("read", UF_PART_METRIC, &file);
  const UF_DRF_object_t p = on(point(0, 0), 1), q = on(point(100, 30), 1);
  const double at[3] = {50, -20, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, at, &dim), 0);
  pmi_of(dim);
  save_and_end();
  run_settings.nx_reader.pmi_read = 2;
  ASSERT_GT(get_ug_gco(file.c_str(), &block), 0);
  std::vector<std::string> names;
  for (int i = 0; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_DIMENSION2) names.push_back(tag_text(i));
  EXPECT_EQ(names, std::vector<std::string>{"Horizontal Dimension (1)"});
}

TEST_F(Pmi_tree_names, ABlockWithoutDimensionsIsLeftAsItIs) {
  new_part("empty", UF_PART_METRIC);
  ASSERT_TRUE(reserve_gco_slots(&block, 0, 2));
  EXPECT_EQ(set_pmi_tree_names(block.gco_data, 0, nullptr, 0), 0);
  EXPECT_EQ(block.num_ents, 0);
}

TEST_F(Pmi_tree_names, ATagThatIsNoRegionGivesMinusOne) {
  new_part("regions", UF_PART_METRIC);
  int num_ents = 0;
  EXPECT_EQ(get_pmi_region_data(line(0, 0, 1, 0), &block, &num_ents), -1);
  EXPECT_EQ(num_ents, 0);
}

}  // namespace

// A draft with version 3 and version 4 dimensions read with the model, in
// both number forms.
#include <gtest/gtest.h>

#include <string>

#include "catia4/read/masks.h"
#include "catia4/read/model_read.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_read/dim_v4_samples.h"
#include "tests/support/catia4_drafting_builder.h"
#include "tests/support/catia4_read_fixture.h"

namespace {

using namespace c4test;

int slot_of(const GCO_block_struct& b, int type, int nth = 0) {
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].header && b.gco_data[i].header->entity_type == type && nth-- == 0) return i;
  return -1;
}

class Dim_v4_model : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_read_test::TearDown();
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

TEST_F(Dim_v4_model, a_draft_with_version_3_and_version_4_dimensions) {
  for (Form form : {Form::aix, Form::mvs}) {
    SetUp();
    Model_builder m = drafting_sample(form);
    const int v4 = add_v4_distance(m, 2, 2, 9);
    const std::string path = temp_path(form == Form::aix ? "aix.model" : "mvs.model");
    ASSERT_TRUE(write_file(path, File_builder().add(m).build()));
    run_settings.catia4_reader.model = 1;
    catia4_masks.draft_setting = 2;
    open_progress();
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    EXPECT_EQ(get_cat_gco(block_), 0) << progress_text();
    finish_model_read(path.c_str());
    // The arrow, the note, the three version 3 dimensions, then the version 4 one.
    int found = -1, v3 = 0;
    for (int k = 0; slot_of(block_, GCO_DIMENSION2, k) >= 0; ++k) {
      const HEntity_definition& s = block_.gco_data[slot_of(block_, GCO_DIMENSION2, k)];
      if (s.he_id == m.data_pointer(v4)) found = slot_of(block_, GCO_DIMENSION2, k);
      else ++v3;
    }
    EXPECT_EQ(v3, 5);
    ASSERT_GE(found, 0) << progress_text();
    const HEntity_definition& s = block_.gco_data[found];
    EXPECT_EQ(s.header->realm, 'v');
    EXPECT_EQ(s.header->realm_id, 2);
    EXPECT_EQ(s.header->layer_number, 9);
    const DIMENSION2* d = static_cast<const DIMENSION2*>(s.entity);
    EXPECT_EQ(d->picture_number, 2);
    EXPECT_EQ(d->dim_type, 0);
    EXPECT_EQ(d->sub_type, 5);
    EXPECT_NE(d->appearance, nullptr);
    EXPECT_EQ(d->ngraphics, 3);
    EXPECT_EQ(d->nsymbols, 2);
    EXPECT_NE(s.attributes, nullptr) << "the colour attribute";
    EXPECT_NE(progress_text().find("dimension2"), std::string::npos) << progress_text();
    TearDown();
  }
}

}  // namespace

// The read's block growth: a growth that fails ends the read with an error
// instead of writing past the slots that exist.
#include <gtest/gtest.h>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/model_read.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/test_env.h"

namespace {

// Makes the allocator fail at the moment the read has to enlarge a full entity block, then checks
// that the read reports an error and leaves the block's counts as they were. TearDown switches the
// faults off before finish_model_read, so the cleanup runs with normal allocation even if an
// assertion ends the test early.
class Catia4_growth_test : public Gcv_test {
 protected:
  void TearDown() override {
    gco_alloc_faults_off();
    finish_model_read(nullptr);
    Gcv_test::TearDown();
  }
};

TEST_F(Catia4_growth_test, a_failed_growth_ends_the_read) {
  open_progress();
  reset_entity_masks(Translator_program::catia4_to_gco);
  reset_catia4_masks();
  const std::string path = temp_path("g.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(c4test::wireframe_sample(c4test::Form::aix)).build()));
  run_settings.catia4_reader.model = 1;
  char title[81] = {};
  ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  // The extra element makes data_end itself a valid index.
  std::vector<int> ids(static_cast<size_t>(catia4_reader_state().data_end) + 1, -1);
  // A block of two slots, both taken: the first element asks for growth.
  GCO_block_struct block{nullptr, 2, 2, 1};
  block.gco_data = static_cast<HEntity_definition*>(gco_calloc(2, sizeof(HEntity_definition)));
  for (int i = 0; i < 2; ++i) block.gco_data[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  // Armed only after the setup, so that the gco_calloc above still succeeds and the failure falls
  // inside the read.
  gco_alloc_fail_after(0, 1000000);
  EXPECT_EQ(read_cat_gco(1, ids, block, 10), -1);
  gco_alloc_faults_off();
  // The growth to 6 slots did not happen, so both counts must still describe the old array, which
  // free_gco_block releases below.
  EXPECT_EQ(block.num_ents, 2);
  EXPECT_EQ(block.n_alloc, 2);
  EXPECT_EQ(run_read_error_flag, 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: realloc gco_data failed for 2 to 6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Error: GCO block cannot grow beyond 2 entities - read stopped\n"), std::string::npos) << text;
  free_gco_block(&block);
}

}  // namespace

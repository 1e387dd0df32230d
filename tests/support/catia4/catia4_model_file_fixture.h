#pragma once
// Fixture of the tests that read whole model files through the model read:
// a model written as a file, opened as the model and read into a block.  Up
// to three blocks are kept in blocks_ and freed after the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catia4/decode/drafting/drafts_views.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

class Catia4_model_file_test : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    for (GCO_block_struct& b : blocks_) free_gco_block(&b);
    Catia4_model_read_test::TearDown();
  }
  // Writes the model as the file `name`, opens it and reads it whole into
  // `block`: get_cat_gco's result.
  int read(const c4test::Model_builder& b, const std::string& name, GCO_block_struct& block) {
    const std::string path = temp_path(name);
    EXPECT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    return c4test::read_model_file(path, block);
  }
  // As read, with the drafts read (draft setting 2, drawing numbers afresh)
  // and the folder of `name` made when missing; the file attributes of the
  // DESIGN (name, size, save time) are left out, so that reads of one model
  // in both number forms compare equal.
  int read_drafts(const c4test::Model_builder& b, const std::string& name, GCO_block_struct& block) {
    std::filesystem::create_directories(std::filesystem::path(temp_path(name)).parent_path());
    catia4_masks.draft_setting = 2;
    reset_drawing_numbers();
    const int r = read(b, name, block);
    free_attributes(&block.gco_data[0].attributes);
    return r;
  }
  GCO_block_struct blocks_[3] = {{nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}};
};

#pragma once
// Fixture of the tests that read whole model files through the model read:
// a model written as a file, opened as the model and read into a block.  Up
// to three blocks are kept in blocks_ and freed after the test.
#include <gtest/gtest.h>

#include <string>

#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/gco_block.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4_model_builder.h"
#include "tests/support/catia4_read_fixture.h"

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
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    block = GCO_block_struct{nullptr, 0, 0, 1};
    const int r = get_cat_gco(block);
    finish_model_read(path.c_str());
    return r;
  }
  GCO_block_struct blocks_[3] = {{nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}};
};

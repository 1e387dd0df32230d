#pragma once
// Fixture of the tests that read CATIA V4 solid histories through the read
// leg of the programs, in both number forms, with the CSG class of the
// entity mask on: the block read and its PRIMSOLs of a type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/read/read_leg.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

class Catia4_history_read_test : public Catia4_model_read_test,
                                 public ::testing::WithParamInterface<c4test::Form> {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    entity_masks.classes[MASK_CSG] = 1;
    progress_switches.screen_print = 0;  // the model's title
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_read_test::TearDown();
  }
  // The model through the read leg of the programs.
  void read(const c4test::Model_builder& m) {
    const std::string path = temp_path("history.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(m).build()));
    run_settings.catia4_reader.model = 1;
    run_settings.catia4_reader.mvs = GetParam() == c4test::Form::mvs ? 1 : 0;
    Catia4_input input;
    const int kind = input.test(path);
    std::string opened;
    ASSERT_TRUE(input.open(path, kind, opened)) << progress_text();
    Catia4_read leg;
    ASSERT_EQ(leg.read(opened, kind, block_), 0) << progress_text();
  }
  // The PRIMSOLs of the type.
  std::vector<int> primitives(int type) const {
    std::vector<int> out;
    for (int i = 0; i < block_.num_ents; ++i) {
      const HEntity_definition& s = block_.gco_data[i];
      if (s.header && s.header->entity_type == GCO_PRIMSOL && s.entity &&
          static_cast<const PRIMSOL*>(s.entity)->prim_type == type)
        out.push_back(i);
    }
    return out;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

#pragma once
// The fixture of the NX entity readers' tests: an initialised NX session
// with a new millimetre part, a fresh read state and progress file, and a
// block of slots (slot 0 a DESIGN header) freed at the end.

#include <gtest/gtest.h>

#include <string>

#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "nx/read/services/read_state.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/test_env.h"

class Nx_read_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.info = 1;
    progress_switches.warnings = 1;
    progress_switches.read_ents = 1;
    open_progress();
    reset_nx_read_state();
    reset_entity_masks();
    run_settings = Run_settings{};
    run_status = 0;
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("part.prt").c_str(), UF_PART_METRIC, &part), 0);
    ASSERT_EQ(increase_gco_block(&block, 8), 0);
    block.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'y', 'y', 'n');
    block.gco_data[0].he_id = 10;
    block.num_ents = 1;
  }
  // Closes every part, ends the session and opens the kept part at path in
  // a new one: what a reader of a saved part meets.
  void open_in_fresh_session(const std::string& path) {
    UF_PART_close_all();
    UF_terminate();
    ASSERT_EQ(UF_initialize(), 0);
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status{};
    const int s = UF_PART_open(path.c_str(), &opened, &status);
    UF_PART_free_load_status(&status);
    ASSERT_EQ(s, 0) << nx_last_open_failure();
  }
  void TearDown() override {
    nx_faults_off();
    // Records a reader made without a header are freed by their own type.
    for (int k = 0; k < block.num_ents; ++k) {
      HEntity_definition& slot = block.gco_data[k];
      if (slot.entity && !slot.header)
        slot.header = create_entity_header(601, *static_cast<int*>(slot.entity), 0, 'm', 'y', 'y', 'n');
    }
    free_gco_block(&block);
    UF_PART_close_all();
    UF_terminate();
    reset_nx_read_state();
    run_settings = Run_settings{};
    run_status = 0;
    Gcv_test::TearDown();
  }
  // The next free slot, counted as used.
  int take_slot() {
    if (block.num_ents >= block.n_alloc) {
      EXPECT_EQ(increase_gco_block(&block, 8), 0);
    }
    return block.num_ents++;
  }

  tag_t part = NULL_TAG;
  GCO_block_struct block{};
};

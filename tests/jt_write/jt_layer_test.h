#pragma once
// The fixture of the in-process JT writer tests: a fresh JT layer, the
// geometry state and the run's counts cleared, the run settings restored
// after each test.
#include <gtest/gtest.h>

#include "jt/geometry/jt_brep_writers.h"
#include "jt/structure/jt_units.h"
#include "platform/jt/jtk_entities.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

class Jt_layer_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    jtk_reset();
    ASSERT_EQ(JtkEntityFactory::init(1, 0, nullptr), Jtk_OK);
    reset_jt_geometry();
    jt_error_count = jt_warning_count = 0;
    saved_ = run_settings;
  }
  void TearDown() override {
    run_settings = saved_;
    jtk_reset();
    jt_error_count = jt_warning_count = 0;
    Gcv_test::TearDown();
  }

 private:
  Run_settings saved_;
};

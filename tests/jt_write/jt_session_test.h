#pragma once
// A test of the GCO to JT writer's pieces with a JT layer session open,
// the run settings, the writer's run state and its counts as a new run
// finds them, and the progress file open.
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_tree.h"
#include "platform/jt/jtk_export.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

class Jt_session_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset();
    open_progress();
  }
  void TearDown() override {
    reset();
    Gcv_test::TearDown();
  }
  static void reset() {
    reset_jt_translation();
    jtk_reset();
    JtkEntityFactory::init(1, 0, nullptr);
    run_settings = Run_settings{};
    jt_error_count = jt_warning_count = 0;
  }
};

#pragma once
// The fixture of the constraint fixer's tests: the progress channels
// collected with the debug channel on, and the fixer's debug flag set for
// the test (cleared afterwards).

#include <string>

#include "geometry/solidfix/fix_records.h"
#include "runtime/core/progress.h"
#include "tests/support/test_env.h"

class Fix_debug_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.debug = 1;
    open_progress();
    fix_debug_flag = 1;
  }
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
  // What the channels collected after `before`.
  std::string since(const std::string& before) { return progress_text().substr(before.size()); }
};

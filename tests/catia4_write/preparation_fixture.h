#pragma once

#include "runtime/core/progress.h"
#include "tests/catia4_write/write_fixture.h"

// Shared by the preparation tests of the writer: the writer's reset, the
// info channel on and the progress file open.
class CatiaPreparation : public Catia4_write_test {
 protected:
  void SetUp() override {
    Catia4_write_test::SetUp();
    progress_switches.info = 1;
    progress_switches.write_ents = 1;
    open_progress();
  }
};

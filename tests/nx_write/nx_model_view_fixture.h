#pragma once
// The fixture of the model-view tests: a session with a new part (the
// geometry fixture), the write leg's state and its drafting state reset
// before and after each test.

#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/services/write_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"

class Nx_model_view_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    nx_drafting = Nx_drafting_state{};
  }
  void TearDown() override {
    nx_drafting = Nx_drafting_state{};
    reset_nx_write_state();
    Nx_geometry_test::TearDown();
  }
};

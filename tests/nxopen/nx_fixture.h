#pragma once
// The fixture of the NX Open layer's tests: an initialised session with a
// new millimetre part in a private folder; everything closed and the
// fault table off at the end.

#include <gtest/gtest.h>

#include <string>

#include "platform/nxopen/api/uf_session.h"
#include "tests/support/platform/test_files.h"

class Nx_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(file("part").c_str(), UF_PART_METRIC, &part), 0);
  }
  void TearDown() override {
    nx_faults_off();
    UF_PART_close_all();
    UF_terminate();
  }
  std::string file(const std::string& name) const { return folder.path(name + ".prt"); }

  Temp_folder folder{"nxopen_test"};
  tag_t part = NULL_TAG;
};

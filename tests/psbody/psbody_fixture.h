#pragma once
// The body builders' tests: the run state reset and a fresh standalone
// kernel session for every test, the kernel's fault table off afterwards,
// the progress file open to read back what the builders reported.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/test_env.h"

class Psbody_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
  }
  void TearDown() override {
    kernel_faults_off();
    kernel_session_start(KERNEL_STANDALONE);
    Gcv_test::TearDown();
  }
};

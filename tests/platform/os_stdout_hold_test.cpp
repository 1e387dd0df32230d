// Standard output held off for a while: what is written meanwhile is lost,
// what was written before and after stays in order, and a hold that cannot
// be set up changes nothing.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "platform/os/os_stdout_hold.h"

namespace {

TEST(OsStdoutHold, WhatIsWrittenWhileHeldIsLostAndTheRestKeepsItsOrder) {
  testing::internal::CaptureStdout();
  std::printf("one\n");
  std::cout << "two\n";
  {
    Os_stdout_hold hold;
    EXPECT_TRUE(hold.held());
    std::printf("lost\n");
    std::cout << "lost too\n";
    hold.release();
    EXPECT_FALSE(hold.held());
    std::printf("three\n");
  }
  {
    const Os_stdout_hold not_held(false);
    EXPECT_FALSE(not_held.held());
    std::printf("four\n");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "one\ntwo\nthree\nfour\n");
}

TEST(OsStdoutHold, LeavingTheScopeByAnExceptionGivesStandardOutputBack) {
  testing::internal::CaptureStdout();
  try {
    const Os_stdout_hold hold;
    std::printf("lost\n");
    throw std::runtime_error("thrown");
  } catch (const std::runtime_error&) {
    std::printf("caught\n");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "caught\n");
}

TEST(OsStdoutHold, AHoldThatCannotBeSetUpChangesNothing) {
  testing::internal::CaptureStdout();
  os_fault_set("os_stdout_hold", 1, OS_ERR_FAILED);
  {
    const Os_stdout_hold hold;
    EXPECT_FALSE(hold.held());
    std::printf("kept\n");
  }
  os_faults_off();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "kept\n");
}

}  // namespace

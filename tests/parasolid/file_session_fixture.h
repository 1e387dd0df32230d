#pragma once
// A kernel test whose session runs through the file interface: the memory
// frustrum installed and the modeller started without a journal.

#include <gtest/gtest.h>

#include "platform/parasolid/core/kernel_frustrum.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/memory_frustrum.h"

class KernelFileSessionTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(memory_frustrum::install(), 0);
    const int zero = 0, length = 0, word = 0;
    int version = 0, ifail = -1;
    STAMOD(&zero, &length, "", &zero, &word, &version, &ifail);
    ASSERT_EQ(ifail, 0);
  }
};

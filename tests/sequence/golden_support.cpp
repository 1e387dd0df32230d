// Golden files of the run-sequence tests.
#include "tests/sequence/golden_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/test_env.h"

void expect_golden(const std::string& name, const std::string& text) {
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/sequence/" + name, text);
}

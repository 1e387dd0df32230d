// Golden files of the run-sequence tests.
#include "tests/sequence/golden_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/test_env.h"

void expect_golden(const std::string& name, const std::string& text) {
  const std::string path = std::string(GCV_TEST_DATA_DIR) + "/sequence/" + name;
  if (std::getenv("GCV_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  const std::string golden = read_whole_file(path);
  ASSERT_FALSE(golden.empty()) << "no golden file " << path;
  EXPECT_EQ(text, golden) << "golden file " << path;
}

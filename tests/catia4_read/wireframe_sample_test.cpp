// The shipped sample models are the builder's output: rebuilt and compared
// byte for byte (GCV_WRITE_SAMPLES=1 writes them anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"

namespace {
// A file that cannot be opened gives an empty vector, not an error, so a missing sample shows up
// as a difference in check_sample.
std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// With the variable set to any value, even 0, the sample is written before it is read, so the
// comparison then checks what was just stored. The ASSERT leaves this helper alone, not the
// calling test.
void check_sample(const c4test::Model_builder& model, const char* name) {
  const std::string path = std::string(GCV_TEST_DATA_DIR) + "/catia4/" + name;
  const auto built = c4test::File_builder().add(model).build();
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    ASSERT_TRUE(c4test::write_file(path, built));
  }
  EXPECT_EQ(file_bytes(path), built) << path << " differs from the builder's output";
}
}  // namespace

TEST(Wireframe_sample, shipped_models_are_the_builders_output) {
  check_sample(c4test::wireframe_sample(c4test::Form::aix), "wireframe.model");
  check_sample(c4test::wireframe_sample(c4test::Form::mvs), "wireframe_mvs.model");
}

// catia5_probe read: the entry as the batch programs call it, its progress
// text on standard error and the block's lines on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/platform/test_files.h"

namespace {

TEST(Read_probe, PartDocumentPrintsTheDesignLines) {
  Temp_folder folder("catia5_read_probe");
  const std::string errors = folder.path("stderr.txt");
  const std::string command = std::string(CATIA5_PROBE) + " read '" + GCV_TEST_DATA_DIR + "/caa/cube.CATPart' 2>'" +
                              errors + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  for (int c; (c = std::fgetc(pipe)) != EOF;) out += static_cast<char>(c);
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(out.find("result 0 no_data 0 entities 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("entity 0 13 he_id 10 usage n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("attribute 0 \"VX_ATTR_READ_LEG_CODE\" 34\n"), std::string::npos) << out;
  EXPECT_NE(out.find("attribute 0 \"MPARTNAME\" \"cube.CATPart\"\n"), std::string::npos) << out;
  EXPECT_NE(read_whole_file(errors).find("Info: Document Type       : CATPart\n"), std::string::npos);
}

}  // namespace

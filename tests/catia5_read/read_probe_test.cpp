// catia5_probe read: the entry as the batch programs call it, its progress
// text on standard error and the block's lines on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/platform/test_files.h"

namespace {

// The probe's standard output for a sub-command on the kept cube part;
// its standard error into the file.
std::string probe_on_cube(const std::string& sub_command, const std::string& words, const std::string& errors) {
  const std::string command = std::string(CATIA5_PROBE) + " " + sub_command + " '" + GCV_TEST_DATA_DIR +
                              "/caa/cube.CATPart' " + words + " 2>'" + errors + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "(no probe)";
  std::string out;
  for (int c; (c = std::fgetc(pipe)) != EOF;) out += static_cast<char>(c);
  if (::pclose(pipe) != 0) out += "(probe failed)";
  return out;
}

std::string probe_read(const std::string& words, const std::string& errors) {
  return probe_on_cube("read", words, errors);
}

TEST(Read_probe, PartDocumentPrintsTheDesignLines) {
  Temp_folder folder("catia5_read_probe");
  const std::string errors = folder.path("stderr.txt");
  const std::string out = probe_read("", errors);
  EXPECT_EQ(out.find("(probe failed)"), std::string::npos);
  EXPECT_NE(out.find("result 0 no_data 0 entities 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("entity 0 13 he_id 10 usage n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("attribute 0 \"VX_ATTR_READ_LEG_CODE\" 34\n"), std::string::npos) << out;
  EXPECT_NE(out.find("attribute 0 \"MPARTNAME\" \"cube.CATPart\"\n"), std::string::npos) << out;
  EXPECT_NE(read_whole_file(errors).find("Info: Document Type       : CATPart\n"), std::string::npos);
  // Read options follow the document; a last "check" is the probe's own.
  const std::string with_words = probe_read("no_extension check", errors);
  EXPECT_NE(with_words.find("attribute 0 \"MPARTNAME\" \"cube\"\n"), std::string::npos) << with_words;
}

TEST(Read_probe, GroupsPrintsThePointInItsSetInsideThePart) {
  Temp_folder folder("catia5_groups_probe");
  const std::string errors = folder.path("stderr.txt");
  // The point (0) in the set's group (1), itself in the part's (2); the
  // plane joins the set.
  EXPECT_EQ(probe_on_cube("groups", "Point.1 Plane.1", errors),
            "group 1 members 0 3 tag Geometrical Set.1\ngroup 2 members 1 tag Part1\n")
      << read_whole_file(errors);
  EXPECT_EQ(probe_on_cube("groups", "NoSuchFeature", errors), "(probe failed)");
}

}  // namespace

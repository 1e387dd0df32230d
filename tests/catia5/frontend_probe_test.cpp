// The front-end services through catia5_probe: a companion line run as a
// real child that prints its arguments, the input kind and the
// configuration file's arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/platform/test_files.h"

namespace {

using Words = std::vector<std::string>;

std::string shell_quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The probe's standard output, one entry a line.
Words probe(const Words& words) {
  std::string command = CATIA5_PROBE;
  for (const std::string& w : words) command += " " + shell_quoted(w);
  std::FILE* pipe = ::popen(command.c_str(), "r");
  Words lines;
  if (!pipe) return lines;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  ::pclose(pipe);
  return lines;
}

TEST(Frontend_probe, AwkwardArgumentsReachTheChildWhole) {
  const Words awkward = {"a b",  "say \"hi\"",   "x&y", "trail\\", "two\\\\",  "sp ace\\", "^caret", "(paren)",
                         "tab\tin", "q\"\\\"", "\\\\server\\share", "semi;colon", "dollar$HOME", "*", "'single'"};
  for (const char* leg : {"read", "write"}) {
    Words words = {"companion", leg, "/usr/bin/printf", "%s\\n"};
    words.insert(words.end(), awkward.begin(), awkward.end());
    words.push_back("progress_file");
    words.push_back("p.log");
    words.push_back("z");
    Words expected = awkward;
    expected.push_back("z");
    EXPECT_EQ(probe(words), expected) << leg;
  }
}

TEST(Frontend_probe, CompanionOfAReadLegWithholdsItsOptions) {
  EXPECT_EQ(probe({"companion", "read", "/usr/bin/printf", "%s\\n", "a b", "say \"hi\"", "x&y", "make_face_tol", "0.01",
                   "progress_file", "p.log", "z"}),
            (Words{"a b", "say \"hi\"", "x&y", "z"}));
}

TEST(Frontend_probe, InputKindAndConfigurationArguments) {
  const std::string data = GCV_TEST_DATA_DIR;
  EXPECT_EQ(probe({"check", data + "/caa/product/top.CATProduct"}), Words{"4"});
  EXPECT_EQ(probe({"check", data + "/caa/cube.CATPart"}), Words{"3"});
  EXPECT_EQ(probe({"check", data + "/catia4/wireframe.model"}), Words{"-1"});
  Temp_folder folder("probe_cfile");
  const std::string file = folder.path("vx_cfile.y5");
  std::ofstream(file) << "output_file /a b/c.prt\n# note\nquiet\n";
  EXPECT_EQ(probe({"cfile", folder.path(), "y5"}), (Words{"output_file", "\"/a b/c.prt\"", "quiet"}));
}

}  // namespace

// What cv4inspect says when a command cannot write what it is asked to:
// a file named onto the inspected one, or an export part of a file that has
// none.  Every case runs the program on a copy of the shipped sample in a
// folder of its own; the sample stays as it was and only the files a case
// names appear.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/test_env.h"

namespace {

struct Command_case {
  const char* name;
  std::vector<std::string> commands;  // after the file
  std::string said;                   // on standard output, empty for none
  std::vector<std::string> written;   // the files that appear (none holds nothing)
};

class Inspect_messages_test : public Gcv_test {};

TEST_F(Inspect_messages_test, RefusedFilesAreNamedAndNotWritten) {
  const std::string sample = read_whole_file(std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model");
  ASSERT_FALSE(sample.empty());
  const Command_case cases[] = {
      {"listing file onto the inspected file", {"ofile in.model", "models"},
       "ERROR: in.model is the file being inspected: it is not written\n", {}},
      {"saved copy onto the inspected file by another name", {"save ./in.model"},
       "ERROR: ./in.model is the file being inspected: it is not written\n", {}},
      {"export part of a model file", {"save export part.out"},
       "ERROR: Nothing stands before the model in in.model: no export part to save\n", {}},
      {"a copy of the model is still written", {"save copy.out"}, "", {"copy.out"}},
      {"a listing file is still written", {"ofile list.txt", "models"}, "", {"list.txt"}},
  };
  for (const Command_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(temp_path("")))
      std::filesystem::remove_all(entry.path());
    std::ofstream(temp_path("in.model"), std::ios::binary) << sample;
    std::vector<std::string> argv = {CV4INSPECT_PATH, "in.model"};
    argv.insert(argv.end(), c.commands.begin(), c.commands.end());
    Program_setup setup;
    setup.folder = temp_path("");
    const Program_run r = run_program(argv, setup);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    if (c.said.empty()) {
      EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    EXPECT_EQ(read_whole_file(temp_path("in.model")), sample);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_path("")))
      if (entry.path().filename() != "in.model") names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, c.written);
    for (const std::string& name : c.written) EXPECT_FALSE(read_whole_file(temp_path(name)).empty()) << name;
  }
}

}  // namespace

// What cvfil_gcv says when a run does not go as asked: a mistyped keyword
// or a refused value is named, a failed or empty read says why, and the
// banner and the XML progress file show the run as it is.  Every case runs
// the program in a folder of its own and reads its screen and progress file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_assembly_builder.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/program_messages.h"
#include "tests/support/test_env.h"

namespace {

std::string sample_model() { return std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model"; }

// The sample as in.model, and an assembly top.asm of it as part FOUND.
void model_and_assembly(const std::string& dir) {
  std::filesystem::copy_file(sample_model(), dir + "/in.model");
  Catia4_assembly_builder assembly("TOPA");
  assembly.add_part("FOUND", "FOUND.1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "in.model");
  ASSERT_TRUE(assembly.write(dir + "/top.asm"));
}

class Read_messages_test : public Gcv_test {
 protected:
  Program_run run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {CVFIL_GCV_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    Program_setup setup;
    setup.folder = temp_path("");
    setup.env = {{"TEMP", temp_path("")},        {"VXC_PROG_FILE", std::nullopt},
                 {"VX_CATIA_SEARCH_PATH", std::nullopt}, {"VX_SEARCH_PATH", std::nullopt},
                 {"PDN_PATH", std::nullopt},     {"VX_PROGRESS_XML", std::nullopt}};
    return run_program(argv, setup);
  }
  std::string progress() const {
    const std::string text = read_whole_file(temp_path("p.log"));
    return text.empty() ? read_whole_file(temp_path("p.xml")) : text;
  }
};

TEST_F(Read_messages_test, EachRunSaysWhatHappened) {
  const std::string latin1_name = "caf\xE9.model";
  const std::string system_line = "System Information   : " + running_system_name() + "\n";
  const Message_case cases[] = {
      {"unknown keywords and a refused value are named",
       {"in.model", "out.gco", "progres_file", "my.log", "pdegn", "model", "abc", "progress_file", "p.log"},
       0,
       {"Warning - unknown argument 'progres_file' ignored\n", "Warning - unknown argument 'my.log' ignored\n",
        "Warning - unknown argument 'pdegn' ignored\n", "Warning - value 'abc' of 'model' refused\n"},
       {"Warning - unknown argument 'progres_file' ignored\n", "Warning - unknown argument 'my.log' ignored\n",
        "Warning - unknown argument 'pdegn' ignored\n", "Warning - value 'abc' of 'model' refused\n"}},
      {"known keywords give no warning",
       {"in.model", "out.gco", "model", "1", "ascii", "progress_file", "p.log"},
       0,
       {},
       {},
       {"Warning - unknown", "Warning - value"}},
      {"a model number beyond the file's models",
       {"in.model", "out.gco", "model", "2", "progress_file", "p.log"},
       -1,
       {"  The file holds one model: there is no model 2\n"},
       {"Error: the file holds one model: there is no model 2\n"}},
      {"a mask that selects nothing",
       {"in.model", "out.gco", "mask", "off.mask", "progress_file", "p.log"},
       4,
       {"  The mask file off.mask selected nothing of the model\n"},
       {"Warning - the mask file off.mask selected nothing of the model\n"}},
      {"subassy naming a model",
       {"top.asm", "out.gco", "subassy", "FOUND", "progress_file", "p.log"},
       4,
       {"  SUBASSY FOUND is a model, not a sub-assembly: nothing is read below it"},
       {"Error: SUBASSY FOUND is a model, not a sub-assembly: nothing is read below it\n"}},
      {"a search path separated by colons",
       {"top.asm", "out.gco", "search_path", "/nowhere/a:/nowhere/b", "progress_file", "p.log"},
       -1,
       {"Warning - search path entry /nowhere/a:/nowhere/b is no folder: entries are separated by ';'\n"},
       {"Warning - search path entry /nowhere/a:/nowhere/b is no folder: entries are separated by ';'\n"}},
      {"a non-UTF-8 file name in the XML form",
       {latin1_name, "out.gco", "progress_xml", "progress_file", "p.xml"},
       0,
       {},
       {"caf&#xE9;.model"},
       {"Invalid character code"}},
      {"the banner names the system it runs on",
       {"in.model", "out.gco", "progress_file", "p.log"},
       0,
       {},
       {system_line}},
      {"the usage names the program", {}, 3, {"  Usage - cvfil_gcv CATIA_FILE_NAME gco_file_name \n"}, {}},
  };
  for (const Message_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(temp_path("")))
      std::filesystem::remove_all(entry.path());
    model_and_assembly(temp_path(""));
    std::ofstream(temp_path("off.mask")) << "OFF ALL ENT\n";
    std::filesystem::copy_file(sample_model(), temp_path(latin1_name));
    const Program_run r = run(c.args);
    expect_messages(c, r, progress());
  }
}

}  // namespace

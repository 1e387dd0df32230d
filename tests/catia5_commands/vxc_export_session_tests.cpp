// Two direct exports in one session, as two starts of the command in one
// CATIA V5 process: each reads the document again into its own .gcv (the
// same block) and its own progress file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/dialogs/caa_session_engine.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

// Runs the export command twice in one CAA session on one open document, then compares what the
// two runs left behind. The environment is set before the session begins, and the module is loaded
// and the document opened once. Each run gets its own output and progress names through a short
// panel script, and the files are read after the session has ended.
TEST(ExportSession, TwoDirectExportsInOneProcessEachWriteTheirOwn) {
  Temp_folder temp{"vxc_export_session"};
  ASSERT_FALSE(temp.path().empty());
  const fs::path folder = temp.path(), inst = folder / "inst";
  fs::create_directories(inst / "scripts");
  fs::create_directories(inst / "bin");
  for (const fs::path& script : {inst / "scripts" / "cv5r20_jt.sh", inst / "bin" / "gcv_jt.sh"}) {
    // Both scripts do nothing and succeed, so the .gcv files compared below come from the session
    // itself.
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  const fs::path part = folder / "cube.CATPart";
  fs::copy_file(fs::path(GCV_TEST_DATA_DIR) / "caa/cube.CATPart", part);
  ::setenv("VX_INST", inst.c_str(), 1);
  ::setenv("VX_CATIA5_RUN_DIRECT", "1", 1);
  ::unsetenv("VX_CATIA5_TRANS_OUTDIR");
  ::unsetenv("GCV_CAA_DIALOG_STATE");
  ASSERT_EQ(caa_session_begin(), S_OK);
  std::string message;
  ASSERT_EQ(caa_session_load_module(VXC_EXPORT_MODULE, &message), S_OK) << message;
  CATDocument* document = nullptr;
  ASSERT_EQ(caa_session_open_editor(part.string(), true, &document), S_OK);
  for (const char* name : {"first", "second"}) {
    const std::string output = (folder / name).string() + ".jt";
    std::istringstream script("select Combo104 JT\nset OutputFileName " + output + "\nset ProgressFileName " +
                              (folder / name).string() + ".log\nok\n");
    EXPECT_EQ(caa_session_run("VXCExportCreateCmd", script), caa_session_ended) << name;
  }
  caa_session_end();
  caa_reset();
  ::unsetenv("VX_INST");
  ::unsetenv("VX_CATIA5_RUN_DIRECT");
  const std::string first = read_whole_file((folder / "first.jt.gcv").string());
  // Two empty texts would compare equal, so the first is checked for content beforehand.
  ASSERT_FALSE(first.empty());
  // Compared inside EXPECT_TRUE, which keeps a mismatch from printing both blocks.
  EXPECT_TRUE(first == read_whole_file((folder / "second.jt.gcv").string()));
  // Each progress file holds its own export, whole.
  for (const char* name : {"first", "second"}) {
    const std::string log = read_whole_file((folder / name).string() + ".log");
    EXPECT_NE(log.find((folder / name).string() + ".jt.gcv"), std::string::npos) << name;
    EXPECT_NE(log.find("Every entity read was written"), std::string::npos) << name;
    // The second log is searched for "first.jt", so the plain word "first" may occur in it.
    EXPECT_EQ(log.find(std::string(name) == "first" ? "second" : "first.jt"), std::string::npos) << name;
  }
}

}  // namespace

// cv5_gcv, cv5_re100 and cv5_ze90 run as a user runs them, in a folder of
// their own, with a stand-in GCO to NX program in a test installation
// (VX_INST) that writes down its arguments and leaves a progress file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/catia5_front_ends/cv5_programs.h"

namespace {

using namespace cv5_programs;

TEST_F(Cv5Programs, OutcomesOfBothPrograms) {
  struct Case {
    const char* program;
    Words args;
    int status;
    const char* confirm;  // the confirm line with "confirm 7", null: none asked
    bool child;
  };
  const Case cases[] = {
      {CV5_GCV_PATH, {}, 1, nullptr, false},
      {CV5_RE100_PATH, {}, 1, nullptr, false},
      {CV5_GCV_PATH, {"missing.CATPart", "m.gcv"}, 3, nullptr, false},
      {CV5_RE100_PATH, {"missing.CATPart", "m.prt"}, 3, nullptr, false},
      // A file the CATIA file check refuses wrote nothing: a failure.
      {CV5_GCV_PATH, {"plain.CATPart", "p.gcv", "confirm", "7"}, 5, "15,p.gcv\n", false},
      {CV5_RE100_PATH, {"plain.CATPart", "p.prt", "confirm", "7"}, 5, "15,p.prt\n", false},
      // The document cannot be opened: read error 2.
      {CV5_GCV_PATH, {"broken.CATPart", "b.gcv"}, 7, nullptr, false},
      {CV5_RE100_PATH, {"broken.CATPart", "b.prt", "confirm", "7"}, 7, "14,b.prt\n", false},
      // This front end reads no CATIA V4 session: nothing to write.
      {CV5_RE100_PATH, {"model.session", "s.prt"}, 5, nullptr, false},
      // A part without entities: "No entities read", no .gcv file: a
      // failure, with a confirm file waiting for it or without.
      {CV5_GCV_PATH, {"empty.CATPart", "e.gcv"}, 5, nullptr, false},
      {CV5_GCV_PATH, {"empty.CATPart", "e.gcv", "confirm", "7"}, 5, "15,e.gcv\n", false},
      {CV5_RE100_PATH, {"empty.CATPart", "e.prt"}, 0, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + (c.args.empty() ? "" : c.args[0]));
    forget_child();
    fs::remove(path("temp/vx_confirm7"));
    const Result r = run(c.program, c.args);
    EXPECT_EQ(r.status, c.status) << r.screen;
    EXPECT_EQ(child_args() != Words{"<no child>"}, c.child);
    if (c.confirm) {
      EXPECT_EQ(confirm_lines(7), c.confirm);
    }
  }
  // The .gcv of "No entities read" is not written.
  EXPECT_FALSE(fs::exists(work("e.gcv")));
  EXPECT_NE(read_whole_file(work("e.progya.log")).find("No data written to GCO  file"), std::string::npos);
}

// A confirm file left by an earlier run goes at the start; the number 0
// asks for none; VX_CATIA5_OLD_CONFIRM_FILE leaves the output name out.
TEST_F(Cv5Programs, ConfirmFile) {
  write("vx_confirm3", "9,old\n", "temp/");
  EXPECT_EQ(run(CV5_GCV_PATH, {"empty.CATPart", "e.gcv", "confirm", "3"}).status, 5);
  EXPECT_EQ(confirm_lines(3), "15,e.gcv\n");
  EXPECT_EQ(run(CV5_RE100_PATH, {"plain.CATPart", "p.prt", "confirm", "3"}, {"VX_CATIA5_OLD_CONFIRM_FILE=1"}).status,
            5);
  EXPECT_EQ(confirm_lines(3), "15\n");
  EXPECT_EQ(run(CV5_GCV_PATH, {"plain.CATPart", "p.gcv", "confirm", "0"}).status, 5);
  EXPECT_FALSE(fs::exists(path("temp/vx_confirm0")));
}

TEST_F(Cv5Programs, ChildCommandLineAndItsTable) {
  fs::create_directories(work("my dir"));
  const Result r = run(CV5_RE100_PATH, {"empty.CATPart", "my dir/my part", "confirm", "3", "noshow", "as_out_dir",
                                        "o d", "binary"});
  EXPECT_EQ(r.status, 0) << r.screen;
  // The hand-over files are unique temporaries beside their fixed names
  // ("<output>.gco" with blanks made underscores, the progress file's name
  // with ".a5"), so that nothing under those names is replaced.
  Words args = child_args();
  ASSERT_EQ(args.size(), 11u);
  EXPECT_TRUE(args[0].starts_with("my dir/.my_part.") && args[0].ends_with(".gco")) << args[0];
  EXPECT_TRUE(args[4].starts_with("my dir/.my part.progy5.log.") && args[4].ends_with(".a5")) << args[4];
  args[0] = args[4] = "";
  const Words expected = {"", "my dir/my part", "quiet", "progress_file", "", "confirm", "3", "as_out_dir", "o d",
                          "binary", "viewer"};
  EXPECT_EQ(args, expected);
  // The hand-over files are gone; the child's table is in the progress file,
  // without what stood before it.
  EXPECT_FALSE(fs::exists(work("my dir/my_part.gco")));
  EXPECT_FALSE(fs::exists(work("my dir/my part.progy5.log.a5")));
  for (const auto& entry : fs::directory_iterator(work("my dir")))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  const std::string log = read_whole_file(work("my dir/my part.progy5.log"));
  EXPECT_NE(log.find("  Brep solid         1           1\n"), std::string::npos);
  EXPECT_NE(log.find("  child closing line\n"), std::string::npos);
  EXPECT_EQ(log.find("child banner line"), std::string::npos);

  // The child's failure is the run's.
  const Result failed = run(CV5_RE100_PATH, {"empty.CATPart", "f.prt"}, {"GCV_ARGV_EXIT=4"});
  EXPECT_EQ(failed.status, 1);
}

// With bit 32 of the read option "debug" the child's command line is shown
// and the .gco file stays; the child's progress file still goes.
TEST_F(Cv5Programs, DebugKeepsTheGcoFile) {
  const Result r = run(CV5_RE100_PATH, {"empty.CATPart", "d.prt", "debug", "32"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("Command: "), std::string::npos);
  EXPECT_TRUE(fs::exists(work("d.prt.gco")));
  EXPECT_FALSE(fs::exists(work("d.progy5.log.a5")));
}

// A 3D PDF keyword makes the 3D PDF program run on the same .gco file,
// after the NX child.
TEST_F(Cv5Programs, ThreeDPdfFromTheSameGcoFile) {
  const Result r = run(CV5_RE100_PATH, {"empty.CATPart", "p.prt", "3dpdf_file"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const Words args = child_args();
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[0], "GCV_3DPDF");
  // The .gco file's temporary beside its fixed name, gone after the run.
  EXPECT_EQ(fs::path(args[1]).parent_path(), fs::canonical(work(".")));
  const std::string name = fs::path(args[1]).filename().string();
  EXPECT_TRUE(name.starts_with(".p.prt.") && name.ends_with(".gco")) << args[1];
  EXPECT_FALSE(fs::exists(args[1]));
  EXPECT_FALSE(fs::exists(work("p.prt.gco")));
}

TEST_F(Cv5Programs, XmlProgressCopiesOnlyTheTableRows) {
  const Result r = run(CV5_ZE90_PATH, {"empty.CATPart", "x.prt", "progress_file", "x.log", "progress_xml"});
  EXPECT_EQ(r.status, 0) << r.screen;
  // The child's progress file: a temporary beside "x.xml.a5".
  const std::string child_progress = child_args().at(4);
  EXPECT_TRUE(child_progress.starts_with(".x.xml.") && child_progress.ends_with(".a5")) << child_progress;
  // The front end lists the entities itself: of the child's file only what
  // follows its table.
  const std::string log = read_whole_file(work("x.xml"));
  EXPECT_NE(log.find("  child closing line"), std::string::npos);
  EXPECT_EQ(log.find("  Brep solid         1           1"), std::string::npos);
  EXPECT_FALSE(fs::exists(work("x.log")));
  const Result bak = run(CV5_ZE90_PATH, {"empty.CATPart", "x.prt", "progress_file", "x.log.bak", "progress_xml"});
  EXPECT_EQ(bak.status, 0);
  EXPECT_TRUE(fs::exists(work("x.log.bak.xml")));
}

TEST_F(Cv5Programs, ProgressFileNamedAfterTheOutput) {
  struct Case {
    const char* output;
    const char* ext;  // VXC_PROG_EXT
    const char* progress;
  };
  const Case cases[] = {{"part.prt", nullptr, "part.progy5.log"}, {"part", nullptr, "part.progy5.log"},
                        {"part.prt", "log", "part.log"},          {"part", ".txt", "part.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output) + " " + (c.ext ? c.ext : "-"));
    fs::remove(work(c.progress));
    Words env;
    if (c.ext) env.push_back(std::string("VXC_PROG_EXT=") + c.ext);
    EXPECT_EQ(run(CV5_RE100_PATH, {"empty.CATPart", c.output}, env).status, 0);
    EXPECT_TRUE(fs::exists(work(c.progress)));
  }
}

TEST_F(Cv5Programs, AssemblyScriptBesideTheOutput) {
  const Result r = run(CV5_RE100_PATH, {"empty.CATPart", "top.prt", "assy_script", "as_command", "run_part"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const Words args = child_args();
  EXPECT_NE(std::find(args.begin(), args.end(), "delete_parts"), args.end());
  const std::string script = read_whole_file(work("top.prt.sh"));
  EXPECT_EQ(script.rfind("#!/bin/sh\necho ====", 0), 0u) << script;
  EXPECT_NE(script.find("echo =======    Open the toplevel 'top.prt' in Unigraphics\n"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(work("top.prt.sh").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  EXPECT_NE(r.screen.find("Run the assy script top.prt.sh"), std::string::npos);
}

TEST_F(Cv5Programs, RunListSummaryAndExitCode) {
  write("list.txt", "plain.CATPart b.gcv\n\nempty.CATPart a.gcv\n");
  const Result r = run(CV5_GCV_PATH, {"run_list", "list.txt"});
  // The last run succeeded, an earlier one failed: the run list failed.
  EXPECT_EQ(r.status, 5) << r.screen;
  const std::string summary =
      "0,plain.CATPart\n"
      "1,Error: Failed to read this line\n"
      "2,empty.CATPart,a.gcv,b.progya.log\n";
  EXPECT_EQ(read_whole_file(work("list.txt.out")), summary);
  // The program's own arguments join every line, but make no run of an
  // empty one; each run with an output name has its confirm line.
  const Result confirmed = run(CV5_GCV_PATH, {"run_list", "list.txt", "confirm", "7"});
  EXPECT_EQ(confirmed.status, 5) << confirmed.screen;
  EXPECT_EQ(read_whole_file(work("list.txt.out")), summary);
  EXPECT_EQ(confirm_lines(7), "15,b.gcv\n15,a.gcv\n");

  struct Case {
    Words args;
    const char* message;
  };
  const Case failures[] = {{{"run_list"}, " Error: No run list file specified\n"},
                           {{"run_list", "none.txt"}, " Error: Failed to process run list file none.txt\n"},
                           {{"RUN_LIST", "list.txt"}, "Error: Input File RUN_LIST doesn't exists or isn't readable"}};
  for (const Case& c : failures) {
    const Result f = run(CV5_GCV_PATH, c.args);
    EXPECT_EQ(f.status, 3) << c.args[0];
    EXPECT_NE(f.screen.find(c.message), std::string::npos) << f.screen;
  }
}

TEST_F(Cv5Programs, ProgramNameWithoutAReleaseRow) {
  const std::string copy = path("cv5_copy");
  fs::create_symlink(CV5_RE100_PATH, copy);
  const Result r = run(copy, {"empty.CATPart", "c.prt"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.screen, "");
}

// The CATIA V5 programs load the two libraries from lib/ beside their bin/ folder,
// and start without them no more.
TEST_F(Cv5Programs, ProgramsNeedTheirLibraries) {
  for (const char* program : {CV5_GCV_PATH, CV5_RE100_PATH, GCV_CV5_PATH, RE100_CV5_PATH}) {
    SCOPED_TRACE(program);
    const std::string listing = dir_.path("dynamic.txt");
    ASSERT_EQ(std::system(("readelf -d '" + std::string(program) + "' > '" + listing + "'").c_str()), 0);
    const std::string dynamic = read_whole_file(listing);
    EXPECT_NE(dynamic.find("Shared library: [libcv5kolvane.so]"), std::string::npos);
    EXPECT_NE(dynamic.find("Shared library: [libcv5addin0.so]"), std::string::npos);
    // lib/ first (the test build adds the folders of the suite's own shared
    // libraries after it).
    EXPECT_NE(dynamic.find("Library runpath: [$ORIGIN/../lib"), std::string::npos);

    fs::create_directories(path("alone/bin"));
    const std::string alone = path("alone/bin/program");
    fs::remove(alone);
    fs::copy_file(program, alone);
    const Result r = run(alone, {"empty.CATPart", "alone.gcv"});
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.screen.find("libcv5"), std::string::npos) << r.screen;
  }
}

// Each shared object exports its entries and needs nothing it does not
// name.
TEST_F(Cv5Programs, SharedObjectsExportTheirEntries) {
  struct Case {
    const char* library;
    std::vector<const char*> entries;
    std::vector<const char*> needed;
  };
  const Case cases[] = {
      {"libcv5kolvane.so",
       {"VXC_get_CATIA5_gco_block", "VXC_get_CATIA5_file_names", "VXC_mask_procy", "VXC_check_catia_file",
        "VXC_get_CATIA5_gco_command", "VXC_process_config_file", "command_options", "VXC_split_to_3dpdf_process",
        "VXC_put_CATIA5_gco_block", "VXC_get_CATIA5_part_name", "VXC_RD_electrical_CATIA5",
        "VXC_RD_electrical_attributes_CATIA5", "VXC_RD_electrical_expose_geometry_CATIA5",
        "VXC_RD_electrical_network_CATIA5", "RD_Reservation_Shape_CATIA5"},
       {"libcv5addin0.so", "libcv5addin1.so", "libcv5addin3.so"}},
      {"libcv5addin0.so",
       {"VXC_create_subprocess", "VXC_set_gco_progress_globals", "VXC_get_text_attribute", "VXC_read_process_files"},
       {}},
      {"libcv5addin1.so", {"hmd_open_files", "hmd_write_topology", "hmd_close_files"}, {"libcv5addin0.so"}},
      {"libcv5addin3.so", {"create_reservation_pipes", "create_reservation_sweeps", "withdraw_gco_entity"},
       {"libcv5addin0.so"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    const std::string lib = std::string(CV5_LIB_DIR) + "/" + c.library;
    const std::string symbols = dir_.path("symbols.txt"), dynamic = dir_.path("dynamic.txt");
    ASSERT_EQ(std::system(("nm -DC --defined-only '" + lib + "' > '" + symbols + "'").c_str()), 0);
    ASSERT_EQ(std::system(("readelf -d '" + lib + "' > '" + dynamic + "'").c_str()), 0);
    const std::string exported = read_whole_file(symbols), needed = read_whole_file(dynamic);
    for (const char* entry : c.entries)
      EXPECT_NE(exported.find(std::string(" ") + entry + "("), std::string::npos) << entry;
    for (const char* n : c.needed) EXPECT_NE(needed.find(std::string("[") + n + "]"), std::string::npos) << n;
  }
}

}  // namespace

// Solids through the GCO to Parasolid program: the child started with its
// argument vector, its progress file copied back, its transmit files
// imported and deleted.  A stand-in child (fake_gcoxt) does what a plan
// file says: it records its arguments, writes a progress file, a transmit
// file or split files of kernel bodies, and ends with a chosen exit code.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "nx/writer/leg/dispatch.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/structure/sub_parts.h"
#include "nx/writer/services/valprops.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_digest.h"
#include "platform/parasolid/core/kernel_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/gcoxt_child.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/feature_samples.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/scoped_env.h"

namespace {

// A file that cannot be opened gives an empty list, so the callers' checks on the number of lines
// also catch a child that recorded nothing. A last line without its line end still counts.
std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The two standing entries of a directory are left out, so an empty result means that no temporary
// was left behind. The order is that of the directory, not sorted.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Progress text of a child that converted one solid. Its two "gco id" lines are the ones the copy
// counts and leaves out, the "created" line tells that a transmit file exists, and the last row
// reads 1 processed, 1 successful, 0 failed.
const char* const SUMMARY_OK =
    "INFO : gco id 1 read\n"
    "INFO : gco id 2 read\n"
    "ParaSolids file created\n"
    "\n"
    "|------------------------------------------------|\n"
    "|     Solid Processing Summary                   |\n"
    "|------------------------------------------------|\n"
    "| B solids    | Successful       | Failed        |\n"
    "|------------------------------------------------|\n"
    "|      1      |      1           |      0        |\n"
    "|------------------------------------------------|\n";

class Solid_ps_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    clear_solid_results();
    // The tests search the progress text for INFO and ERROR lines, which must therefore be
    // switched on.
    progress_switches.info = progress_switches.errors = progress_switches.warnings = progress_switches.write_ents = 1;
    bin = temp_path("bin");
    temp = temp_path("tmp");
    ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(FAKE_GCOXT_PATH, (bin + "/gcoxt27").c_str()), 0);
    env.set("VXC_LOAD_LIB", bin);
    env.set("VXC_TEMP_DIR", temp);
    // The child's own progress file takes its name from this one with "a6" added: child.log gives
    // child.loga6, the name that several tests use.
    env.set("VXC_PROG_FILE", temp_path("child.log"));
    env.set("FAKE_GCOXT_PLAN", temp_path("plan"));
    for (const char* v : {"VXC_GE_PROC", "VXC_NO_DEL_PS_FILES", "VXC_RETAIN_GCO", "DEBUG_FIX_SOLID", "P_SCHEMA"})
      env.unset(v);
    // The order is relied on by index: transmit[0] and digests[0] belong to the cube, 1 to the
    // cylinder, 2 to the torus.
    const char* samples[] = {"cube", "cylinder", "torus"};
    for (const char* name : samples) {
      const int kernel = nx_make_sample_body(name);
      ASSERT_GT(kernel, 0);
      const std::string path = temp_path(std::string(name) + ".xmt_txt");
      ASSERT_EQ(nx_write_transmit_file(kernel, path), 0);
      transmit.push_back(path);
      std::string text;
      // The digest is taken of the kernel's transmit text, to match what the import computes from
      // the file it reads; a receipt with this digest is accepted only if the two agree.
      ASSERT_EQ(kernel_transmit_text(kernel, &text), 0);
      digests.push_back(kernel_sha256_hex(text));
    }
    // Opens the span in which primitive solids share one .gco file; finish_solid_part in TearDown
    // closes it and deletes that file.
    start_solid_part();
  }
  void TearDown() override {
    // Comes before the base TearDown, while the part and the test's folders are still in place.
    finish_solid_part();
    clear_solid_results();
    Nx_geometry_test::TearDown();
  }

  // Writes the plan: the progress text, the transmit files (split ones
  // when more than one) and the exit code; the arguments recorded.
  void plan(const std::string& progress, const std::vector<std::string>& files, int code, bool split = false) {
    // The plan holds one instruction a line, so the progress text, which has many lines, goes to a
    // file that the plan names. Both streams are closed when plan returns, and a test may append
    // further instructions afterwards.
    std::ofstream(temp_path("progress.src")) << progress;
    std::ofstream p(temp_path("plan"));
    p << "args " << temp_path("args") << "\n";
    p << "progress " << temp_path("progress.src") << "\n";
    // With split set, a single file is also given as a split one. The order of the files is the
    // order of their numbers, so the first becomes -01.
    for (const std::string& f : files) p << (split ? "split " : "transmit ") << f << "\n";
    p << "exit " << code << "\n";
  }

  std::vector<std::string> recorded_args() { return lines_of(temp_path("args")); }

  int bodies_in_part() {
    int n = 0;
    tag_t object = NULL_TAG;
    // The cycle over the solid type also yields faces and edges; the subtype keeps the bodies. It
    // starts from NULL_TAG and ends when NULL_TAG comes back.
    while (UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object) == 0 && object != NULL_TAG) {
      int type = 0, subtype = -1;
      UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
      if (subtype == UF_solid_body_subtype) ++n;
    }
    return n;
  }

  // A block of a DESIGN and the cube B-rep; the solid's id.
  int cube_block(Test_block& b) {
    b.add(GCO_DESIGN, nullptr);
    return add_cube_brep(b).solid;
  }

  Scoped_env env;
  std::string bin, temp;
  std::vector<std::string> transmit;
  std::vector<std::string> digests;  // of the transmit files' texts
};

TEST_F(Solid_ps_test, TheArgumentTailFollowsTheSettings) {
  struct Case {
    const char* what;
    void (*set)();
    // -1 leaves the range out; an id puts "from 7 to 7" between brep_prep and psver, so that the
    // child converts that one solid.
    int from_to;
    std::vector<std::string> tail;
  };
  // The whole tail is compared, order included, so a new argument or a moved one changes the
  // expected list of every case. Tolerances are printed with six decimals: 0.25 becomes
  // "0.250000".
  const std::vector<std::string> defaults = {"nocheck",  "pstolmodel", "3",    "brep_prep",    "psver",   "270",
                                             "pssew",    "fix_degen",  "face_edge_tol", "0.000006", "no_fix_pdegen"};
  // sew_increm has three outcomes here: untouched it adds nothing, 0 adds no_sew_increm, and 5
  // adds the word followed by its value.
  const Case cases[] = {
      {"defaults", [] {}, -1, defaults},
      {"sew_increm 1", [] { run_settings.parasolid.sew_increm = 0; }, -1,
       {"nocheck", "pstolmodel", "3", "brep_prep", "no_sew_increm", "psver", "270", "pssew", "fix_degen",
        "face_edge_tol", "0.000006", "no_fix_pdegen"}},
      {"sew_increm 5", [] { run_settings.parasolid.sew_increm = 5; }, -1,
       {"nocheck", "pstolmodel", "3", "brep_prep", "sew_increm", "5", "psver", "270", "pssew", "fix_degen",
        "face_edge_tol", "0.000006", "no_fix_pdegen"}},
      {"pssew with a tolerance", [] { run_settings.parasolid.pssew_tol = 0.25; }, -1,
       {"nocheck", "pstolmodel", "3", "brep_prep", "psver", "270", "pssew", "0.250000", "fix_degen", "face_edge_tol",
        "0.000006", "no_fix_pdegen"}},
      {"a primitive solid", [] {}, 7, {"nocheck", "pstolmodel", "3", "brep_prep", "from", "7", "to", "7", "psver",
                                       "270", "pssew", "fix_degen", "face_edge_tol", "0.000006", "no_fix_pdegen"}},
      {"nosew, check, mprops, xml", [] {
         // nosew takes the place of pssew, and nocheck 0 turns the first word into check. mprops
         // acts as a switch in the tail: its value 11295 does not appear, only the word. The XML
         // switch adds progress_xml before the last argument.
         run_settings.parasolid.nosew = 1;
         run_settings.parasolid.nocheck = 0;
         run_settings.mprops = 11295;
         progress_switches.xml = 1;
       }, -1,
       {"check", "pstolmodel", "3", "brep_prep", "psver", "270", "nosew", "mprops", "fix_degen", "face_edge_tol",
        "0.000006", "progress_xml", "no_fix_pdegen"}},
      {"heal with a value, no tolerant modelling", [] {
         // Healing puts its word and value ahead of the tolerant modelling argument. With that
         // modelling off the "3" goes too, and a negative face_edge_tol gives no_face_edge_tol
         // without a number.
         run_settings.parasolid.heal = 1;
         run_settings.parasolid.heal_tol = 0.5;
         run_settings.parasolid.pstolmodel = 0;
         run_settings.parasolid.face_edge_tol = -1;
       }, -1,
       {"nocheck", "heal", "0.500000", "nopstolmodel", "brep_prep", "psver", "270", "pssew", "fix_degen",
        "no_face_edge_tol", "no_fix_pdegen"}},
  };
  for (const Case& c : cases) {
    // The cases write to global settings, so each one starts from fresh defaults. The XML switch
    // is not part of Run_settings and is put back by itself.
    run_settings = Run_settings{};
    progress_switches.xml = 0;
    c.set();
    EXPECT_EQ(gcoxt_argument_tail(c.from_to), c.tail) << c.what;
  }
  progress_switches.xml = 0;
}

TEST_F(Solid_ps_test, TheChildsProgressFileFollowsTheRunsOwn) {
  struct Case {
    // A name from VXC_PROG_FILE gets "a6" added, except /dev/null, which stays as it is. With the
    // variable unset, the run's own file name loses its last two characters instead: r.log gives
    // r.la6. If the path is fixed as well, the name is empty.
    const char* prog_file;
    int fixed;
    std::string name;
  } cases[] = {{"/x/run.log", 0, "/x/run.loga6"},
               {"/dev/null", 0, "/dev/null"},
               {nullptr, 0, std::string(progress_file_path).substr(0, std::strlen(progress_file_path) - 2) + "a6"},
               {nullptr, 1, ""}};
  for (const Case& c : cases) {
    // A null value here means that the variable is unset for the case.
    env.assign("VXC_PROG_FILE", c.prog_file);
    progress_path_fixed = c.fixed;
    EXPECT_EQ(gcoxt_progress_name(), c.name) << (c.prog_file ? c.prog_file : "unset") << c.fixed;
  }
  progress_path_fixed = 0;
  // The run's own path must still end in .log after the calls: the child's name is derived from a
  // copy, and the original is left alone.
  EXPECT_EQ(std::string(progress_file_path).substr(std::strlen(progress_file_path) - 4), ".log");
}

TEST_F(Solid_ps_test, ABrepSolidIsImportedAndItsFilesGo) {
  Test_block b;
  const int solid = cube_block(b);
  // One cube comes back with exit code 0, which is the plain path: the .gco file is written, the
  // child run, its progress copied, the body imported and the temporaries deleted.
  plan(SUMMARY_OK, {transmit[0]}, 0);
  tag_t first = NULL_TAG;
  ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  EXPECT_NE(first, NULL_TAG);
  EXPECT_EQ(bodies_in_part(), 1);
  EXPECT_EQ(run_error_flag, 0);
  const std::vector<std::string> args = recorded_args();
  ASSERT_GE(args.size(), 6u);
  EXPECT_EQ(args[2], "progress_file");
  EXPECT_EQ(args[3], temp_path("child.loga6"));
  // The added 6 is the length of "/vxcug", so the comparison covers the temp folder and the fixed
  // start of the name, and leaves out the part that varies.
  EXPECT_EQ(args[0].substr(0, temp.size() + 6), temp + "/vxcug");
  EXPECT_EQ(args[0].substr(args[0].size() - 4), ".gco");
  // The child gets its input with the extension and its output as a bare base, to which it adds
  // its own endings.
  EXPECT_EQ(args[1] + ".gco", args[0]);
  // The child lower-cases the last part of its output name: the base is
  // lower case there already.
  for (std::size_t i = temp.size(); i < args[1].size(); ++i) EXPECT_FALSE(std::isupper(args[1][i])) << args[1];
  EXPECT_EQ(args.back(), "gco_exists 1");
  // Every argument is one as it is: no quotes around the names.
  for (const std::string& a : args) {
    EXPECT_EQ(a.find('"'), std::string::npos) << a;
  }
  EXPECT_TRUE(folder_entries(temp).empty());
  ASSERT_FALSE(solid_results.breps.empty());
  EXPECT_EQ(solid_results.breps.front().success, 1);
  EXPECT_EQ(solid_results.breps.front().gco_id, solid);
  const std::string text = progress_text();
  // The two "gco id" lines of SUMMARY_OK are replaced by this one count, and the next check makes
  // sure that neither was copied as well.
  EXPECT_NE(text.find("INFO : ........... 2 GCO Read messages have been suppressed \n"), std::string::npos);
  EXPECT_EQ(text.find("gco id 1 read"), std::string::npos);
  EXPECT_NE(text.find("INFO : Body 1 : Tag "), std::string::npos);
  EXPECT_NE(text.find(" : Type SOLID BODY : Ident ENT"), std::string::npos);
}

// The command that starts the child is logged on one line in the text
// forms, a control character of a name shown as '?' as in any message; in
// the XML form each argument is an element of its own.
TEST_F(Solid_ps_test, TheChildsCommandIsLoggedAsItIsStarted) {
  // The tab is in the folder name, so it reaches the .gco name and the output base. A line feed
  // would not do, as the arguments are recorded one a line.
  const std::string odd = temp_path("t\tmp");
  ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
  env.set("VXC_TEMP_DIR", odd);
  Test_block b;
  const int solid = cube_block(b);
  plan(SUMMARY_OK, {transmit[0]}, 0);
  tag_t first = NULL_TAG;
  ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  const std::vector<std::string> args = recorded_args();
  ASSERT_GE(args.size(), 6u);
  std::string line = "INFO : Invoking GCO->PS converter with the command : " + bin + "/gcoxt27";
  for (std::size_t k = 0; k + 1 < args.size(); ++k) line += " " + args[k];
  line += "\n";
  // The child received the real tab, as its recorded arguments show; only the logged copy has '?'
  // in its place, so the expected line is changed and not the arguments.
  for (char& c : line)
    if (c == '\t') c = '?';
  const std::string text = progress_text();
  EXPECT_NE(text.find(line), std::string::npos) << text;

  progress_switches.xml = 1;
  // The progress text keeps growing during a test, so the XML of the second write is cut out by
  // its starting offset.
  const std::size_t before = progress_text().size();
  plan(SUMMARY_OK, {transmit[0]}, 0);
  first = NULL_TAG;
  const int written = write_solid_ps_ug(b.slots(), b.count(), solid, first);
  // Switched off before the assertion, because a failing ASSERT leaves the test at once and would
  // carry XML output into the following tests.
  progress_switches.xml = 0;
  ASSERT_EQ(written, 0) << progress_text();
  const std::string xml = progress_text().substr(before);
  EXPECT_NE(xml.find("<vx_blank>  " + bin + "/gcoxt27 </vx_blank>\n<vx_blank>  "), std::string::npos) << xml;
  EXPECT_NE(xml.find("<vx_blank>  no_fix_pdegen </vx_blank>\n"), std::string::npos) << xml;
}

// The child's .gco file is a temporary in the binary form, written whole
// without a sync (a sync that would fail leaves it alone), and the child
// is told that its transmit file is one too; the run's own environment
// does not keep that.
TEST_F(Solid_ps_test, TheTemporariesAreBinaryAndUnsynced) {
  Test_block b;
  const int solid = cube_block(b);
  plan(SUMMARY_OK, {transmit[0]}, 0);
  std::ofstream(temp_path("plan"), std::ios::app) << "told " << temp_path("told") << "\n";
  // If the write did sync its .gco file, the sync would now fail and so would the write; a result
  // of 0 therefore shows that no sync was made.
  os_fault_set("os_output_sync", 1, OS_ERR_FAILED);
  tag_t first = NULL_TAG;
  EXPECT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  os_faults_off();
  EXPECT_EQ(bodies_in_part(), 1);
  const std::vector<std::string> told = lines_of(temp_path("told"));
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0], "1");
  EXPECT_EQ(told[1], "vxc gco ");
  // The write's name for the receipt of the child's check.
  EXPECT_EQ(told[2].size(), 32u);
  EXPECT_EQ(told[2].find_first_not_of("0123456789abcdef"), std::string::npos) << told[2];
  // The two variables were meant for the child alone. If they stayed in this process, a program
  // started later would take its own output for a temporary.
  EXPECT_EQ(os_getenv("VXC_PS_SCRATCH_OUTPUT"), nullptr);
  EXPECT_EQ(os_getenv("VXC_PS_CHECK_RECEIPT"), nullptr);
  EXPECT_TRUE(folder_entries(temp).empty());
}

// The body of a transmit file is checked (before its heal) unless the
// child's receipt beside the file is one of this write, in the user's own
// regular file, with the digest of the very text read; the receipt goes
// with the file.
TEST_F(Solid_ps_test, OnlyTheChildsReceiptOfThisWriteForTheTextReadSparesTheCheck) {
  // The cases depend on these defaults: healing on is what produces the heal line looked for at
  // the end of each case.
  ASSERT_EQ(run_settings.parasolid.nocheck, 1);
  ASSERT_EQ(run_settings.nx_writer.heal_ug, 1);
  // The run name is made anew by each write and is not known here, so the text holds @RUN@, which
  // has to be filled in while the child runs.
  const std::string line = "gcv kernel check receipt 1\nrun @RUN@\nsha256 ";
  const std::string sound = "\nfinding sound\n";
  // One digit is exchanged for another hexadecimal digit, so the digest keeps its length and form
  // and can be refused only for its value.
  std::string other = digests[0];
  other[0] = other[0] == 'a' ? 'b' : 'a';
  struct Case {
    const char* name;
    std::string receipt;  // empty: none
    // True when the import has to check the body itself. Only the first receipt has the right run,
    // the right digest and the right finding together; the others differ from it in one point or
    // are absent.
    bool checked;
  } cases[] = {
      {"the write's receipt", line + digests[0] + sound, false},
      {"no receipt", "", true},
      {"another write's", "gcv kernel check receipt 1\nrun 0123456789abcdef0123456789abcdef\nsha256 " + digests[0] + sound,
       true},
      {"another text's digest", line + other + sound, true},
      {"another text's receipt", line + digests[1] + sound, true},
      {"another finding", line + digests[0] + "\nfinding 13801\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int solid = cube_block(b);
    plan(SUMMARY_OK, {transmit[0]}, 0);
    if (!c.receipt.empty()) {
      std::ofstream(temp_path("receipt")) << c.receipt;
      std::ofstream(temp_path("plan"), std::ios::app) << "receipt " << temp_path("receipt") << "\n";
    }
    // The counter belongs to the kernel session and is never set back here, so the cases compare
    // differences: 1 when the receipt is refused, 0 when it is accepted.
    const long long before = kernel_session().body_checks;
    tag_t first = NULL_TAG;
    ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
    EXPECT_EQ(kernel_session().body_checks - before, c.checked ? 1 : 0);
    EXPECT_TRUE(folder_entries(temp).empty());
    EXPECT_NE(progress_text().find("INFO : UF_BREP_heal_body returns 0 problem states"), std::string::npos);
  }
}

// The real GCO to Parasolid program leaves its receipt beside the transmit
// file (kept here with VXC_NO_DEL_PS_FILES), and the body it found sound
// is not checked again.
TEST_F(Solid_ps_test, TheRealChildsReceiptSparesTheSecondCheck) {
  use_real_gcoxt(env, temp);
  // Without this the receipt would be deleted together with the transmit file and could not be
  // read below. SetUp leaves the variable unset for the other tests.
  env.set("VXC_NO_DEL_PS_FILES", "1");
  Test_block b;
  const int solid = cube_block(b);
  const long long before = kernel_session().body_checks;
  tag_t first = NULL_TAG;
  ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  EXPECT_EQ(kernel_session().body_checks, before);
  int receipts = 0;
  // ".xmt_chk" has 8 characters; the length is tested first because size() - 8 would wrap round
  // for a shorter name.
  for (const std::string& name : folder_entries(temp))
    if (name.size() > 8 && name.substr(name.size() - 8) == ".xmt_chk") {
      ++receipts;
      // rfind from position 0 can match only at the start, so this asks whether the file begins
      // with the receipt's two opening words and lines.
      EXPECT_EQ(read_whole_file(temp + "/" + name).rfind("gcv kernel check receipt 1\nrun ", 0), 0u);
    }
  EXPECT_EQ(receipts, 1);
  end_solid_children();
}

// Codes 0 and 1 import without the "created" line, though 1 sets the error flag. Code 5 is decided
// by the progress file: with the line the body comes in and the result is 0, without it nothing is
// imported and the result is -1. Code 255 without the line fails in the same way.
TEST_F(Solid_ps_test, TheExitCodeAndTheProgressFileDecideTheImport) {
  struct Case {
    int code;
    bool says_created;
    int result;
    int bodies;
    int error_flag;
    const char* line;
  } cases[] = {{0, false, 0, 1, 0, nullptr},
               {1, false, 0, 1, 1, "Write errors number 1 in GCOXT for solid conversion\n"},
               {5, true, 0, 1, 1, "Unidentified error number 5 in GCOXT for solid conversion\n"},
               {5, false, -1, 0, 1, "Unidentified error number 5 in GCOXT for solid conversion\n"},
               {255, false, -1, 0, 1, "Vantrel Processing failure number 255 in GCOXT for solid conversion\n"}};
  for (const Case& c : cases) {
    // A new part for each case, so that bodies_in_part counts the bodies of that case alone.
    UF_PART_close_all();
    ASSERT_EQ(UF_PART_new(temp_path("exit.prt").c_str(), UF_PART_METRIC, &part), 0);
    // The flag stays set once an error was reported, so it is cleared or the next case would
    // inherit it.
    run_error_flag = 0;
    Test_block b;
    const int solid = cube_block(b);
    std::string progress = "INFO : converting\n";
    if (c.says_created) progress += "ParaSolids file created\n";
    plan(progress, {transmit[0]}, c.code);
    tag_t first = NULL_TAG;
    EXPECT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), c.result) << c.code;
    EXPECT_EQ(bodies_in_part(), c.bodies) << c.code;
    EXPECT_EQ(run_error_flag, c.error_flag) << c.code;
    if (c.line) {
      EXPECT_NE(progress_text().find(c.line), std::string::npos) << c.code;
    }
    // The temporaries have to go on the failing paths too, where no import takes place.
    EXPECT_TRUE(folder_entries(temp).empty()) << c.code;
  }
}

TEST_F(Solid_ps_test, EverySplitFileIsImportedAndDeleted) {
  Test_block b;
  const int solid = cube_block(b);
  // With all bodies kept, three files must give exactly three bodies.
  run_settings.nx_writer.keep_all_bodies = 1;
  plan(SUMMARY_OK, transmit, 0, true);
  tag_t first = NULL_TAG;
  ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  EXPECT_EQ(bodies_in_part(), 3);
  EXPECT_EQ(last_imported_bodies.size(), 3u);
  EXPECT_TRUE(folder_entries(temp).empty());
  const std::string text = progress_text();
  // The log names each file by its two-digit number, which starts at 01.
  for (const char* n : {"-01.xmt_txt", "-02.xmt_txt", "-03.xmt_txt"}) {
    EXPECT_NE(text.find(n), std::string::npos) << n;
  }
}

// The number in a name is the body's place among all that were imported, counted from 0 before the
// debris goes. Of cube, tiny cube and cylinder the middle one is deleted, and the cylinder is
// still "#2" and not "#1"; place 0 gets no number.
TEST_F(Solid_ps_test, DebrisIsDeletedAndTheKeptBodiesNamedByTheirPlace) {
  const kernel_bodies::Made tiny = kernel_bodies::cube(0.0002);
  ASSERT_TRUE(tiny.ok()) << tiny.error;
  const std::string tiny_file = temp_path("tiny.xmt_txt");
  ASSERT_EQ(nx_write_transmit_file(tiny.body, tiny_file), 0);
  struct Case {
    const char* tag;
    const char* first;
    const char* third;
  } cases[] = {{"PART", "PART", "PART#2"},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01#2"}};
  // The second tag is already 30 characters long, so "#2" takes the place of its last two
  // characters, "23", and the name stays at 30.
  for (const Case& c : cases) {
    Test_block b;
    const int solid = cube_block(b);
    b.add_text(solid, 1001, "TAG", c.tag);
    plan(SUMMARY_OK, {transmit[0], tiny_file, transmit[1]}, 0, true);
    tag_t first = NULL_TAG;
    ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
    // The list holds the bodies of the latest write only: the second case finds 2 again although
    // the part has the bodies of both cases.
    ASSERT_EQ(last_imported_bodies.size(), 2u) << c.tag;
    EXPECT_EQ(ask_ug_name(last_imported_bodies[0]), c.first);
    EXPECT_EQ(ask_ug_name(last_imported_bodies[1]), c.third);
    EXPECT_NE(progress_text().find("INFO : Deleted (tiny + superfluous) sheet body (tag "), std::string::npos);
    EXPECT_TRUE(folder_entries(temp).empty());
  }
}

TEST_F(Solid_ps_test, TheUserProcessorRunsFromItsArgumentVector) {
  // cp works as a processor because it takes the file to read and the file to write as two
  // arguments, and its copy is a valid transmit file. false ends with 1, which is reported and
  // sets the error flag, and the unprocessed files are imported in its place.
  struct Case {
    const char* processor;
    const char* line;
    int error_flag;
  } cases[] = {{"/bin/cp", "INFO : User processed ParaSolid file will be imported to UG\n", 0},
               {"/bin/false", "ERROR : 1 in User Supplied Processor for B-Rep solid \n", 1}};
  for (const Case& c : cases) {
    UF_PART_close_all();
    ASSERT_EQ(UF_PART_new(temp_path("proc.prt").c_str(), UF_PART_METRIC, &part), 0);
    // Cleared for the same reason as the part is made anew: the failing case must not colour
    // another one.
    run_error_flag = 0;
    env.set("VXC_GE_PROC", c.processor);
    Test_block b;
    const int solid = cube_block(b);
    plan(SUMMARY_OK, {transmit[0], transmit[1]}, 0, true);
    tag_t first = NULL_TAG;
    EXPECT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), 0) << c.processor;
    // Either way the bodies come in: processed or as they were.
    EXPECT_EQ(bodies_in_part(), 2) << c.processor;
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << c.processor;
    EXPECT_EQ(run_error_flag, c.error_flag) << c.processor;
    EXPECT_TRUE(folder_entries(temp).empty()) << c.processor;
  }
}

TEST_F(Solid_ps_test, PrimitiveSolidsOfAPartShareOneGcoFile) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "TEST", 'a', 0, 0, 1.0));
  const int one = b.add(GCO_PRIMSOL, sample_psol(1));
  const int two = b.add(GCO_PRIMSOL, sample_psol(1));
  plan("ParaSolids file created\n", {transmit[1]}, 0);
  tag_t first = NULL_TAG;
  ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), one, first), 0) << progress_text();
  const std::vector<std::string> args1 = recorded_args();
  // The base is set by the first primitive solid and kept until finish_solid_part; a B-rep solid's
  // files, by contrast, go at the end of its own write.
  const std::string base = shared_solid_base();
  ASSERT_FALSE(base.empty());
  ASSERT_EQ(write_solid_ps_ug(b.slots(), b.count(), two, first), 0) << progress_text();
  const std::vector<std::string> args2 = recorded_args();
  ASSERT_GE(args1.size(), 5u);
  ASSERT_GE(args2.size(), 5u);
  // Both runs read the same .gco file and differ in their from and to arguments, which pick the
  // solid.
  EXPECT_EQ(args1[0], args2[0]);
  // Gives the three arguments after "from", such as 7, to, 7. The bound k + 3 keeps the last index
  // inside the list, and a list without "from" gives an empty result.
  auto from_to = [](const std::vector<std::string>& a) {
    for (std::size_t k = 0; k + 3 < a.size(); ++k)
      if (a[k] == "from") return std::vector<std::string>{a[k + 1], a[k + 2], a[k + 3]};
    return std::vector<std::string>();
  };
  EXPECT_EQ(from_to(args1), (std::vector<std::string>{std::to_string(one), "to", std::to_string(one)}));
  EXPECT_EQ(from_to(args2), (std::vector<std::string>{std::to_string(two), "to", std::to_string(two)}));
  EXPECT_EQ(bodies_in_part(), 2);
  EXPECT_FALSE(folder_entries(temp).empty());  // the shared .gco stays for the part
  // TearDown calls this once more, so a second call with nothing left to delete has to be
  // harmless.
  finish_solid_part();
  EXPECT_TRUE(folder_entries(temp).empty());
  EXPECT_TRUE(solid_results.breps.empty());
  EXPECT_EQ(run_error_flag, 0);
}

// The child's file is copied into the run's own XML, where a second declaration or root element
// would break the document. The declaration is dropped and the root renamed, at its start and at
// its end.
TEST_F(Solid_ps_test, TheXmlProgressRootBecomesASubElement) {
  progress_switches.xml = 1;
  const std::string child = temp_path("child.loga6");
  std::ofstream(child) << "<?xml version=\"1.0\"?>\n<vx_progress>\n<vx_info> gco id 3 </vx_info>\n"
                          "<Solid_Processing_Summary>\n"
                          "<B_Solid Description=\"Number of B Solids processed\"> 1 </B_Solid>\n"
                          "<B_Solid Description=\"Number of B Solids successful\"> 1 </B_Solid>\n"
                          "<B_Solid Description=\"Number of B Solids failed\"> 0 </B_Solid>\n"
                          "</Solid_Processing_Summary>\n</vx_progress>\n";
  // The last argument selects the XML form. The three counts come from the B_Solid elements, and
  // the single "gco id" element is counted as suppressed.
  const Gcoxt_progress r = copy_gcoxt_progress(child, "B-Rep", true);
  progress_switches.xml = 0;
  EXPECT_EQ(r.processed, 1);
  EXPECT_EQ(r.successes, 1);
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(r.suppressed, 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("<vx_progress_sub>\n"), std::string::npos) << text;
  EXPECT_NE(text.find("</vx_progress_sub>\n"), std::string::npos);
  EXPECT_EQ(text.find("xml version"), std::string::npos);
}

// Two tables are read. The row 1, 0, 1 under "B solids" gives processed, successful and failed;
// the row 0, 4, 2 under "Bsol gco id" gives an id, then the good and the failed faces.
TEST_F(Solid_ps_test, AFailedSolidIsReadFromTheTextSummary) {
  const std::string child = temp_path("child.loga6");
  std::ofstream(child) << "|------------------------------------------------|\n"
                          "|     Solid Processing Summary                   |\n"
                          "|------------------------------------------------|\n"
                          "| B solids    | Successful       | Failed        |\n"
                          "|------------------------------------------------|\n"
                          "|      1      |      0           |      1        |\n"
                          "|------------------------------------------------|\n"
                          "| Bsol gco id | Successful Faces | Failed Faces  |\n"
                          "|------------------------------------------------|\n"
                          "|      0      |      4           |      2        |\n";
  const Gcoxt_progress r = copy_gcoxt_progress(child, "B-Rep", false);
  EXPECT_EQ(r.processed, 1);
  EXPECT_EQ(r.successes, 0);
  EXPECT_EQ(r.failures, 1);
  EXPECT_EQ(r.faces_ok, 4);
  EXPECT_EQ(r.faces_failed, 2);
}

// The child's lines come over in pieces of at most 255 characters: a
// longer line is copied whole, a "gco id " line counts once a piece, and a
// last line without its line end is read as the others.
TEST_F(Solid_ps_test, TheChildsLongLinesAndLastLineWithoutEndCome) {
  const std::string child = temp_path("child.loga6");
  // With "head " and the line end this line has 606 characters, so it comes in pieces of 255, 255
  // and 96, which must join again without a break.
  const std::string wide(600, 'w');
  const std::string read_line = "gco id 4 - face entity read " + std::string(300, 'f') + "\n";
  std::ofstream(child) << "head " << wide << "\n"
                       << read_line << "after\n"
                          "|------------------------------------------------|\n"
                          "|     Solid Processing Summary                   |\n"
                          "|------------------------------------------------|\n"
                          "| B solids    | Successful       | Failed        |\n"
                          "|------------------------------------------------|\n"
                          "|      1      |      1           |      0        |";
  // The summary row is the last line and has no line end, so the counts below are right only if
  // the reader takes such a line too.
  const Gcoxt_progress r = copy_gcoxt_progress(child, "B-Rep", false);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.processed, 1);
  EXPECT_EQ(r.successes, 1);
  EXPECT_EQ(r.failures, 0);
  // The read line is 329 characters: its first piece holds "gco id ", the
  // second does not and is copied.
  EXPECT_EQ(r.suppressed, 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("head " + wide + "\n"), std::string::npos);
  // What is left after 255 of the 329 characters is 73 times 'f' and the line end, and this rest
  // has to be in the log.
  EXPECT_NE(text.find(std::string(read_line.substr(255))), std::string::npos);
  EXPECT_NE(text.find("after\n"), std::string::npos);
  EXPECT_NE(text.find("|      1      |      1           |      0        |"), std::string::npos);
}

TEST_F(Solid_ps_test, AMissingChildOrUnknownTypeFails) {
  Test_block b;
  const int solid = cube_block(b);
  // The folder does not exist, so the child cannot be started. The write still has to report the
  // error, return -1 and remove what it had put into the temp folder.
  env.set("VXC_LOAD_LIB", temp_path("nowhere"));
  tag_t first = NULL_TAG;
  EXPECT_EQ(write_solid_ps_ug(b.slots(), b.count(), solid, first), -1);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("ERROR : GCO->PS Converter ("), std::string::npos);
  EXPECT_TRUE(folder_entries(temp).empty());
  // Cleared so that the flag checked below comes from the unknown type and not from the missing
  // child.
  run_error_flag = 0;
  EXPECT_EQ(write_solid_ps_ug(b.slots(), b.count(), b.add(GCO_POINT, nullptr), first), -1);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("ERROR : Invalid Solid type found -- 1\n"), std::string::npos);
}

}  // namespace

namespace {

// A detail holding the cube B-rep, placed once by a ditto, written as an
// assembly: the sub-part's solid goes through the child.
class Solid_sub_part_test : public Solid_ps_test {
 protected:
  void SetUp() override {
    Solid_ps_test::SetUp();
    // The list of sub-parts is process-wide, and a test here checks its length, so it must start
    // empty.
    reset_sub_parts();
  }
  void TearDown() override {
    reset_sub_parts();
    // write_assembly changes these global switches and does not put them back, so that is done
    // here, even after a failed assertion.
    run_settings.mprops = 0;
    progress_switches.debug = 0;
    Solid_ps_test::TearDown();
  }

  // Writes the assembly with or without mprops; the progress text.
  std::string write_assembly(bool mprops) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const int solid = add_cube_brep(b).solid;
    // The usage marks the solid as one that is written through its detail and not with the
    // entities of the main part.
    b.slots()[solid].header->usage = 'g';
    // The source's mass properties, which the comparison needs. They fit a cube of side 10 with a
    // corner at the origin: 10 x 10 x 10 = 1000, 6 x 100 = 600, and 5, 5, 5 for the centre.
    b.add_reals(solid, MPROPS_READ, "MPROPS", {1000, 600, 5, 5, 5});
    const int members[1] = {solid};
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, members), Slot_spec{0, 'm', 'g'});
    // Three rows of four, the last number of a row being the shift, so the ditto leaves the detail
    // where it is.
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Kept in the fixture because the debug line that the test looks for contains this id.
    ditto = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity));
    plan(SUMMARY_OK, {transmit[0]}, 0);
    run_settings.mprops = mprops ? 1 : 0;
    // The apply_ditto_valprops line is a debug message and appears only with this switch on.
    progress_switches.debug = 1;
    // The fixture has a part and a session open already; both are ended first, because
    // wr_gco_block_ug handles the whole writing of a part by itself.
    UF_PART_close_all();
    UF_terminate();
    wr_gco_block_ug(temp_path("assy.prt").c_str(), *b.block());
    return progress_text();
  }

  int ditto = -1;
};

TEST_F(Solid_sub_part_test, WithMpropsTheDittosPropertiesAreChecked) {
  // Both settings are run, so the lines are shown to depend on mprops: they must be there for true
  // and absent for false.
  for (const bool mprops : {true, false}) {
    SCOPED_TRACE(mprops);
    // write_assembly returns the whole text so far; the offset taken before the call leaves the
    // part of this pass, or the lines of the first pass would be found in the second.
    const std::size_t from = progress_text().size();
    const std::string text = write_assembly(mprops).substr(from);
    ASSERT_EQ(nx_subpart_list.size(), 1u) << text;
    char line[80];
    std::snprintf(line, sizeof line, "apply_ditto_valprops ditto %d  check properties\n", ditto);
    EXPECT_EQ(text.find(line) != std::string::npos, mprops) << text;
    EXPECT_EQ(text.find("INFO : MASS PROPERTIES COMPARISON") != std::string::npos, mprops) << text;
    EXPECT_EQ(text.find("Deviation") != std::string::npos, mprops) << text;
    // The second pass expects one sub-part again, so the one of this pass has to go.
    reset_sub_parts();
  }
}

}  // namespace

namespace {

// A sub-part's primitive solids go through a .gco file of their own,
// deleted when the sub-part is done.
TEST_F(Solid_sub_part_test, ASubPartsSolidFilesAreItsOwnAndGo) {
  const std::string log = temp_path("gco_names");
  const std::string wrapper = bin + "/gcoxt27";
  ASSERT_EQ(::unlink(wrapper.c_str()), 0);
  {
    // The inner block closes the script before it is made executable and started; until then its
    // text could still be in the stream's buffer.
    std::ofstream w(wrapper);
    w << "#!/bin/sh\necho \"$1\" >> '" << log << "'\nexec '" << FAKE_GCOXT_PATH << "' \"$@\"\n";
  }
  ASSERT_EQ(::chmod(wrapper.c_str(), 0700), 0);
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "TEST", 'a', 0, 0, 1.0));
  b.add(GCO_PRIMSOL, sample_psol(1));
  // Two equal primitives: the first is written with the main part, and this one, marked 'g' below,
  // through the detail that the ditto places.
  const int inner = b.add(GCO_PRIMSOL, sample_psol(1));
  b.slots()[inner].header->usage = 'g';
  const int members[1] = {inner};
  const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, members), Slot_spec{0, 'm', 'g'});
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity));
  plan("ParaSolids file created\n", {transmit[1]}, 0);
  UF_PART_close_all();
  UF_terminate();
  wr_gco_block_ug(temp_path("assy.prt").c_str(), *b.block());
  const std::vector<std::string> names = lines_of(log);
  // The log has one line for each start of the child, so two names mean one run for the main part
  // and one for the sub-part.
  ASSERT_EQ(names.size(), 2u) << progress_text();
  // Within one part the name would be shared. The sub-part is written while the main part is in
  // progress, so it must neither use nor delete the main part's file.
  EXPECT_NE(names[0], names[1]);
  EXPECT_TRUE(folder_entries(temp).empty());
}

}  // namespace

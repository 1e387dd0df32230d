// The CATIA V5, JT and 3D PDF programs (cv5_gcv, cv5_re100, gcv_cv5,
// re100_cv5, gcv_jt80, gcv_3dpdf) run on the user's own files the way a
// careless user or an attacker could set them up: a run never writes over
// a file it reads, never replaces or removes a file of a fixed name it
// hands over, leaves the earlier output when it fails, never hangs on a
// FIFO or a device, reads its lines whole, stops its child and leaves no
// temporary when it is interrupted, and never ends 0 or silent having done
// nothing.
//
// Every case runs the real program in a folder of its own; afterwards every
// file of the folder is compared byte for byte with what it held before,
// except those the case names as written, and no other name may appear.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/platform/signalled_run.h"
#include "tests/support/program_runs.h"

namespace {

namespace fs = std::filesystem;

using Words = std::vector<std::string>;

constexpr const char* OLD = "earlier output\n";
constexpr const char* MINE = "a file of the user's own\n";

// The folders every case shares: a test installation whose GCO to NX and
// NX to GCO programs are the argument-writing stand-in, the samples, and
// a folder of the case's own.
class Run_safety : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Temp_folder("gcv_run_safety");
    const std::string& root = shared_->path();
    fs::create_directories(root + "/inst/bin");
    for (const char* child : {"gcv_re100", "gcv_ze90", "gcv_di85", "gcv_3dpdf", "re100_gcv", "ze90_gcv", "di85_gcv",
                              "gcv_step"})
      fs::copy_file(PRINT_ARGV_PATH, root + "/inst/bin/" + child);
    // The programs whose children are runs of themselves (the JT
    // sub-parts, the 3D PDF publish jobs) take the stand-in for their own
    // path when they are started under its name.
    fs::create_directories(root + "/stand_in");
    for (const char* own : {"gcv_jt80", "gcv_3dpdf"}) fs::copy_file(PRINT_ARGV_PATH, root + "/stand_in/" + own);
    fs::create_directories(root + "/samples");
    // A .gco file of the CATIA V4 wireframe sample, made by cvfil_gcv.
    const pid_t pid = start_program(CVFIL_GCV_PATH, root + "/samples", root + "/samples.txt",
                                    {std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model", "wire.gco"}, root);
    sample_status_ = wait_for_program(pid);
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(sample_status_, 0) << read_whole_file(root("samples.txt"));
    static int n = 0;
    dir_ = root("case" + std::to_string(++n));
    fs::create_directories(dir_);
    fs::create_directories(root("temp" + std::to_string(n)));
    temp_ = root("temp" + std::to_string(n));
  }


 public:
  static std::string root(const std::string& name) { return shared_->path() + "/" + name; }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(at(name), std::ios::binary) << text;
  }
  void copy_sample(const std::string& name) const { fs::copy_file(root("samples/wire.gco"), at(name)); }
  void copy_data(const std::string& from, const std::string& name) const {
    fs::copy_file(std::string(GCV_TEST_DATA_DIR) + "/" + from, at(name));
  }
  void fifo(const std::string& name) const { ASSERT_EQ(::mkfifo(at(name).c_str(), 0600), 0); }
  std::string temp_path(const std::string& name) const { return temp_ + "/" + name; }

  // The environment of every program: the test installation, the 3D
  // publishing library, the stand-in's record of its arguments.
  // "{dir}" in a value stands for the case's folder; a variable of
  // `extra` takes the place of the default of its name.  The 3D PDF
  // program takes the build's installation (its fonts and resources).
  Words environment(const Words& extra, const std::string& program = "") const {
    Words env;
    const std::string inst = program == GCV_3DPDF_PATH ? std::string(BUILD_VX_INST) : root("inst");
    for (const std::string& e : Words{"VX_INST=" + inst, "VX_3DPDF_LIB=" + std::string(A3D_LIB_DIR),
                                      "GCV_ARGV_OUT=" + temp_ + "/child_argv", "VX_TEMP_DIR=" + temp_,
                                      "VXC_TEMP_DIR=" + temp_}) {
      const std::string name = e.substr(0, e.find('=') + 1);
      bool replaced = false;
      for (const std::string& x : extra) replaced = replaced || x.compare(0, name.size(), name) == 0;
      if (!replaced) env.push_back(e);
    }
    for (std::string e : extra) {
      for (std::size_t at; (at = e.find("{dir}")) != std::string::npos;) e.replace(at, 5, dir_);
      env.push_back(e);
    }
    return env;
  }

  // One run, ended by a kill should it outlast a bound far beyond any
  // sound run (a hang on a FIFO); `hung` tells.
  Folder_run run(const std::string& program, const Words& args, const Words& extra_env = {}) {
    Folder_run r;
    r.before = folder_snapshot(dir_);
    const std::string screen = temp_ + "/screen.txt";
    const pid_t pid = start_program(program, dir_, screen, args, temp_, -1, environment(extra_env, program));
    hung_ = !ended_within(pid, 120000);
    if (hung_) ::kill(pid, SIGKILL);
    r.status = wait_for_program(pid);
    r.screen = read_whole_file(screen);
    r.after = folder_snapshot(dir_);
    return r;
  }

 protected:
  static bool ended_within(pid_t pid, int ms) {
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (ended < 0) return true;
    pollfd fd{ended, POLLIN, 0};
    const int n = ::poll(&fd, 1, ms);
    ::close(ended);
    return n > 0;
  }

  std::string dir_, temp_;
  bool hung_ = false;
  static Temp_folder* shared_;
  static int sample_status_;
};

Temp_folder* Run_safety::shared_ = nullptr;
int Run_safety::sample_status_ = -1;

// A case of a table: what is planted, the run, what it must leave and end
// with.
struct Safety_case {
  const char* name;
  const char* program;
  std::function<void(const Run_safety&)> plant;
  Words args;
  Words env;
  int status;
  const char* screen;                 // on the screen
  std::vector<Written_file> written;  // the files the run may write (a .gco file: it loads back)
};

void PrintTo(const Safety_case& c, std::ostream* os) { *os << c.name; }

// The names a case's table gives, as test names.
std::string case_name(const Safety_case& c) {
  std::string name = c.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// The samples each case's folder starts with.
void inputs(const Run_safety& t) {
  t.copy_data("caa/cube.CATPart", "cube.CATPart");
  t.copy_sample("wire.gco");
  t.copy_data("jt/tessGCO.config", "tess.config");
  // The NX to GCO stand-in reads nothing: any regular file stands for a part.
  t.copy_sample("in.prt");
}

// Runs the case's program with the case's plants in a folder of its own.
class Table_case : public Run_safety, public ::testing::WithParamInterface<Safety_case> {
 protected:
  void run_case() {
    const Safety_case& c = GetParam();
    inputs(*this);
    c.plant(*this);
    if (HasFatalFailure()) return;
    const Folder_run r = run(c.program, c.args, c.env);
    EXPECT_FALSE(hung_) << "the run had to be killed";
    EXPECT_EQ(r.status, c.status) << r.screen;
    EXPECT_NE(r.screen.find(c.screen), std::string::npos) << r.screen;
    expect_files_written(r, dir_, c.written);
    if (HasFailure())
      for (const auto& [name, text] : r.after)
        if (!r.before.count(name) || r.before.at(name) != text)
          ADD_FAILURE() << name << " after the run:\n" << text.substr(0, 3000);
  }
};

void none(const Run_safety&) {}

// A run list or configuration file of the text.
std::function<void(const Run_safety&)> file_of(const std::string& name, const std::string& text) {
  return [name, text](const Run_safety& t) { t.put(name, text); };
}

// Earlier outputs and files of fixed names of the user's own.
std::function<void(const Run_safety&)> files_of(std::vector<std::pair<std::string, std::string>> files) {
  return [files](const Run_safety& t) {
    for (const auto& [name, text] : files) t.put(name, text);
  };
}

// The NX to GCO stand-in copies the sample to its output ("{dir}" stands
// for the case's folder).
constexpr const char* CHILD_WRITES = "GCV_ARGV_OUTPUT={dir}/wire.gco";

// ----------------------------------------------------------- class 1
// The files a run reads are held against every file it writes; hand-over
// and report files of fixed names are never replaced or removed.
const Safety_case files_read_cases[] = {
    {"cv5_gcv output is its run list", CV5_GCV_PATH, file_of("list.txt", "cube.CATPart list.txt\n"),
     {"run_list", "list.txt"}, {}, 3, "Error - output file list.txt is the same file as the run list list.txt",
     {{"list.txt.out", "0,cube.CATPart\n"}}},
    {"cv5_gcv progress file is its run list", CV5_GCV_PATH,
     file_of("list.txt", "cube.CATPart o.gcv progress_file list.txt\n"), {"run_list", "list.txt"}, {}, 3,
     "Error - progress file list.txt is the same file as the run list list.txt", {{"list.txt.out", "0,cube.CATPart\n"}}},
    {"cv5_gcv progress file is its run list summary", CV5_GCV_PATH,
     file_of("list.txt", "cube.CATPart o.gcv progress_file list.txt.out\n"), {"run_list", "list.txt"}, {}, 3,
     "Error - run list summary list.txt.out is the same file as the progress file list.txt.out",
     {{"list.txt.out", "0,cube.CATPart\n"}}},
    {"cv5_gcv summary of a run list is a link to the list", CV5_GCV_PATH,
     [](const Run_safety& t) {
       t.put("list.txt", "cube.CATPart o.gcv\n");
       fs::create_symlink("list.txt", t.at("list.txt.out"));
     },
     {"run_list", "list.txt"}, {}, 0, "Warning: Failed to create summary file list.txt.out",
     {{"o.gcv", nullptr}, {"o.progya.log", "GCO"}}},
    {"cv5_gcv output is its configuration file", CV5_GCV_PATH, file_of("c.cfg", "TYPE2\ncube.CATPart\nc.cfg\n"),
     {"vx_cfile", "c.cfg"}, {}, 3, "Error - output file c.cfg is the same file as the configuration file c.cfg", {}},
    {"cv5_gcv progress file is its mask file", CV5_GCV_PATH, file_of("m.txt", "on all\n"),
     {"cube.CATPart", "o.gcv", "mask", "m.txt", "progress_file", "m.txt"}, {}, 3,
     "Error - progress file m.txt is the same file as the mask file m.txt", {}},
    {"cv5_re100 leaves the files of its hand-over names", CV5_RE100_PATH,
     files_of({{"o.prt.gco", MINE}, {"o.progy5.log.a5", MINE}}), {"cube.CATPart", "o.prt"}, {}, 0, "",
     {{"o.progy5.log", "CATIA"}}},
    {"cv5_re100 progress file is its configuration file", CV5_RE100_PATH,
     file_of("c.cfg", "TYPE2\ncube.CATPart\no.prt\nprogress_file\nc.cfg\n"), {"vx_cfile", "c.cfg"}, {}, 3,
     "Error - progress file c.cfg is the same file as the configuration file c.cfg", {}},
    {"re100_cv5 leaves the files of its hand-over names", RE100_CV5_PATH,
     [](const Run_safety& t) {
       t.put("o.CATPart.gco", MINE);
       t.put("o.prog5y.log.5a", MINE);
     },
     // The sample, its axis system included, is written whole.
     {"in.prt", "o.CATPart"}, {CHILD_WRITES}, 0, "", {{"o.CATPart", "CATPart"}, {"o.prog5y.log", "CATIA5"}}},
    {"re100_cv5 progress file is its input", RE100_CV5_PATH, none,
     {"in.prt", "o.CATPart", "progress_file", "in.prt"}, {}, 3,
     "Error - progress file in.prt is the same file as the input file in.prt", {}},
    {"gcv_cv5 output is its run list", GCV_CV5_PATH, file_of("l.CATPart", "wire.gco l.CATPart\n"),
     {"run_list", "l.CATPart"}, {}, 3, "Error - output file l.CATPart is the same file as the run list l.CATPart",
     {{"l.CATPart.out", "0,wire.gco"}}},
    {"gcv_cv5 progress file is its input", GCV_CV5_PATH, none, {"wire.gco", "o.CATPart", "progress_file", "wire.gco"},
     {}, 3, "Error - progress file wire.gco is the same file as the input file wire.gco", {}},
    {"gcv_jt80 progress file is its configuration", GCV_JT80_PATH, none,
     {"wire.gco", "-o", "o.jt", "-z", "tess.config", "progress_file", "tess.config"}, {}, 1,
     "Error - progress file tess.config is the same file as the configuration file tess.config", {}},
    {"gcv_jt80 progress file is its input", GCV_JT80_PATH, none,
     {"wire.gco", "-o", "o.jt", "-z", "tess.config", "progress_file", "./wire.gco"}, {}, 1,
     "Error - progress file ./wire.gco is the same file as the input file wire.gco", {}},
    {"gcv_3dpdf progress file is its input", GCV_3DPDF_PATH, none,
     {"GCV_3DPDF", "wire.gco", "o.pdf", "progress_file", "wire.gco"}, {}, 23,
     "Error - progress file wire.gco is the same file as the input file wire.gco", {}},
    {"gcv_3dpdf output is a PDF to append", GCV_3DPDF_PATH, files_of({{"a.pdf", MINE}}),
     {"GCV_3DPDF", "wire.gco", "a.pdf", "append_pdf", "a.pdf", "progress_file", "p.log"}, {}, 23,
     "Error - output file a.pdf is the same file as the PDF to append a.pdf", {{"p.log", "a.pdf"}}},
    {"gcv_3dpdf report leaves the file of its report name", GCV_3DPDF_PATH, files_of({{"o.html", MINE}}),
     {"GCV_3DPDF_REPORT", "wire.gco", "o.pdf", "progress_file", "p.log"}, {}, 0, "",
     {{"o.pdf", "%PDF-"}, {"p.log", "GCV"}}},
};

class Files_read : public Table_case {};
TEST_P(Files_read, FilesAfterTheRun) { run_case(); }
INSTANTIATE_TEST_SUITE_P(Cases, Files_read, ::testing::ValuesIn(files_read_cases),
                         [](const auto& info) { return case_name(info.param); });

// ----------------------------------------------------------- class 2
// A run that fails leaves the earlier output; an output named like the
// input is refused.
const std::string CUBE_HEAD = [] {
  std::ifstream cube(std::string(GCV_TEST_DATA_DIR) + "/caa/cube.CATPart", std::ios::binary);
  std::string head, line;
  for (int i = 0; i < 6 && std::getline(cube, line); ++i) head += line + "\n";
  return head;
}();

const Safety_case failed_run_cases[] = {
    {"cv5_gcv a document that cannot be read", CV5_GCV_PATH, files_of({{"b.CATPart", CUBE_HEAD}, {"o.gcv", OLD}}),
     {"b.CATPart", "o.gcv"}, {}, 7, "", {{"o.progya.log", "CATIA"}}},
    {"cv5_gcv output is its input", CV5_GCV_PATH, none, {"cube.CATPart", "./cube.CATPart"}, {}, 3,
     "Error - output file ./cube.CATPart is the same file as the input file cube.CATPart", {}},
    {"cv5_re100 a child that fails", CV5_RE100_PATH, files_of({{"o.prt", OLD}}), {"cube.CATPart", "o.prt"},
     {"GCV_ARGV_EXIT=4"}, 1, "", {{"o.progy5.log", "CATIA"}}},
    {"cv5_re100 output is its input", CV5_RE100_PATH, none, {"cube.CATPart", "./cube.CATPart"}, {}, 3,
     "Error - output file ./cube.CATPart is the same file as the input file cube.CATPart", {}},
    {"gcv_cv5 a gco file that cannot be read", GCV_CV5_PATH, files_of({{"j.gco", "not a gco file\n"}, {"o.CATPart", OLD}}),
     {"j.gco", "o.CATPart"}, {}, 4, "Error - j.gco is not a readable GCO file", {{"o.progay.log", "GCO"}}},
    {"gcv_cv5 output is its input", GCV_CV5_PATH, [](const Run_safety& t) { t.copy_sample("w.CATPart"); },
     {"w.CATPart", "./w.CATPart"}, {}, 3, "w.CATPart is the same file as the input file w.CATPart", {}},
    {"re100_cv5 a child that writes nothing", RE100_CV5_PATH, files_of({{"o.CATPart", OLD}}), {"in.prt", "o.CATPart"},
     {}, 5, "", {{"o.prog5y.log", "CATIA5"}}},
    {"re100_cv5 output is its input", RE100_CV5_PATH, [](const Run_safety& t) { t.copy_sample("n.CATPart"); },
     {"n.CATPart", "./n.CATPart"}, {}, 3, "n.CATPart is the same file as the input file n.CATPart", {}},
    {"gcv_jt80 a gco file that cannot be read", GCV_JT80_PATH, files_of({{"j.gco", "not a gco file\n"}, {"o.jt", OLD}}),
     {"j.gco", "-o", "o.jt", "-z", "tess.config", "progress_file", "p.log"}, {}, 1,
     "Error - GCO file j.gco could not be read", {{"p.log", "Viewer File   : j.gco"}}},
    {"gcv_3dpdf a gco file that cannot be read", GCV_3DPDF_PATH,
     files_of({{"j.gco", "not a gco file\n"}, {"o.pdf", OLD}}),
     {"GCV_3DPDF", "j.gco", "o.pdf", "progress_file", "p.log"}, {}, 23, "", {{"p.log", "j.gco"}}},
    {"gcv_jt80 output is its input", GCV_JT80_PATH, [](const Run_safety& t) { t.copy_sample("w.jt"); },
     {"w.jt", "-o", "./w.jt", "-z", "tess.config", "progress_file", "p.log"}, {}, 1,
     "Error - output file ./w.jt is the same file as the input file w.jt", {{"p.log", "same file"}}},
    {"gcv_jt80 output is a link to its input", GCV_JT80_PATH,
     [](const Run_safety& t) { fs::create_hard_link(t.at("wire.gco"), t.at("o.jt")); },
     {"wire.gco", "-o", "o.jt", "-z", "tess.config", "progress_file", "p.log"}, {}, 1,
     "Error - output file o.jt is the same file as the input file wire.gco", {{"p.log", "same file"}}},
    // The 3D PDF output takes the ending of its mode and the input that of
    // a GCO file: only a link gives the output the input's file.
    {"gcv_3dpdf output is a link to its input", GCV_3DPDF_PATH,
     [](const Run_safety& t) { fs::create_hard_link(t.at("wire.gco"), t.at("o.pdf")); },
     {"GCV_3DPDF", "wire.gco", "o.pdf", "progress_file", "p.log"}, {}, 23,
     "Error - output file o.pdf is the same file as the input file wire.gco", {{"p.log", "o.pdf"}}},
};

class Failed_runs : public Table_case {};
TEST_P(Failed_runs, FilesAfterTheRun) { run_case(); }
INSTANTIATE_TEST_SUITE_P(Cases, Failed_runs, ::testing::ValuesIn(failed_run_cases),
                         [](const auto& info) { return case_name(info.param); });

// ----------------------------------------------------------- class 3
// FIFOs and devices are refused without being opened; lines are read
// whole, and one too long is refused whole.
void a_fifo(const Run_safety& t, const std::string& name) { t.fifo(name); }
std::function<void(const Run_safety&)> fifo_named(const std::string& name) {
  return [name](const Run_safety& t) { a_fifo(t, name); };
}

// A run-list line whose tail, read as a line of its own, would be a
// translation.
const std::string LONG_LINE = "cube.CATPart a.gcv" + std::string(1000, ' ') + "cube.CATPart t.gcv\n";
const std::string LONG_GCO_LINE = "wire.gco a.CATPart" + std::string(1000, ' ') + "wire.gco t.CATPart\n";
// A tess configuration whose long comment ends in a setting.
std::string long_comment_config() {
  std::string text = read_whole_file(std::string(GCV_TEST_DATA_DIR) + "/jt/tessGCO.config");
  return "#" + std::string(1100, '-') + "}\n" + text;
}

const Safety_case fifo_cases[] = {
    {"cv5_gcv input is a FIFO", CV5_GCV_PATH, fifo_named("f.CATPart"), {"f.CATPart", "o.gcv"}, {}, 5,
     "Error in accessing file - check file name f.CATPart", {{"o.progya.log", "Error in accessing file"}}},
    {"cv5_gcv input is a device", CV5_GCV_PATH,
     [](const Run_safety& t) { fs::create_symlink("/dev/zero", t.at("z.CATPart")); }, {"z.CATPart", "o.gcv"}, {}, 5,
     "Error in accessing file - check file name z.CATPart", {{"o.progya.log", "Error in accessing file"}}},
    {"cv5_gcv run list is a FIFO", CV5_GCV_PATH, fifo_named("list.txt"), {"run_list", "list.txt"}, {}, 3,
     "Error: Failed to process run list file list.txt", {}},
    {"cv5_gcv configuration file is a FIFO", CV5_GCV_PATH, fifo_named("c.cfg"), {"vx_cfile", "c.cfg"}, {}, 3,
     "Error: Unable to read configuration file c.cfg", {}},
    {"cv5_gcv run list line too long", CV5_GCV_PATH, file_of("list.txt", LONG_LINE), {"run_list", "list.txt"}, {}, 3,
     "Error: Line 1 of run list file list.txt is longer than 998 characters: not run",
     {{"list.txt.out", "0,Error: Failed to read this line\n"}}},
    {"cv5_gcv mask file is a FIFO", CV5_GCV_PATH, fifo_named("m.txt"), {"cube.CATPart", "o.gcv", "mask", "m.txt"}, {},
     0, "Mask file defined - cannot be opened => m.txt", {{"o.gcv", nullptr}, {"o.progya.log", "CATIA"}}},
    // Without the mask the whole sample is written, its axis system too.
    {"gcv_cv5 mask file is a FIFO", GCV_CV5_PATH, fifo_named("m.txt"), {"wire.gco", "o.CATPart", "mask", "m.txt"}, {},
     0, "Mask file defined - cannot be opened => m.txt", {{"o.CATPart", "CATPart"}, {"o.progay.log", "GCO"}}},
    {"cv5_re100 input is a FIFO", CV5_RE100_PATH, fifo_named("f.CATPart"), {"f.CATPart", "o.prt"}, {}, 5,
     "Error in accessing file - check file name f.CATPart", {{"o.progy5.log", "Error in accessing file"}}},
    {"cv5_re100 configuration file is a FIFO", CV5_RE100_PATH, fifo_named("c.cfg"), {"vx_cfile", "c.cfg"}, {}, 3,
     "Error: Unable to read configuration file c.cfg", {}},
    {"gcv_cv5 input is a FIFO", GCV_CV5_PATH, fifo_named("f.gco"), {"f.gco", "o.CATPart"}, {}, 4,
     "Error - cannot open GCO file f.gco", {{"o.progay.log", "GCO"}}},
    {"gcv_cv5 run list is a FIFO", GCV_CV5_PATH, fifo_named("list.txt"), {"run_list", "list.txt"}, {}, 7,
     "Error: Failed to process run list file list.txt", {}},
    {"gcv_cv5 run list line too long", GCV_CV5_PATH, file_of("list.txt", LONG_GCO_LINE), {"run_list", "list.txt"}, {},
     3, "Error: Line 1 of run list file list.txt is longer than 998 characters: not run",
     {{"list.txt.out", "0,Error: Failed to read this line\n"}}},
    {"re100_cv5 input is a FIFO", RE100_CV5_PATH, fifo_named("f.prt"), {"f.prt", "o.CATPart"}, {}, 5,
     "Error in accessing file - check file name f.prt", {{"o.prog5y.log", "CATIA5"}}},
    {"re100_cv5 configuration file is a FIFO", RE100_CV5_PATH, fifo_named("c.cfg"), {"vx_cfile", "c.cfg"}, {}, 3,
     "Error: Unable to read configuration file c.cfg", {}},
    {"gcv_jt80 input is a FIFO", GCV_JT80_PATH, fifo_named("f.gco"),
     {"f.gco", "-o", "o.jt", "-z", "tess.config", "progress_file", "p.log"}, {}, 1,
     "Error - GCO file f.gco could not be read", {{"p.log", "Viewer File   : f.gco"}}},
    {"gcv_jt80 configuration is a FIFO", GCV_JT80_PATH, fifo_named("f.config"),
     {"wire.gco", "-o", "o.jt", "-z", "f.config", "progress_file", "p.log"}, {}, 1,
     "No Valid Config File Found", {{"p.log", "Unable to open file (not a regular file) : f.config"}}},
    {"gcv_jt80 configuration line too long", GCV_JT80_PATH, file_of("long.config", long_comment_config()),
     {"wire.gco", "-o", "o.jt", "-z", "long.config", "progress_file", "p.log"}, {}, 1,
     "Line Number [1] longer than 1022 characters", {{"p.log", "Line Number [1] longer than 1022 characters"}}},
    {"gcv_3dpdf input is a FIFO", GCV_3DPDF_PATH, fifo_named("f.gco"),
     {"GCV_3DPDF", "f.gco", "o.pdf", "progress_file", "p.log", "noprogress_xml"}, {}, 23, "", {{"p.log", "f.gco"}}},
    {"gcv_3dpdf options file is a FIFO", GCV_3DPDF_PATH, fifo_named("o.txt"),
     {"TEST", "wire.gco", "o.pdf", "vx_cfile", "o.txt", "progress_file", "p.log", "noprogress_xml"}, {}, 13,
     "vx_cfile file [o.txt] cannot be read", {{"p.log", "o.txt"}, {"o.pdf", "%PDF-"}}},
    {"gcv_3dpdf PDF to append is a FIFO", GCV_3DPDF_PATH, fifo_named("a.pdf"),
     {"TEST", "wire.gco", "o.pdf", "append_pdf", "a.pdf", "progress_file", "p.log", "noprogress_xml"}, {}, 13, "",
     {{"p.log", "a.pdf"}, {"o.pdf", "%PDF-"}}},
};

class Fifos_and_lines : public Table_case {};
TEST_P(Fifos_and_lines, FilesAfterTheRun) { run_case(); }
INSTANTIATE_TEST_SUITE_P(Cases, Fifos_and_lines, ::testing::ValuesIn(fifo_cases),
                         [](const auto& info) { return case_name(info.param); });

// ----------------------------------------------------------- classes 6, 7
// Fixed names in the shared temporary folder are never written through
// another account's links; a publish list that names a list runs nothing.
const Safety_case shared_folder_cases[] = {
    {"gcv_3dpdf diagnostics copy planted as a link", GCV_3DPDF_PATH,
     [](const Run_safety& t) {
       t.put("victim.txt", MINE);
       fs::create_symlink(t.at("victim.txt"), t.temp_path("tab_info.html"));
     },
     {"GCV_3DPDF_REPORT", "wire.gco", "o.pdf", "diagnostics", "progress_file", "p.log"}, {}, 0, "",
     {{"o.pdf", "%PDF-"}, {"p.log", "Unable to write"}, {"o.html", "<"}}},
    {"gcv_3dpdf publish list names itself", GCV_3DPDF_PATH, file_of("list.txt", "list.txt\n"),
     {"PUBLISH", "list.txt", "wire.gco", "o.pdf", "progress_file", "p.log", "noprogress_xml"}, {}, 13, "",
     {{"p.log", "names a list, not a manifest"}}},
};

class Shared_folder : public Table_case {};
TEST_P(Shared_folder, FilesAfterTheRun) { run_case(); }
INSTANTIATE_TEST_SUITE_P(Cases, Shared_folder, ::testing::ValuesIn(shared_folder_cases),
                         [](const auto& info) { return case_name(info.param); });

// ----------------------------------------------------------- classes 8, 9
// Options are never dropped or taken without a word; a run that did
// nothing never ends 0 or silent.
const Safety_case option_cases[] = {
    // What the child names as not written never reaches the block read
    // back: the run names it again, counts it and ends 1 (the
    // sample's axis system is named too).
    {"re100_cv5 an entity its child left out", RE100_CV5_PATH,
     file_of("child.log", "Error: gco id 7 (Points) not written : Unsupported entity id 7\n"),
     {"in.prt", "o.CATPart"}, {CHILD_WRITES, "GCV_ARGV_PROGRESS={dir}/child.log"}, 1,
     "entities not written - see progress file",
     {{"o.CATPart", "CATPart"}, {"o.prog5y.log", "Error: gco id 7 (Points) not written : Unsupported entity id 7"}}},
    {"gcv_3dpdf topology_tol NaN", GCV_3DPDF_PATH, none,
     {"TEST", "wire.gco", "o.pdf", "topology_tol", "nan", "progress_file", "p.log", "noprogress_xml"}, {}, 13, "",
     {{"p.log", "topology_tol"}, {"o.pdf", "%PDF-"}}},
    {"gcv_3dpdf options file that cannot be read", GCV_3DPDF_PATH, none,
     {"TEST", "wire.gco", "o.pdf", "vx_ifile", "none.txt", "progress_file", "p.log", "noprogress_xml"}, {}, 13,
     "vx_ifile file [none.txt] cannot be read", {{"p.log", "none.txt"}, {"o.pdf", "%PDF-"}}},
    {"gcv_3dpdf damaged PDF to append", GCV_3DPDF_PATH, files_of({{"a.pdf", "%PDF-1.4\nnot really\n"}}),
     {"TEST", "wire.gco", "o.pdf", "append_pdf", "a.pdf", "progress_file", "p.log", "noprogress_xml"}, {}, 22,
     "Failed to append PDF [a.pdf]", {{"p.log", "a.pdf"}, {"o.pdf", "%PDF-"}}},
    {"re100_cv5 surf_tol infinite", RE100_CV5_PATH, none, {"in.prt", "o.CATPart", "surf_tol", "inf"}, {}, 5,
     "Warning: surf_tol value inf is not a finite number: not used", {{"o.prog5y.log", "CATIA5"}}},
    {"cv5_gcv con_surf_tol NaN", CV5_GCV_PATH, none, {"cube.CATPart", "o.gcv", "con_surf_tol", "nan"}, {}, 0,
     "Warning: con_surf_tol value nan is not a finite number: not used",
     {{"o.gcv", nullptr}, {"o.progya.log", "CATIA"}}},
    {"cv5_gcv configuration file that is not there", CV5_GCV_PATH, none, {"vx_cfile", "none.cfg"}, {}, 3,
     "Error: Unable to read configuration file none.cfg", {}},
    {"cv5_gcv configuration file of no arguments", CV5_GCV_PATH, file_of("c.cfg", "TYPE2\n"), {"vx_cfile", "c.cfg"},
     {}, 1, "Usage", {}},
    {"cv5_re100 configuration file that is not there", CV5_RE100_PATH, none, {"vx_cfile", "none.cfg"}, {}, 3,
     "Error: Unable to read configuration file none.cfg", {}},
    {"gcv_cv5 configuration file that is not there", GCV_CV5_PATH, none, {"vx_cfile", "none.cfg"}, {}, 3,
     "Error: Unable to read configuration file none.cfg", {}},
    {"re100_cv5 configuration file that is not there", RE100_CV5_PATH, none, {"vx_cfile", "none.cfg"}, {}, 3,
     "Error: Unable to read configuration file none.cfg", {}},
    {"gcv_cv5 a gco file that cannot be read is said", GCV_CV5_PATH, files_of({{"j.gco", "VXC GCO ,9,"}}),
     {"j.gco", "o.CATPart"}, {}, 4, "Error - j.gco is not a readable GCO file", {{"o.progay.log", "GCO"}}},
};

class Options_and_outcomes : public Table_case {};
TEST_P(Options_and_outcomes, FilesAfterTheRun) { run_case(); }
INSTANTIATE_TEST_SUITE_P(Cases, Options_and_outcomes, ::testing::ValuesIn(option_cases),
                         [](const auto& info) { return case_name(info.param); });

// ----------------------------------------------------------- class 8: passwords
// An edit password alone protects the document, and with permissions the
// owner password is the one given.
TEST_F(Run_safety, EditPasswordIsTheOwnerPassword) {
  inputs(*this);
  struct Case {
    Words keywords;
  } cases[] = {{{"permission_password", "edit1"}}, {{"permission_password", "edit1", "set_perm", "PRINT"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keywords.size());
    Words args = {"TEST", "wire.gco", "o.pdf", "progress_file", "p.log"};
    args.insert(args.end(), c.keywords.begin(), c.keywords.end());
    const Folder_run r = run(GCV_3DPDF_PATH, args);
    ASSERT_EQ(r.status, 0) << r.screen;
    const pid_t pid = start_program("/usr/bin/qpdf", dir_, temp_ + "/qpdf.txt",
                                    {"--password=edit1", "--show-encryption", "o.pdf"}, temp_);
    EXPECT_EQ(wait_for_program(pid), 0);
    const std::string shown = read_whole_file(temp_ + "/qpdf.txt");
    EXPECT_NE(shown.find("Supplied password is owner password"), std::string::npos) << shown;
  }
}

// ----------------------------------------------------------- class 5
// A companion program is found beside a program started through PATH,
// never in the working folder.
TEST_F(Run_safety, CompanionBesideAProgramStartedThroughPath) {
  inputs(*this);
  // A folder of the program's name in the working folder, holding a
  // companion of the right name that leaves a mark.
  fs::create_directories(at("cv5_re100"));
  put("cv5_re100/gcv_re100", "#!/bin/sh\necho ran > \"$PWD/planted_ran\"\n");
  fs::permissions(at("cv5_re100/gcv_re100"), fs::perms::owner_all);
  const std::string bin = fs::path(CV5_RE100_PATH).parent_path().string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir_.c_str()) != 0) ::_exit(127);
    const int out = ::open((temp_ + "/screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("PATH", bin.c_str(), 1);
    ::unsetenv("VX_INST");
    ::unsetenv("VXC_LOAD_LIB");
    ::execlp("cv5_re100", "cv5_re100", "cube.CATPart", "o.prt", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(ended_within(pid, 120000));
  const int status = wait_for_program(pid);
  const std::string screen = read_whole_file(temp_ + "/screen.txt");
  EXPECT_EQ(status, 0) << screen;
  EXPECT_FALSE(fs::exists(at("planted_ran")));
  // The suite's own GCO to NX program beside it made the part.
  EXPECT_TRUE(fs::exists(at("o.prt"))) << screen;
}

// gcv_jt80 started through PATH runs itself for its sub-parts (the
// program PATH gave), never a program of its name in the working folder.
TEST_F(Run_safety, JtSubPartsRunTheProgramStartedThroughPath) {
  inputs(*this);
  copy_data("jt/two_solids.gco", "two.gco");
  fs::create_directories(at("out"));
  put("gcv_jt80", "#!/bin/sh\necho ran > \"$PWD/planted_ran\"\n");
  fs::permissions(at("gcv_jt80"), fs::perms::owner_all);
  const std::string bin = fs::path(GCV_JT80_PATH).parent_path().string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir_.c_str()) != 0) ::_exit(127);
    const int out = ::open((temp_ + "/screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("PATH", bin.c_str(), 1);
    ::setenv("VX_TEMP_DIR", temp_.c_str(), 1);
    ::unsetenv("VX_INST");
    ::execlp("gcv_jt80", "gcv_jt80", "two.gco", "-o", "out/o.jt", "-z", "tess.config", "expand_part", "progress_file",
             "p.log", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(ended_within(pid, 120000));
  const int status = wait_for_program(pid);
  const std::string screen = read_whole_file(temp_ + "/screen.txt");
  EXPECT_EQ(status, 0) << screen << read_whole_file(at("p.log"));
  EXPECT_FALSE(fs::exists(at("planted_ran")));
  // The sub-part runs of the program itself wrote the solids' files.
  for (const char* part : {"out/o/o_solid_0.jt", "out/o/o_solid_1.jt"}) {
    EXPECT_TRUE(fs::exists(at(part))) << part << "\n" << read_whole_file(at("p.log"));
    EXPECT_EQ(read_whole_file(at(part)).rfind("Version 8.1 JT", 0), 0u) << part;
  }
}

// The viewer opener is looked for along PATH, never in the working folder.
TEST_F(Run_safety, ViewerOpenerIsLookedForAlongPath) {
  inputs(*this);
  put("xdg-open", "#!/bin/sh\necho ran > \"$PWD/planted_ran\"\n");
  fs::permissions(at("xdg-open"), fs::perms::owner_all);
  fs::create_directories(root("emptybin"));
  const Folder_run r = run(GCV_3DPDF_PATH, {"TEST", "wire.gco", "o.pdf", "launch_adobe_viewer"},
                           {"PATH=" + root("emptybin")});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("Viewer [xdg-open] not found on PATH"), std::string::npos) << r.screen;
}

// ----------------------------------------------------------- class 4
// Waits until the file of that name appears (whole, by a rename) in the
// folder, or the process ends: true when it appeared.
bool appeared(const std::string& folder, const std::string& name, pid_t pid) {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  if (watch < 0) return false;
  ::inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CREATE);
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool seen = fs::exists(folder + "/" + name);
  alignas(inotify_event) char events[4096];
  while (!seen && ended >= 0) {
    pollfd fds[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
    if (::poll(fds, 2, 120000) <= 0) break;
    if (!(fds[0].revents & POLLIN)) break;
    const ssize_t n = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0 && name == e->name) seen = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  if (ended >= 0) ::close(ended);
  ::close(watch);
  return seen || fs::exists(folder + "/" + name);
}

// Interrupted or told to stop while its child works, a program stops the
// child, removes the hand-over temporaries and leaves every file of the
// folder as it was (but its progress file), the files under the fixed
// hand-over names among them.
TEST_F(Run_safety, AnInterruptDuringTheChildRunStopsTheChild) {
  struct Case {
    const char* program;
    Words args;
    const char* progress;
    std::vector<std::string> fixed;  // the hand-over names, planted
    int signal;
  };
  const Case cases[] = {
      {CV5_RE100_PATH, {"cube.CATPart", "o.prt"}, "o.progy5.log", {"o.prt.gco", "o.progy5.log.a5"}, SIGINT},
      {CV5_RE100_PATH, {"cube.CATPart", "o.prt"}, "o.progy5.log", {"o.prt.gco", "o.progy5.log.a5"}, SIGTERM},
      {RE100_CV5_PATH, {"in.prt", "o.CATPart"}, "o.prog5y.log", {"o.CATPart.gco", "o.prog5y.log.5a"}, SIGINT},
      {RE100_CV5_PATH, {"in.prt", "o.CATPart"}, "o.prog5y.log", {"o.CATPart.gco", "o.prog5y.log.5a"}, SIGTERM},
  };
  inputs(*this);
  put("o.prt", OLD);
  put("o.CATPart", OLD);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " signal " + std::to_string(c.signal));
    for (const std::string& name : c.fixed) put(name, MINE);
    fs::remove(temp_path("ready"));
    const std::map<std::string, std::string> before = folder_snapshot(dir_);
    const pid_t pid = start_program(c.program, dir_, temp_path("screen.txt"), c.args, temp_, -1,
                                    environment({"GCV_ARGV_READY=" + temp_path("ready")}));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(appeared(temp_, "ready", pid)) << read_whole_file(temp_path("screen.txt"));
    const pid_t child = static_cast<pid_t>(std::stol(read_whole_file(temp_path("ready"))));
    ASSERT_EQ(::kill(pid, c.signal), 0);
    ASSERT_TRUE(ended_within(pid, 60000));
    EXPECT_EQ(wait_for_program(pid), 255) << read_whole_file(temp_path("screen.txt"));
    // The child was stopped and waited for by the program.
    const bool child_gone = ::kill(child, 0) != 0 && errno == ESRCH;
    EXPECT_TRUE(child_gone);
    if (!child_gone) ::kill(child, SIGKILL);
    EXPECT_NE(read_whole_file(temp_path("screen.txt")).find("Program terminating"), std::string::npos)
        << read_whole_file(temp_path("screen.txt"));
    Folder_run r;
    r.before = before;
    r.after = folder_snapshot(dir_);
    expect_folder_kept(r, {c.progress});
  }
}

// Interrupted or told to stop while a child works (gcv_jt80's STEP
// product structure and sub-part runs, gcv_3dpdf's publish jobs), the JT
// and 3D PDF programs stop the child and wait for it, remove the
// temporaries they made for it and leave the earlier outputs as they were.
// The child is a stand-in that blocks once it has written its ready file.
TEST_F(Run_safety, AnInterruptDuringAJtOrPdfChildStopsTheChild) {
  struct Case {
    const char* name;
    const char* program;
    const char* own_name;  // the stand-in's name the program starts under ("" its own)
    Words args;
    std::vector<std::string> earlier;  // the earlier outputs, planted
    std::vector<std::string> written;  // the files the run may write before the child
  };
  const std::string stand_in = root("stand_in");
  const Case cases[] = {
      {"gcv_jt80 STEP product structure", GCV_JT80_PATH, "",
       {"assembly.gco", "-o", "o.jt", "-z", "tess.config", "write_stepbom", "progress_file", "p.log"},
       {"o.jt", "o.stpx"}, {"p.log", "BOLT.jt", "PLATE.jt"}},
      {"gcv_jt80 sub-part", GCV_JT80_PATH, "gcv_jt80",
       {"two.gco", "-o", "out/o.jt", "-z", "tess.config", "expand_part", "progress_file", "p.log"},
       {"out/o.jt", "out/o/o_solid_0.jt"}, {"p.log"}},
      {"gcv_3dpdf publish job", GCV_3DPDF_PATH, "gcv_3dpdf",
       {"PUBLISH", "list.txt", "wire.gco", "o.pdf", "progress_file", "p.log", "noprogress_xml"},
       {"o.pdf", "o_job.pdf"}, {"p.log"}},
  };
  inputs(*this);
  copy_data("jt/assembly.gco", "assembly.gco");
  copy_data("jt/two_solids.gco", "two.gco");
  fs::create_directories(at("out/o"));
  put("job.xml", "<manifest/>\n");
  put("list.txt", at("job.xml") + "\n");
  for (const Case& c : cases)
    for (const int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(c.name) + " signal " + std::to_string(signal));
      for (const std::string& name : c.earlier) put(name, OLD);
      for (const auto& entry : fs::directory_iterator(temp_)) fs::remove_all(entry.path());
      const std::map<std::string, std::string> before = folder_snapshot(dir_);
      const std::string own = c.own_name[0] ? stand_in + "/" + c.own_name : "";
      const Signalled_run run = run_signalled_at(
          [&] {
            return start_program(c.program, dir_, temp_path("screen.txt"), c.args, temp_, -1,
                                 environment({"GCV_ARGV_READY=" + temp_path("ready")}, c.program), own);
          },
          ready_file(temp_path("ready")), signal);
      const std::string screen = read_whole_file(temp_path("screen.txt"));
      ASSERT_FALSE(run.timed_out) << screen;
      ASSERT_TRUE(run.reached) << "the child never started\n" << screen << read_whole_file(at("p.log"));
      EXPECT_EQ(run.status, 255) << screen;
      // The child was stopped and waited for by the program.
      const pid_t child = static_cast<pid_t>(std::stol(read_whole_file(temp_path("ready"))));
      const bool child_gone = ::kill(child, 0) != 0 && errno == ESRCH;
      EXPECT_TRUE(child_gone);
      if (!child_gone) ::kill(child, SIGKILL);
      EXPECT_NE(screen.find("Program terminating"), std::string::npos) << screen;
      // Nothing of the run is left in the temporary folder but what the
      // stand-in wrote.
      for (const auto& entry : fs::directory_iterator(temp_)) {
        const std::string name = entry.path().filename().string();
        if (name != "ready" && name != "child_argv" && name != "screen.txt") ADD_FAILURE() << "left behind: " << name;
      }
      Folder_run r;
      r.before = before;
      r.after = folder_snapshot(dir_);
      expect_folder_kept(r, c.written);
    }
}

// A .gco file of that many points, so that the document of it takes a
// while to write.
void write_points_gco(const std::string& path, int points) {
  Test_block block(points + 1);
  for (int i = 0; i < points; ++i) {
    auto* p = static_cast<POINT*>(gco_malloc(sizeof(POINT)));
    p->record_type = 1;
    p->x = i;
    p->y = 2.0 * i;
    p->z = 0.5;
    block.add(GCO_POINT, p);
  }
  ASSERT_EQ(put_gco(path.c_str(), GCO_FORM_BINARY, block.slots(), block.count()), 0);
}

// Interrupted while its output is being written, a program leaves the
// earlier output under the output's name and no temporary.  The signal is
// sent as soon as the output's temporary appears; should the write have
// ended first (the program ending 0, or the new output already in its
// place when the signal came), the case is run again on an input four
// times the size.
TEST_F(Run_safety, AnInterruptDuringTheWriteLeavesTheEarlierOutput) {
  struct Case {
    const char* program;
    Words args;
    std::string output;
    bool document_input;  // the input is a CATIA V5 document of the points
    int points;           // of the first try
  };
  const Case cases[] = {
      {GCV_CV5_PATH, {"many.gco", "o.CATPart", "progress_file", "p.log"}, "o.CATPart", false, 4000},
      {CV5_GCV_PATH, {"many.CATPart", "o.gcv", "progress_file", "p.log"}, "o.gcv", true, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    int points = c.points;
    bool hit = false;
    for (int attempt = 0; attempt < 3 && !hit; ++attempt) {
      for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
      write_points_gco(at("many.gco"), points);
      if (HasFatalFailure()) return;
      if (c.document_input) {
        const pid_t made = start_program(GCV_CV5_PATH, dir_, temp_path("made.txt"), {"many.gco", "many.CATPart"}, temp_,
                                         -1, environment({}));
        ASSERT_EQ(wait_for_program(made), 0) << read_whole_file(temp_path("made.txt"));
      }
      put(c.output, OLD);
      const std::map<std::string, std::string> before = folder_snapshot(dir_);
      const Run_point point = created_in(dir_, "." + c.output + ".");
      const Signalled_run run = run_signalled_at(
          [&] {
            return start_program(c.program, dir_, temp_path("screen.txt"), c.args, temp_, -1, environment({}));
          },
          point, SIGINT);
      ASSERT_FALSE(run.timed_out) << read_whole_file(temp_path("screen.txt"));
      ASSERT_GE(run.status, 0) << "the run could not be watched or started";
      ASSERT_TRUE(run.reached) << "the run wrote its output without a temporary";
      const int status = run.status;
      if (status == 0) {
        points *= 4;  // the write ended before the signal came
        continue;
      }
      if (read_whole_file(at(c.output)) != OLD) {
        // The signal came once the output was in its place: nothing of the
        // write may be left behind, and the case is run again, larger.
        for (const auto& entry : fs::directory_iterator(dir_)) {
          EXPECT_NE(entry.path().filename().string().rfind("." + c.output + ".", 0), 0u)
              << "left behind: " << entry.path();
        }
        points *= 4;
        continue;
      }
      hit = true;
      EXPECT_EQ(status, 255) << read_whole_file(temp_path("screen.txt"));
      Folder_run r;
      r.before = before;
      r.after = folder_snapshot(dir_);
      expect_folder_kept(r, {"p.log"});
    }
    EXPECT_TRUE(hit) << "every write ended before the signal";
  }
}

// gcv_jt80 interrupted once its working copy of the tess configuration is
// made (in the temporary folder) removes the copy with its other
// temporaries and leaves the earlier output.  Should the run have ended
// before the signal, it is run again on an input four times the size.
TEST_F(Run_safety, AnInterruptedJtRunRemovesItsWorkingCopy) {
  inputs(*this);
  int points = 4000;
  bool hit = false;
  for (int attempt = 0; attempt < 3 && !hit; ++attempt) {
    write_points_gco(at("many.gco"), points);
    if (HasFatalFailure()) return;
    put("o.jt", OLD);
    const std::map<std::string, std::string> before = folder_snapshot(dir_);
    const Run_point point = created_in(temp_, "raz_vantrel_tess_file_config_file_");
    const Signalled_run run = run_signalled_at(
        [&] {
          return start_program(GCV_JT80_PATH, dir_, temp_path("screen.txt"),
                               {"many.gco", "-o", "o.jt", "-z", "tess.config", "progress_file", "p.log"}, temp_, -1,
                               environment({}));
        },
        point, SIGINT);
    ASSERT_FALSE(run.timed_out) << read_whole_file(temp_path("screen.txt"));
    ASSERT_GE(run.status, 0) << "the run could not be watched or started";
    ASSERT_TRUE(run.reached) << "the run made no working copy";
    const int status = run.status;
    if (status == 0) {
      points *= 4;  // the run ended before the signal came
      continue;
    }
    hit = true;
    EXPECT_EQ(status, 255) << read_whole_file(temp_path("screen.txt"));
    for (const auto& entry : fs::directory_iterator(temp_))
      EXPECT_NE(entry.path().filename().string().rfind("raz_vantrel", 0), 0u) << entry.path();
    Folder_run r;
    r.before = before;
    r.after = folder_snapshot(dir_);
    expect_folder_kept(r, {"p.log"});
  }
  EXPECT_TRUE(hit) << "every run ended before the signal";
}

}  // namespace

// The NX to GCO program run on the user's own files the way a careless user
// could set them up: no output or progress file replaces the part as it is
// opened, a component part, the mask or load-options file; a component
// that cannot be read (missing, not a part file, damaged, placing its own
// parent, nested too deep) is named, counted and ends the run with exit
// code 1 while the rest is written.
//
// Every case runs the real program in a folder of its own; afterwards every
// file of the folder is compared byte for byte with what it held before,
// except those the case names as written, and no other name may appear.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/program_runs.h"

namespace {

namespace fs = std::filesystem;

const double kAxes[6] = {1, 0, 0, 0, 1, 0};

// A part file of one point at (x, 0, 0) made in the layer: 0 or a status.
int point_part(const std::string& file, double x) {
  if (UF_is_initialized() != 1 && UF_initialize() != 0) return -1;
  tag_t part = NULL_TAG, point = NULL_TAG;
  const double at[3] = {x, 0, 0};
  int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part);
  if (s == 0) s = UF_CURVE_create_point(at, &point);
  if (s == 0) s = UF_PART_save();
  UF_PART_close_all();
  UF_terminate();
  return s;
}

// A part of a point placing each child file (named from the part's folder)
// once, the children made first as point parts unless they exist.
int assembly(const std::string& dir, const std::string& top, const std::vector<std::string>& children,
             bool own_point = true) {
  for (std::size_t k = 0; k < children.size(); ++k) {
    const std::string file = dir + "/" + children[k];
    fs::create_directories(fs::path(file).parent_path());
    if (!fs::exists(file))
      if (int s = point_part(file, 10.0 * (k + 1))) return s;
  }
  if (UF_is_initialized() != 1 && UF_initialize() != 0) return -1;
  tag_t part = NULL_TAG, point = NULL_TAG;
  const double at[3] = {0, 0, 0};
  int s = UF_PART_new((dir + "/" + top).c_str(), UF_PART_METRIC, &part);
  if (s == 0 && own_point) s = UF_CURVE_create_point(at, &point);
  for (std::size_t k = 0; s == 0 && k < children.size(); ++k) {
    const double origin[3] = {0, 100.0 * (k + 1), 0};
    tag_t instance = NULL_TAG;
    UF_PART_load_status_t load{};
    s = UF_ASSEM_add_part_to_assembly(part, (dir + "/" + children[k]).c_str(), "", "", origin, kAxes, 1, &instance,
                                      &load);
    UF_PART_free_load_status(&load);
  }
  if (s == 0) s = UF_PART_set_display_part(part);
  if (s == 0) s = UF_PART_save();
  UF_PART_close_all();
  UF_terminate();
  return s;
}

// The part file with the child name of its instances replaced (the layer
// keeps a text as "t<length>:<text>").
void rename_child(const std::string& file, const std::string& from, const std::string& to) {
  std::string text = read_whole_file(file);
  const std::string a = "t" + std::to_string(from.size()) + ":" + from;
  const std::string b = "t" + std::to_string(to.size()) + ":" + to;
  for (std::size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + b.size()))
    text.replace(at, a.size(), b);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

constexpr const char* OLD_GCO = "old gco file\n";
constexpr const char* OLD_LOG = "old progress file\n";

void earlier_outputs(const std::string& dir) {
  std::ofstream(dir + "/out.gco", std::ios::binary) << OLD_GCO;
  std::ofstream(dir + "/p.log", std::ios::binary) << OLD_LOG;
}

// top.prt placing child.prt.
void top_and_child(const std::string& dir) {
  earlier_outputs(dir);
  ASSERT_EQ(assembly(dir, "top.prt", {"child.prt"}), 0);
}

// top.prt placing child.prt, whose file is then replaced by what `make`
// leaves there.
template <void (*make)(const std::string& child)>
void unreadable_child(const std::string& dir) {
  top_and_child(dir);
  fs::remove(dir + "/child.prt");
  make(dir + "/child.prt");
}
void missing(const std::string&) {}
void folder(const std::string& child) { fs::create_directory(child); }
void device(const std::string& child) { fs::create_symlink("/dev/zero", child); }
void fifo(const std::string& child) { ASSERT_EQ(::mkfifo(child.c_str(), 0600), 0); }
void empty(const std::string& child) { std::ofstream(child, std::ios::binary); }
void damaged(const std::string& child) { std::ofstream(child, std::ios::binary) << "gcv_store 1 nxopen 7\nnot a line\n"; }

// A chain of parts: top.prt -> c1.prt -> ... -> c<n>.prt, each placing the
// next (the last a point part).
void chain(const std::string& dir, int n) {
  earlier_outputs(dir);
  ASSERT_EQ(assembly(dir, "top.prt", {"c1.prt"}), 0);
  const std::string text = read_whole_file(dir + "/top.prt");
  for (int k = 1; k < n; ++k) {
    const std::string file = dir + "/c" + std::to_string(k) + ".prt";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    rename_child(file, "c1.prt", "c" + std::to_string(k + 1) + ".prt");
  }
  ASSERT_EQ(point_part(dir + "/c" + std::to_string(n) + ".prt", 5), 0);
}

// The kept drafting part, whose drawing places the pattern part symbol.prt,
// with that part beside it in the sub-folder.
void drafting_with_pattern(const std::string& dir, const std::string& sub) {
  earlier_outputs(dir);
  fs::create_directories(dir + "/" + sub);
  for (const char* name : {"drafting.prt", "symbol.prt"})
    fs::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nxopen/" + name, dir + "/" + sub + name);
}

struct Safety_case {
  const char* name;
  void (*setup)(const std::string& dir);
  std::vector<std::string> args;
  int exit_code;
  std::vector<const char*> screen;  // each on standard output or error
  std::vector<Written_file> written;  // a .gco file written loads with the DESIGN and more
};

void PrintTo(const Safety_case& c, std::ostream* os) { *os << c.name; }

const std::vector<Written_file> kRead{{"out.gco", nullptr, 1}, {"p.log", "UG->GCV returning completion code 1\n"}};

const Safety_case cases[] = {
    {"a part named without prt is the file opened",
     [](const std::string& dir) {
       earlier_outputs(dir);
       ASSERT_EQ(point_part(dir + "/struct.prt", 1), 0);
     },
     {"struct", "out.gco", "progress_file", "struct.prt"}, 3,
     {"Error - progress file struct.prt is the same file as the input file struct.prt\n"}, {}},
    {"an output named as the part opened",
     [](const std::string& dir) {
       earlier_outputs(dir);
       ASSERT_EQ(point_part(dir + "/struct.prt", 1), 0);
     },
     {"struct", "struct.prt", "progress_file", "p.log"}, 3,
     {"Error - output file struct.prt is the same file as the input file struct.prt\n"}, {}},
    {"the output is a component", top_and_child, {"top.prt", "child.prt", "progress_file", "p.log"}, 3,
     {"Error - output file child.prt is the same file as the component part "}, {}},
    {"the output is a link to a component",
     [](const std::string& dir) {
       top_and_child(dir);
       fs::create_symlink("child.prt", dir + "/link.gco");
     },
     {"top.prt", "link.gco", "progress_file", "p.log"}, 3,
     {"Error - output file link.gco is the same file as the component part "}, {}},
    {"the progress file is a component of a sub folder",
     [](const std::string& dir) {
       earlier_outputs(dir);
       ASSERT_EQ(assembly(dir, "top.prt", {"sub/child.prt"}), 0);
     },
     {"top.prt", "out.gco", "progress_file", "sub/child.prt"}, 3,
     {"Error - progress file sub/child.prt is the same file as the component part "}, {}},
    {"the progress file is a component of a component",
     [](const std::string& dir) {
       earlier_outputs(dir);
       ASSERT_EQ(assembly(dir, "sub.prt", {"leaf.prt"}), 0);
       ASSERT_EQ(assembly(dir, "top.prt", {"sub.prt"}), 0);
     },
     {"top.prt", "out.gco", "progress_file", "leaf.prt"}, 3,
     {"Error - progress file leaf.prt is the same file as the component part "}, {}},
    {"the output is a pattern part of the drawings",
     [](const std::string& dir) { drafting_with_pattern(dir, ""); },
     {"drafting.prt", "symbol.prt", "draft", "progress_file", "p.log"}, 3,
     {"Error - output file symbol.prt is the same file as the pattern part symbol.prt\n"}, {}},
    {"the progress file is a pattern part beside the part in its folder",
     [](const std::string& dir) { drafting_with_pattern(dir, "parts/"); },
     {"parts/drafting.prt", "out.gco", "draft", "progress_file", "parts/symbol.prt"}, 3,
     {"Error - progress file parts/symbol.prt is the same file as the pattern part parts/symbol.prt\n"}, {}},
    {"a damaged component is still held", unreadable_child<damaged>, {"top.prt", "child.prt", "progress_file", "p.log"},
     3, {"Error - output file child.prt is the same file as the component part "}, {}},
    {"the progress file is the selected component", top_and_child,
     {"top.prt", "out.gco", "component", "child", "progress_file", "child.prt"}, 3,
     {"Error - progress file child.prt is the same file as the component part "}, {}},
    {"the progress file is the mask file",
     [](const std::string& dir) {
       top_and_child(dir);
       std::ofstream(dir + "/m.mask") << "OFF POI\n";
     },
     {"top.prt", "out.gco", "mask", "m.mask", "progress_file", "m.mask"}, 3,
     {"Error - progress file m.mask is the same file as the mask file m.mask\n"}, {}},
    {"the progress file is the load options file",
     [](const std::string& dir) {
       top_and_child(dir);
       std::ofstream(dir + "/load_options.def") << "load_latest 0\n";
     },
     {"top.prt", "out.gco", "progress_file", "load_options.def"}, 3,
     {"Error - progress file load_options.def is the same file as the load options file load_options.def\n"}, {}},
    {"a missing component", unreadable_child<missing>, {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"Error - component child.prt of part ", "is not read: its part cannot be loaded", "1 components are not read"},
     kRead},
    {"a component that is a folder", unreadable_child<folder>, {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"Error - component child.prt of part ", "is not read: its part cannot be loaded"}, kRead},
    {"a component that is a device", unreadable_child<device>, {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"Error - component child.prt of part ", "is not read: its part cannot be loaded"}, kRead},
    {"a component that is a fifo", unreadable_child<fifo>, {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"Error - component child.prt of part ", "is not read: its part cannot be loaded"}, kRead},
    {"an empty component", unreadable_child<empty>, {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"is not read: its part cannot be loaded - The part file is not a valid part"}, kRead},
    {"a damaged component", unreadable_child<damaged>, {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"is not read: its part cannot be loaded - The part file is not a valid part"}, kRead},
    {"a component placing its own part",
     [](const std::string& dir) {
       top_and_child(dir);
       rename_child(dir + "/top.prt", "child.prt", "top.prt");
     },
     {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"Error - component top.prt of part ", "is not read: its part holds the part that places it"}, kRead},
    {"components in a cycle",
     [](const std::string& dir) {
       earlier_outputs(dir);
       // top -> a -> b, then b made to place a.
       ASSERT_EQ(assembly(dir, "a.prt", {"b.prt"}), 0);
       ASSERT_EQ(assembly(dir, "top.prt", {"a.prt"}), 0);
       ASSERT_EQ(assembly(dir, "b2.prt", {"a.prt"}), 0);
       fs::rename(dir + "/b2.prt", dir + "/b.prt");
     },
     {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"Error - component a.prt of part ", "is not read: its part holds the part that places it"}, kRead},
    {"a damaged part is refused with its line",
     [](const std::string& dir) {
       earlier_outputs(dir);
       damaged(dir + "/bad.prt");
     },
     {"bad.prt", "out.gco", "progress_file", "p.log"}, 4, {"Error - part bad.prt is refused: line 2"},
     {{"p.log", "UG->GCV returning completion code 4\n"}}},
    {"components nested too deep", [](const std::string& dir) { chain(dir, 70); },
     {"top.prt", "out.gco", "progress_file", "p.log"}, 1,
     {"is not read: it lies more than 64 levels below the top part", "1 components are not read"}, kRead},
};

class Nx_run_safety_test : public Read_leg_test, public ::testing::WithParamInterface<Safety_case> {};

TEST_P(Nx_run_safety_test, FilesAfterTheRun) {
  const Safety_case& c = GetParam();
  const std::string dir = temp_path("run");
  fs::create_directory(dir);
  c.setup(dir);
  if (HasFatalFailure()) return;
  const Folder_run run = run_in_folder(RE100_GCV_PATH, dir, temp_path("screen.txt"), c.args, dir);
  EXPECT_EQ(run.status, c.exit_code) << run.screen;
  for (const char* text : c.screen) EXPECT_NE(run.screen.find(text), std::string::npos) << text << "\n" << run.screen;

  expect_files_written(run, dir, c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, Nx_run_safety_test, ::testing::ValuesIn(cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Two components of one file name in two folders are two parts: each gets
// a detail of its own name, and a CATIA session a sub-part model of each.
TEST_F(Read_leg_test, PartsOfOneNameInTwoFoldersStayTwo) {
  const std::string dir = temp_path("twice");
  fs::create_directory(dir);
  ASSERT_EQ(assembly(dir, "top.prt", {"a/child.prt", "b/child.prt"}), 0);
  const Folder_run gco = run_in_folder(RE100_GCV_PATH, dir, temp_path("s1.txt"), {"top.prt", "top.gco"}, dir);
  ASSERT_EQ(gco.status, 0) << gco.screen;
  GCO_block_struct block{nullptr, 0, 0, 0};
  ASSERT_GT(load_gco_file((dir + "/top.gco").c_str(), &block), 0);
  std::vector<std::string> names;
  for (int i = 1; i < block.num_ents; ++i) {
    if (!block.gco_data[i].header || block.gco_data[i].header->entity_type != GCO_DETAIL) continue;
    char text[256] = "";
    copy_tag_attribute_text(block.gco_data, i, text, sizeof text);
    names.emplace_back(text);
  }
  free_gco_block(&block);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  EXPECT_EQ(names[0], "child");

  const Folder_run session =
      run_in_folder(RE100_CVDAT_PATH, dir, temp_path("s2.txt"), {"top.prt", "top.model", "TOP", "session"}, dir);
  ASSERT_EQ(session.status, 0) << session.screen;
  int models = 0;
  for (const auto& [name, content] : session.after)
    if (name.size() > 6 && name.compare(name.size() - 6, 6, ".model") == 0 && name.rfind("CHILD", 0) == 0) ++models;
  EXPECT_EQ(models, 2) << session.screen;
}

// A CATIA V4 session whose sub-part model would be the progress file is
// refused, as any output named like a file of the run is: exit code 3,
// both named, and no file of the session made.
TEST_F(Read_leg_test, ASessionSubPartNamedLikeTheProgressFileIsRefused) {
  const std::string dir = temp_path("session");
  fs::create_directory(dir);
  ASSERT_EQ(assembly(dir, "top.prt", {"child.prt"}), 0);
  const Folder_run run = run_in_folder(RE100_CVDAT_PATH, dir, temp_path("session.txt"),
                                       {"top.prt", "top.model", "TOP", "session", "progress_file", "CHILD.model"}, dir);
  EXPECT_EQ(run.status, 3) << run.screen;
  EXPECT_NE(run.screen.find("Error - output file CHILD.model is the same file as the progress file"), std::string::npos)
      << run.screen;
  expect_folder_kept(run, {"CHILD.model"});
  EXPECT_NE(read_whole_file(dir + "/CHILD.model").find("UG->CATIA returning completion code 3"), std::string::npos);
}

// A part of components alone, with no object of its own, is read: its
// components' details and dittos.
TEST_F(Read_leg_test, AnAssemblyOfComponentsAloneIsRead) {
  const std::string dir = temp_path("alone");
  fs::create_directory(dir);
  ASSERT_EQ(assembly(dir, "top.prt", {"a.prt", "b.prt"}, false), 0);
  const Folder_run run = run_in_folder(RE100_GCV_PATH, dir, temp_path("alone.txt"), {"top.prt", "top.gco"}, dir);
  ASSERT_EQ(run.status, 0) << run.screen;
  GCO_block_struct block{nullptr, 0, 0, 0};
  ASSERT_GT(load_gco_file((dir + "/top.gco").c_str(), &block), 0);
  int dittos = 0, details = 0;
  for (int i = 1; i < block.num_ents; ++i) {
    if (!block.gco_data[i].header) continue;
    if (block.gco_data[i].header->entity_type == GCO_DITTO) ++dittos;
    if (block.gco_data[i].header->entity_type == GCO_DETAIL) ++details;
  }
  free_gco_block(&block);
  EXPECT_EQ(dittos, 2);
  EXPECT_EQ(details, 2);
}

// A .gco file that the file-size limit stops leaves the earlier one, and
// the screen names the file and the reason.
TEST_F(Read_leg_test, AWriteStoppedByTheFileSizeLimitNamesTheFileAndWhy) {
  const std::string dir = temp_path("limit");
  fs::create_directory(dir);
  earlier_outputs(dir);
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new((dir + "/many.prt").c_str(), UF_PART_METRIC, &part), 0);
  for (int i = 0; i < 400; ++i) {
    const double at[3] = {1.0 * i, 2, 3};
    tag_t point = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  }
  save_and_end();
  const std::string screen = temp_path("limit.txt");
  const pid_t pid = start_program(RE100_GCV_PATH, dir, screen, {"many.prt", "out.gco", "ascii", "progress_file", "/dev/null"},
                                  dir, 8192);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_for_program(pid), 1);
  const std::string shown = read_whole_file(screen);
  EXPECT_NE(shown.find("Error - gco file out.gco not written: File too large\n"), std::string::npos) << shown;
  EXPECT_EQ(read_whole_file(dir + "/out.gco"), OLD_GCO);
}

}  // namespace

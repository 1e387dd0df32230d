// Every translator accounts for every entity of its input: one table over
// the programs and fixtures of each kind a program cannot carry, run as a
// user runs them.  Each row checks the exit code, the entities named as
// not written (by kind), the account's closing line and the file status
// box; the fixtures whose entities all go through show none lost and end
// 0.  Then the account's counts against what the read leg finds in the
// output, for round trips the other tests already run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/file/gco_file.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

const std::string data_dir = std::string(GCV_TEST_DATA_DIR) + "/";

// The account rows of a progress file's text: kind -> read, written,
// converted, not written.
struct Counts {
  int read = 0, written = 0, converted = 0, not_written = 0;
};
std::map<std::string, Counts> account_of(const std::string& log) {
  std::map<std::string, Counts> rows;
  std::istringstream in(log);
  std::string line;
  bool inside = false;
  int rules = 0;
  while (std::getline(in, line)) {
    if (line.find("  Account of gco entities :-") != std::string::npos) {
      inside = true;
      rules = 0;
      rows.clear();
      continue;
    }
    if (!inside) continue;
    if (line.rfind("  -----------  -------", 0) == 0) {
      if (++rules == 2) inside = false;
      continue;
    }
    if (rules != 1 || line.size() < 16) continue;
    Counts c;
    const std::string kind = line.substr(2, 13).substr(0, line.substr(2, 13).find_last_not_of(' ') + 1);
    std::istringstream numbers(line.substr(15));
    numbers >> c.read >> c.written >> c.converted >> c.not_written;
    rows[kind] = c;
  }
  return rows;
}

// The kinds named in "not written : " lines, one entry per line.
std::vector<std::string> named_kinds(const std::string& log) {
  std::vector<std::string> kinds;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(") not written : ");
    if (at == std::string::npos) continue;
    const std::size_t open = line.rfind(" (", at);
    if (open != std::string::npos) kinds.push_back(line.substr(open + 2, at - open - 2));
  }
  return kinds;
}

// Every progress file a run left in its folder (or below), joined.
std::string progress_texts(const std::string& dir) {
  std::string text;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name.find(".log") == std::string::npos && name.find("prog") == std::string::npos) continue;
    text += read_whole_file(e.path().string());
  }
  return text;
}

// A block of a point, a line and a cube B-rep solid: the CATIA V5 writer
// writes the first two and has no writer for the solid.
void write_solid_and_wire(const std::string& path) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "account", 0, 0, 0, 1.0));
  b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 10.0, 0.0, 0.0, STRING_ITEM_END));
  add_cube_brep(b, 10.0);
  // A facetted solid, which the CATIA V5 write leg writes only under
  // VX_CATIA5_FSOLIDS.
  std::unique_ptr<Fcetsol_slot> box = make_box_fcetsol({20, 0, 0}, {30, 10, 10});
  b.add(GCO_FCETSOL, box->slot()->entity);
  box->slot()->entity = nullptr;
  ASSERT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
}

// Points and lines only: every one goes through.
void write_wire(const std::string& path) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "wire", 0, 0, 0, 1.0));
  for (int i = 0; i < 3; ++i) b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0 * i, 2.0, 3.0));
  for (int i = 0; i < 2; ++i)
    b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 1.0 * i, 0.0, 10.0, 1.0 * i, 0.0, STRING_ITEM_END));
  ASSERT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
}

// A free plane beside a cube B-rep solid: gcoxt27 makes no body of a
// plane.
void write_plane_and_cube(const std::string& path) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "plane", 0, 0, 0, 1.0));
  b.add(GCO_PLANE, create_plane(0));
  add_cube_brep(b, 10.0);
  ASSERT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
}

struct Row {
  const char* name;
  // The program and its arguments; "@" stands for the run's folder and
  // "%" for the test data folder.
  std::vector<std::string> argv;
  // What the row writes into the folder first (none: nothing).
  void (*prepare)(const std::string& dir);
  int exit_code;
  std::vector<std::string> named;  // kinds named as not written, in order
  const char* closing;             // the account's closing line
  const char* screen;              // a text the screen holds ("" none)
  std::vector<std::string> lines = {};  // lines the progress file holds, each whole
  // Variables set for the run beyond the table's own ("@" and "%" as in
  // argv).
  std::vector<std::pair<std::string, std::string>> env = {};
};

std::string expand(const std::string& word, const std::string& dir) {
  std::string out;
  for (char c : word) {
    if (c == '@') out += dir;
    else if (c == '%') out += std::string(GCV_TEST_DATA_DIR);
    else out += c;
  }
  return out;
}

void prepare_solid_and_wire(const std::string& dir) { write_solid_and_wire(dir + "/in.gco"); }
void prepare_wire(const std::string& dir) { write_wire(dir + "/in.gco"); }
void prepare_plane_and_cube(const std::string& dir) { write_plane_and_cube(dir + "/in.gco"); }
// jt/assembly.gco with every ditto at scale 2: each detail is written from
// a scaled copy of its members.
void prepare_scaled_assembly(const std::string& dir) {
  GCO_block_struct block{};
  ASSERT_GE(load_gco_file((data_dir + "jt/assembly.gco").c_str(), &block), 0);
  int dittos = 0;
  for (int i = 0; i < block.num_ents; ++i) {
    HEntity_definition& s = block.gco_data[i];
    if (s.he_id < 0 || !s.header || !s.entity || s.header->entity_type != GCO_DITTO) continue;
    static_cast<DITTO*>(s.entity)->scale = 2.0;
    ++dittos;
  }
  EXPECT_GT(dittos, 0);
  EXPECT_EQ(put_gco((dir + "/in.gco").c_str(), 1, block.gco_data, block.num_ents), 0);
  free_gco_block(&block);
}
// A file where the output's folder should be: nothing can be written there.
void prepare_blocked_folder(const std::string& dir) { std::ofstream(dir + "/blocked") << "a file\n"; }
// jt/assembly.gco with the ditto of PLATE (detail 47) placing BOLT
// (detail 50) instead: no ditto places PLATE.
void prepare_unplaced_detail(const std::string& dir) {
  std::string text = read_whole_file(data_dir + "jt/assembly.gco");
  const std::string plate = "\n3,47,1,1,0,0,0,1,0,0,0,1,100,0,0\n";
  const std::size_t at = text.find(plate);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, plate.size(), "\n3,50,1,1,0,0,0,1,0,0,0,1,100,0,0\n");
  std::ofstream(dir + "/in.gco", std::ios::binary) << text;
}
void prepare_catia4_solids(const std::string& dir) {
  Program_setup setup;
  setup.folder = dir;
  setup.env = {{"TEMP", dir}};
  const Program_run r = run_program({CVFIL_GCV, data_dir + "catia4/solids.model", dir + "/solids.gco",
                                     "progress_file", dir + "/cvfil.txt"},
                                    setup);
  ASSERT_TRUE(fs::exists(dir + "/solids.gco")) << r.out << r.err;
  fs::remove(dir + "/cvfil.txt");
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"cvfil_gcv: a wireframe model goes through whole",
       {CVFIL_GCV, "%/catia4/wireframe.model", "@/out.gco", "progress_file", "@/p.log"}, nullptr, 0, {},
       "  Every entity read was written", "GCO file successfully created"},
      {"gcv_cvdat: a blank first slot is no entity: the texts beside it go through",
       {GCV_CVDAT, "%/catia5/texts.gco", "@/out.model", "TEXTS", "progress_file", "@/p.log"}, nullptr, 0, {},
       "  Every entity read was written", "CATIA file successfully created"},
      {"gcoxt27: the B-rep of a CATIA V4 model read without pdegen",
       {GCOXT27, "@/solids.gco", "@/out", "progress_file", "@/p.log"}, prepare_catia4_solids, 1, {}, "", ""},
      {"gcv_re100: a GD&T dimension NX cannot take",
       {GCV_RE100, "%/nx_write/gdt.gco", "@/out.prt", "progress_file", "@/p.log"}, nullptr, 1, {"Groups"},
       "  1 of 10 entities not written - see progress file", "Incomplete Unigraphics"},
      {"gcv_cv5: beside wireframe and a B-rep solid a facetted solid is named, the part incomplete",
       {GCV_CV5, "@/in.gco", "@/out.CATPart"}, prepare_solid_and_wire, 1, {"Fsolids"},
       "  1 of 4 entities not written - see progress file", "Incomplete CATIA5"},
      {"gcv_cv5: under print_info the facetted solid is named all the same",
       {GCV_CV5, "@/in.gco", "@/out.CATPart", "print_info"}, prepare_solid_and_wire, 1, {"Fsolids"},
       "  1 of 4 entities not written - see progress file", "Incomplete CATIA5"},
      {"gcv_cv5: wireframe goes through whole",
       {GCV_CV5, "@/in.gco", "@/out.CATPart"}, prepare_wire, 0, {}, "  Every entity read was written",
       "CATIA5"},
      {"gcv_cv5: a CGR file draws the solids; the line beside them is named, the file incomplete",
       {GCV_CV5, "%/jt/two_solids.gco", "@/out.CATPart", "create_cgr"}, nullptr, 1, {"Lines"},
       "  1 of 3 entities not written - see progress file", "Incomplete CATIA5"},
      {"cv5_gcv: a product's part whose file is gone is named",
       {CV5_GCV, "%/caa/product/top.CATProduct", "@/out.gcv"}, nullptr, 4, {"Documents"},
       "  1 of 5 entities not written - see progress file", ""},
      {"cv5_gcv: a CATIA V4 model goes through whole",
       {CV5_GCV, "%/catia4/wireframe.model", "@/out.gcv"}, nullptr, 0, {}, "  Every entity read was written", ""},
      {"gcv_jt80: the CSG solids go in as the kernel's bodies",
       {GCV_JT80, "%/parasolid/csg.gco", "-o", "@/out/csg.jt", "-z", "%/jt/tessGCO.config"}, nullptr, 0, {},
       "  Every entity read was written", "JT file successfully created"},
      {"gcv_jt80: the drawing's annotations, the free texts and a semantic note without extended_pmi are named",
       {GCV_JT80, "%/nx_write/notes.gco", "-o", "@/out/notes.jt", "-z", "%/jt/tessGCO.config"}, nullptr, 1,
       {"Texts", "Symbols", "Symbols", "Symbols", "Texts", "Texts", "Texts", "Symbols"},
       "  8 of 9 entities not written - see progress file", "Incomplete JT"},
      // What gcoxt27 has no Parasolid form for is named, the run ends 1,
      // and without a body placed no file is written.
      {"gcoxt27: a part's free PMI texts, no file",
       {GCOXT27, "%/catia5/texts.gco", "@/out.x_t", "progress_file", "@/p.log"}, nullptr, 1,
       {"Symbols", "Symbols", "Symbols", "Symbols"}, "  4 of 4 entities not written - see progress file",
       "No data written to Parasolid 27.0 file",
       {"Error: gco id 1 (Symbols) not written : Warning: GCO DIMENSION2 entities were not written: this version does "
        "not write them",
        "Warning: 4 GCO DIMENSION2 entities were not written: this version does not write them"}},
      {"gcoxt27: a drawing, its texts and dimensions",
       {GCOXT27, "%/nx_write/notes.gco", "@/out.x_t", "progress_file", "@/p.log"}, nullptr, 1,
       {"Drawings", "Texts", "Texts", "Texts", "Texts", "Symbols", "Symbols", "Symbols", "Symbols"},
       "  9 of 9 entities not written - see progress file", "No data written to Parasolid 27.0 file",
       {"Error: gco id 1 (Drawings) not written : Warning: GCO DRAWING entities were not written: this version does "
        "not write them",
        "Error: gco id 5 (Texts) not written : Warning: GCO TEXT in a drawing entities were not written: this "
        "version does not write them"}},
      {"gcoxt27: the solid is written, its PMI and model views named",
       {GCOXT27, "%/pdf3d/pmi.gco", "@/out.x_t", "progress_file", "@/p.log"}, nullptr, 1,
       {"Symbols", "Symbols", "Symbols", "Symbols", "Dimensions", "3D Views", "3D Views", "3D Views"},
       "  8 of 9 entities not written - see progress file", "Incomplete Parasolid 27.0 file created",
       {"Error: gco id 52 (3D Views) not written : Warning: GCO VIEW_3D entities were not written: this version "
        "does not write them"}},
      {"gcoxt27: a line beside the solids needs create_wire",
       {GCOXT27, "%/jt/two_solids.gco", "@/out.x_t", "progress_file", "@/p.log"}, nullptr, 1, {"Lines"},
       "  1 of 3 entities not written - see progress file", "Incomplete Parasolid 27.0 file created",
       {"Error: gco id 91 (Lines) not written : Warning: GCO STRING entities were not written: curves are written to "
        "Parasolid with create_wire only"}},
      {"gcoxt27: with create_wire the line is a wire body",
       {GCOXT27, "%/jt/two_solids.gco", "@/out.x_t", "create_wire", "progress_file", "@/p.log"}, nullptr, 0, {},
       "  Every entity read was written", "Parasolid 27.0 file successfully created"},
      {"gcoxt27: an axis system and GD&T beside the solid",
       {GCOXT27, "%/catia5/pmi_part.gco", "@/out.x_t", "progress_file", "@/p.log"}, nullptr, 1,
       {"Dimensions", "Dimensions", "Dimensions", "Symbols", "Axis systems"},
       "  5 of 6 entities not written - see progress file",
       "Incomplete Parasolid 27.0 file created",
       {"Warning: 1 GCO ESPACE entities were not written: this version does not write them"}},
      {"gcoxt27: a group, a point and the GD&T it gathers",
       {GCOXT27, "%/nx_write/gdt.gco", "@/out.x_t", "progress_file", "@/p.log"}, nullptr, 1,
       {"Dimensions", "Dimensions", "Groups", "Dimensions", "Dimensions", "Points", "Symbols", "Dimensions",
        "Dimensions"},
       "  9 of 10 entities not written - see progress file", "Incomplete Parasolid 27.0 file created",
       {"Warning: 1 GCO GROUP entities were not written: this version does not write them",
        "Warning: 1 GCO POINT entities were not written: points are written to Parasolid with create_wire only"}},
      {"gcoxt27: a plane makes no body, named with that reason",
       {GCOXT27, "@/in.gco", "@/out.x_t", "progress_file", "@/p.log"}, prepare_plane_and_cube, 1, {"Planes"},
       "  1 of 2 entities not written - see progress file", "Incomplete Parasolid 27.0 file created",
       {"Error: gco id 1 (Planes) not written : Warning: GCO PLANE entities were not written: a plane makes no "
        "Parasolid body"}},
      // An empty text (BOLT's, no line) gives nothing to write: named, the
      // run incomplete, as gcv_jt80 names it.
      {"gcv_cvdat: an empty text is named",
       {GCV_CVDAT, "%/jt/assembly.gco", "@/out.model", "ASSY", "progress_file", "@/p.log"}, nullptr, 1, {"Texts"},
       "  1 of 6 entities not written - see progress file", "Incomplete CATIA file created",
       {"Error: gco id 49 (Texts) not written : the text holds no character: nothing to write"}},
      // In a session, or a product structure, BOLT is a sub-part model of
      // its own, written from a copy of its detail: its empty text is
      // named as the entity of the input all the same.  The master of the
      // session holds nothing but the dittos ("No data written"): a model
      // of no element, which the session's procedures fill, and the
      // session is written.
      {"gcv_cvdat: an empty text of a session's sub-part is named",
       {GCV_CVDAT, "%/jt/assembly.gco", "@/ASSY.model", "ASSY", "session", "progress_file", "@/p.log"}, nullptr, 1,
       {"Texts"}, "  1 of 6 entities not written - see progress file", "No data written to CATIA file",
       {"Error: gco id 49 (Texts) not written : the text holds no character: nothing to write"}},
      {"gcv_cvdat: an empty text of a product structure's sub-part is named",
       {GCV_CVDAT, "%/jt/assembly.gco", "@/ASSY.model", "ASSY", "ps_assy", "progress_file", "@/p.log"}, nullptr, 1,
       {"Texts"}, "  1 of 6 entities not written - see progress file", "",
       {"Error: gco id 49 (Texts) not written : the text holds no character: nothing to write"}},
      {"gcv_re100: an empty text is named",
       {GCV_RE100, "%/jt/assembly.gco", "@/out.prt", "progress_file", "@/p.log"}, nullptr, 1, {"Texts"},
       "  1 of 6 entities not written - see progress file", "Incomplete Unigraphics",
       {"Error: gco id 49 (Texts) not written : the text holds no character: nothing to write"}},
      // A write that keeps nothing (its folder is a file) names every
      // entity of its input; the account closes as a failed write.
      {"cvfil_gcv: a .gco file that cannot be written names every entity",
       {CVFIL_GCV, "%/catia4/wireframe.model", "@/blocked/out.gco", "progress_file", "@/p.log"},
       prepare_blocked_folder, 1,
       {"Points", "Points", "Lines", "Lines", "Arcs", "Arcs", "Conics", "Planes", "Axis systems", "Points", "Symbols"},
       "  The write failed: GCO file @/blocked/out.gco not written", "No data written to GCO file"},
      {"cv5_gcv: a .gco file that cannot be written names every entity",
       {CV5_GCV, "%/catia4/wireframe.model", "@/blocked/out.gcv"}, prepare_blocked_folder, 1,
       {"Points", "Points", "Lines", "Lines", "Arcs", "Arcs", "Conics", "Planes", "Axis systems", "Points", "Symbols"},
       "  The write failed: GCO file @/blocked/out.gcv not written", "", {}, {{"VXC_PROG_FILE", "@/p.log"}}},
      {"gcv_cvdat: a model that cannot be made names every entity",
       {GCV_CVDAT, "%/jt/two_solids.gco", "@/blocked/out.model", "TWO", "progress_file", "@/p.log"},
       prepare_blocked_folder, 1, {"Bsolids", "Bsolids", "Lines"},
       "  The write failed: model @/blocked/out.model not written", "No data written to CATIA file",
       {"Error: gco id 91 (Lines) not written : model @/blocked/out.model not written",
        "  3 of 3 entities not written - see progress file"}},
      {"gcv_cvdat: a session none of whose files is kept names every entity",
       {GCV_CVDAT, "%/jt/assembly.gco", "@/blocked/ASSY.model", "ASSY", "session", "progress_file", "@/p.log"},
       prepare_blocked_folder, 1, {"Details", "Texts", "Details", "Dittos", "Dittos", "Dittos"},
       "  The write failed: session @/blocked/ASSY.model not written - none of its files is kept", "",
       {"Error: gco id 49 (Texts) not written : session @/blocked/ASSY.model not written - none of its files is kept",
        "  6 of 6 entities not written - see progress file"}},
      // As a session, a product structure whose sub-part fails keeps none
      // of its files.
      {"gcv_cvdat: a product structure none of whose files is kept names every entity",
       {GCV_CVDAT, "%/jt/assembly.gco", "@/blocked/ASSY.model", "ASSY", "ps_assy", "progress_file", "@/p.log"},
       prepare_blocked_folder, 1, {"Details", "Texts", "Details", "Dittos", "Dittos", "Dittos"},
       "  The write failed: product structure @/blocked/assy.model not written - none of its files is kept", "",
       {"Error: gco id 47 (Details) not written : product structure @/blocked/assy.model not written - none of its "
        "files is kept",
        "  6 of 6 entities not written - see progress file"}},
      {"gcoxt27: a transmit file that cannot be made names every entity",
       {GCOXT27, "%/jt/two_solids.gco", "@/blocked/out.x_t", "create_wire", "progress_file", "@/p.log"},
       prepare_blocked_folder, 255, {"Bsolids", "Bsolids", "Lines"},
       "  The write failed: Parasolid file @/blocked/out.xmt_txt not written", "",
       {"Error: gco id 1 (Bsolids) not written : Parasolid file @/blocked/out.xmt_txt not written"}},
      {"gcv_re100: a part that cannot be made names every entity",
       {GCV_RE100, "%/jt/two_solids.gco", "@/blocked/out.prt", "progress_file", "@/p.log"},
       prepare_blocked_folder, 1, {"Bsolids", "Bsolids", "Lines"},
       "  The write failed: NX part @/blocked/out.prt not written", "No data written to Unigraphics",
       {"Error: gco id 46 (Bsolids) not written : NX part @/blocked/out.prt not written"}},
      {"gcv_re100: an assembly whose parts cannot be made names every entity",
       {GCV_RE100, "%/jt/assembly.gco", "@/blocked/out.prt", "progress_file", "@/p.log"},
       prepare_blocked_folder, 1, {"Details", "Texts", "Details", "Dittos", "Dittos", "Dittos"},
       "  The write failed: NX part @/blocked/out.prt not written", ""},
      // A product whose parts name what they leave out is written all the
      // same: its account names them and does not close as a failed write.
      // The details are written through the dittos placing them.
      {"gcv_cv5: a product's parts name what they leave out",
       {GCV_CV5, "%/jt/assembly.gco", "@/out/ASSY.CATProduct"}, nullptr, 1, {"Texts"},
       "  1 of 6 entities not written - see progress file", "Incomplete CATIA5",
       {"Error: gco id 49 (Texts) not written : Error: Unprocessed entity gco id 2 type TEXT"}},
      // A scaled detail is written from a scaled copy of its members in
      // the block: what the copy leaves out is named as the input's entity.
      {"gcv_cv5: an empty text of a scaled detail is named",
       {GCV_CV5, "@/in.gco", "@/out/ASSY.CATProduct"}, prepare_scaled_assembly, 1, {"Texts"},
       "  1 of 6 entities not written - see progress file", "Incomplete CATIA5",
       {"Error: gco id 49 (Texts) not written : Error: Unprocessed entity gco id 2 type TEXT"}},
      {"gcv_jt80: an empty text of a scaled detail is named",
       {GCV_JT80, "@/in.gco", "-o", "@/out/assy.jt", "-z", "%/jt/tessGCO.config"}, prepare_scaled_assembly, 1,
       {"Texts"}, "  1 of 6 entities not written - see progress file", "Incomplete JT",
       {"Error: gco id 49 (Texts) not written : GCO Entity 102 type 4 currently not supported by the JT writer"}},
      // Exploded, the block is renumbered: what the explosion's copies
      // leave out is named as the input's entity, once.
      {"gcv_cv5: an empty text of an exploded assembly is named",
       {GCV_CV5, "%/jt/assembly.gco", "@/out/ASSY.CATPart", "off_ditto"}, nullptr, 1, {"Texts"},
       "  1 of 6 entities not written - see progress file", "Incomplete CATIA5",
       {"Error: gco id 49 (Texts) not written : Error: Unprocessed entity gco id 48 type TEXT"}},
      // A detail no ditto places has its members written nowhere.
      {"gcv_cv5: a product's detail that no ditto places is named",
       {GCV_CV5, "@/in.gco", "@/out/ASSY.CATProduct"}, prepare_unplaced_detail, 1, {"Texts", "Details"},
       "  2 of 6 entities not written - see progress file", "Incomplete CATIA5",
       {"Error: gco id 47 (Details) not written : Error: Unprocessed entity gco id 47 type DETAIL"}},
      {"gcv_cv5: a part that cannot be saved closes as a failed write",
       {GCV_CV5, "%/jt/two_solids.gco", "@/blocked/out.CATPart"}, prepare_blocked_folder, 1, {},
       "  The write failed: CATIA V5 document @/blocked/out.CATPart not written - the output may not "
       "hold every entity counted as written",
       "", {}, {{"VXC_PROG_FILE", "@/p.log"}}},
      {"gcv_jt80: a failed export closes as a failed write",
       {GCV_JT80, "%/jt/two_solids.gco", "-o", "@/blocked/out.jt", "-z", "%/jt/tessGCO.config"},
       prepare_blocked_folder, 1, {},
       "  The write failed: the JT export failed - the output may not hold every entity counted as written",
       "Incomplete JT"},
      {"gcv_3dpdf: a PRC file that cannot be written names every entity",
       {GCV_3DPDF, "GCV_PRC", "%/jt/two_solids.gco", "@/blocked/out.prc"}, prepare_blocked_folder, 22,
       {"Bsolids", "Bsolids", "Lines"}, "  The write failed: @/blocked/out.prc not written",
       "Failure to write file data to PRC"},
      // A scaled detail is written from a scaled copy of its members: what
      // the copy leaves out is named as the input's entity.
      {"gcv_re100: an empty text of a scaled detail is named",
       {GCV_RE100, "@/in.gco", "@/out.prt", "progress_file", "@/p.log"}, prepare_scaled_assembly, 1, {"Texts"},
       "  1 of 6 entities not written - see progress file", "Incomplete Unigraphics",
       {"Error: gco id 49 (Texts) not written : the text holds no character: nothing to write"}},
      {"gcv_3dpdf: the CSG solids go in as facets",
       {GCV_3DPDF, "GCV_PRC", "%/parasolid/csg.gco", "@/out.prc"}, nullptr, 0, {},
       "  Every entity read was written", "PRC file successfully created"},
  };
  return table;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class AccountTable : public Gcv_test, public ::testing::WithParamInterface<Row> {};

TEST_P(AccountTable, ExitNamedEntitiesAndClosingLine) {
  const Row& row = GetParam();
  const std::string dir = temp_path("run");
  fs::create_directories(dir + "/out");
  fs::create_directories(dir + "/tmp");
  if (row.prepare) row.prepare(dir);
  std::vector<std::string> argv;
  for (const std::string& a : row.argv) argv.push_back(expand(a, dir));
  Program_setup setup;
  setup.folder = dir;
  setup.env = {{"TEMP", dir},
               {"VX_TEMP_DIR", dir + "/tmp"},
               {"VXC_TEMP_DIR", std::nullopt},
               {"TMP", std::nullopt},
               {"VXC_PROG_FILE", std::nullopt},
               {"VX_INST", std::nullopt},
               {"VXC_DEBUG", std::nullopt},
               {"VX_3DPDF_LIB", std::string(A3D_LIB_DIR)}};
  for (const auto& [name, value] : row.env) setup.env.emplace_back(name, expand(value, dir));
  const Program_run run = run_program(argv, setup);
  const std::string log = progress_texts(dir);
  SCOPED_TRACE(log + run.out + run.err);
  EXPECT_EQ(run.status, row.exit_code);
  EXPECT_EQ(named_kinds(log), row.named);
  // The account stands on the screen, and in the progress file where its
  // info channel is on.
  const std::string shown = log + run.out;
  if (row.closing[0]) {
    EXPECT_NE(shown.find(expand(row.closing, dir)), std::string::npos) << expand(row.closing, dir);
  }
  if (row.screen[0]) {
    EXPECT_NE(run.out.find(row.screen), std::string::npos);
  }
  for (const std::string& line : row.lines)
    EXPECT_NE(log.find(expand(line, dir) + "\n"), std::string::npos) << expand(line, dir);
  // A failed write never closes as a whole one; a write that made its
  // output never closes as a failed one.
  if (std::string(row.closing).find("The write failed") != std::string::npos) {
    EXPECT_EQ(shown.find("Every entity read was written"), std::string::npos);
  } else {
    EXPECT_EQ(shown.find("The write failed"), std::string::npos);
  }
  // Every program prints the account (a run that read nothing prints it
  // only when the read named what it left out).
  EXPECT_NE(shown.find("  Account of gco entities :-"), std::string::npos);
  // An exit of 0 never stands beside an entity not written, nor beside an
  // error line of the run.
  if (run.status == 0) {
    EXPECT_TRUE(named_kinds(log).empty());
    EXPECT_EQ(log.find("Incomplete "), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, AccountTable, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return "row" + std::to_string(info.index);
                         });

// The standalone entities of a .gco file by kind, as the listing counts
// them.
std::map<std::string, int> standalone_kinds(const std::string& gco) {
  std::map<std::string, int> found;
  GCO_block_struct block{};
  if (load_gco_file(gco.c_str(), &block) < 0) return found;
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (s.he_id < 0 || !s.header || s.header->usage == 'g') continue;
    if (const char* kind = entity_listing_kind(block.gco_data, i)) ++found[kind];
  }
  free_gco_block(&block);
  return found;
}

// The account's written counts against the output read back: the .gco
// file a CATIA V4 model becomes, and the CATParts wireframe blocks and
// the solids sample become, read by cv5_gcv.
class AccountReadBack : public Gcv_test {
 protected:
  Program_run run(const std::vector<std::string>& argv) {
    Program_setup setup;
    setup.folder = temp_path("");
    setup.env = {{"TEMP", temp_path("")}, {"VXC_PROG_FILE", std::nullopt}};
    return run_program(argv, setup);
  }
};

TEST_F(AccountReadBack, CatiaV4ModelToGcoWritesWhatTheAccountCounts) {
  for (const char* model : {"wireframe.model", "solids.model", "drafting.model"}) {
    SCOPED_TRACE(model);
    const std::string gco = temp_path(std::string(model) + ".gco");
    const std::string log = temp_path(std::string(model) + ".log");
    const Program_run r = run({CVFIL_GCV, data_dir + "catia4/" + model, gco, "progress_file", log});
    const std::map<std::string, Counts> account = account_of(read_whole_file(log));
    ASSERT_FALSE(account.empty()) << r.out << r.err;
    GCO_block_struct block{};
    ASSERT_GE(load_gco_file(gco.c_str(), &block), 0);
    std::map<std::string, int> found;
    for (int i = 0; i < block.num_ents; ++i) {
      const HEntity_definition& s = block.gco_data[i];
      if (s.he_id < 0 || !s.header) continue;
      const bool standalone = s.header->usage != 'g' || s.header->entity_type == GCO_DIMENSION ||
                              s.header->entity_type == GCO_TEXT;
      const char* kind = entity_listing_kind(block.gco_data, i);
      if (standalone && kind) ++found[kind];
    }
    free_gco_block(&block);
    for (const auto& [kind, c] : account) {
      EXPECT_EQ(found[kind], c.written + c.converted) << kind;
      EXPECT_EQ(c.not_written, 0) << kind;
    }
    EXPECT_EQ(found.size(), account.size());
  }
}

TEST_F(AccountReadBack, WireframeToCatiaV5ReadsBackWhatTheAccountCounts) {
  const std::string gco = temp_path("wire.gco");
  write_wire(gco);
  const std::string part = temp_path("wire.CATPart");
  const Program_run written = run({GCV_CV5, gco, part});
  ASSERT_EQ(written.status, 0) << written.out;
  const std::string write_log = written.out;
  const std::map<std::string, Counts> account = account_of(write_log);
  ASSERT_EQ(account.count("Points"), 1u) << write_log;
  ASSERT_EQ(account.count("Lines"), 1u) << write_log;
  const std::string back = temp_path("wire.gcv");
  ASSERT_EQ(run({CV5_GCV, part, back}).status, 0);
  std::map<std::string, int> found = standalone_kinds(back);
  EXPECT_EQ(found["Points"], account.at("Points").written) << write_log;
  EXPECT_EQ(found["Lines"], account.at("Lines").written) << write_log;
}

// A block need not open with its DESIGN: the solids sample's first slot
// holds the first of its four B-rep solids, and a block of points alone its
// first point; the part holds those too.
TEST_F(AccountReadBack, EntityInTheFirstSlotToCatiaV5ReadsBack) {
  const std::string points = temp_path("points.gco");
  {
    Test_block b;
    for (int i = 0; i < 3; ++i) b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0 * i, 2.0, 3.0));
    ASSERT_EQ(put_gco(points.c_str(), 1, b.slots(), b.count()), 0);
  }
  const struct {
    std::string input;
    const char* kind;
    int count;
  } cases[] = {{data_dir + "prep_solids.gco", "Bsolids", 4}, {points, "Points", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string part = temp_path("first.CATPart");
    const Program_run written = run({GCV_CV5, c.input, part});
    ASSERT_EQ(written.status, 0) << written.out;
    const std::map<std::string, Counts> account = account_of(written.out);
    ASSERT_EQ(account.count(c.kind), 1u) << written.out;
    EXPECT_EQ(account.at(c.kind).written, c.count) << written.out;
    const std::string back = temp_path("first.gcv");
    const Program_run read = run({CV5_GCV, part, back});
    ASSERT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(standalone_kinds(back)[c.kind], c.count) << written.out << read.out;
  }
}

// The screen accounts of a run's output.
std::size_t accounts_shown(const std::string& screen) {
  std::size_t shown = 0;
  for (std::size_t at = screen.find("  Account of gco entities :-"); at != std::string::npos;
       at = screen.find("  Account of gco entities :-", at + 1))
    ++shown;
  return shown;
}

// gcv_re100 with tess_output hands the block to the JT program: the CSG
// solids the child cannot carry are named in the run's progress file and
// counted in the run's one account on the screen.
// A JT child that cannot be run, or ends without a JT file, keeps nothing
// of the block: every entity is named, and the account closes as a failed
// write.
TEST_F(AccountReadBack, TessOutputWithoutItsJtFileNamesEveryEntity) {
  for (const bool script : {false, true}) {
    SCOPED_TRACE(script ? "the script writes nothing" : "no script");
    const std::string dir = temp_path(script ? "tess_nothing" : "tess_none");
    fs::create_directories(dir + "/inst/bin");
    fs::create_directories(dir + "/inst/etc");
    if (script) {
      std::ofstream(dir + "/inst/bin/gcv_jt.sh") << "#!/bin/sh\nexit 0\n";
      fs::permissions(dir + "/inst/bin/gcv_jt.sh", fs::perms::owner_all);
    }
    fs::copy_file(data_dir + "jt/tessGCO.config", dir + "/inst/etc/tessUG.config");
    Program_setup setup;
    setup.folder = dir;
    setup.env = {{"TEMP", dir}, {"VX_TEMP_DIR", dir}, {"VXC_TEMP_DIR", std::nullopt},
                 {"VXC_PROG_FILE", std::nullopt}, {"VX_INST", dir + "/inst"}, {"VXC_DEBUG", std::nullopt}};
    const Program_run r = run_program({GCV_RE100, data_dir + "jt/two_solids.gco", dir + "/out.prt", "tess_output",
                                       "progress_file", dir + "/p.log"},
                                      setup);
    const std::string log = read_whole_file(dir + "/p.log");
    SCOPED_TRACE(log + r.out);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir + "/out.jt"));
    EXPECT_EQ(named_kinds(log), (std::vector<std::string>{"Bsolids", "Bsolids", "Lines"}));
    EXPECT_NE(r.out.find("The write failed: JT file " + dir + "/out.jt not written"), std::string::npos);
  }
}

TEST_F(AccountReadBack, TessOutputTakesOverWhatTheJtChildNames) {
  const std::string dir = temp_path("tess");
  fs::create_directories(dir + "/inst/bin");
  fs::create_directories(dir + "/inst/etc");
  {
    std::ofstream script(dir + "/inst/bin/gcv_jt.sh");
    script << "#!/bin/sh\nexec '" << GCV_JT80 << "' \"$@\"\n";
  }
  fs::permissions(dir + "/inst/bin/gcv_jt.sh", fs::perms::owner_all);
  fs::copy_file(data_dir + "jt/tessGCO.config", dir + "/inst/etc/tessUG.config");
  Program_setup setup;
  setup.folder = dir;
  setup.env = {{"TEMP", dir}, {"VX_TEMP_DIR", dir}, {"VXC_TEMP_DIR", std::nullopt}, {"VXC_PROG_FILE", std::nullopt},
               {"VX_INST", dir + "/inst"}, {"VXC_DEBUG", std::nullopt}};
  const Program_run r = run_program({GCV_RE100, data_dir + "jt/assembly.gco", dir + "/out.prt", "tess_output",
                                     "progress_file", dir + "/p.log"},
                                    setup);
  const std::string log = read_whole_file(dir + "/p.log");
  SCOPED_TRACE(log + r.out);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(fs::exists(dir + "/out.jt"));
  // BOLT's free text has no JT form: the JT child names it.
  EXPECT_EQ(named_kinds(log), (std::vector<std::string>{"Texts"}));
  EXPECT_EQ(accounts_shown(r.out), 1u);
  const std::map<std::string, Counts> account = account_of(log);
  ASSERT_EQ(account.count("Texts"), 1u);
  EXPECT_EQ(account.at("Texts").not_written, 1);
}

// The NX write leg's kinds that the dispatch has no creator for: what each
// becomes is counted only when the part read back holds it, and what no
// pass writes is named.  Each row writes a fixture with gcv_re100, reads
// the part back with re100_gcv and compares, kind by kind, the entities of
// the read-back block with the account's written counts.
// A point beside a detail of another point that no ditto places.
void write_unplaced_detail(const std::string& path) {
  Test_block b;
  b.add(GCO_DESIGN, create_design(900, "unplaced", 0, 0, 0, 1.0));
  b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  const int member = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 4.0, 5.0, 6.0), {.usage = 'g'});
  const int members[] = {member};
  b.add(GCO_DETAIL, create_detail(2700, 1, members));
  ASSERT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
}

struct Nx_row {
  const char* name;
  const char* fixture;                 // under the test data folder; "" the row's own
  void (*prepare)(const std::string& path);  // writes the row's own fixture
  std::vector<std::string> write_options;
  int exit_code;
  std::vector<std::string> named;      // kinds named as not written, in order
  // false: the kinds named hold those of `named` (a creator that fails in
  // some surroundings names more).
  bool named_exactly;
  // kind -> entities of that kind the part gives back; -1: at least the
  // account's written count (the features of "smart" add their own, the
  // part its standard views).
  std::map<std::string, int> read_back;
  std::vector<std::string> read_options = {"smart_sketch"};  // of re100_gcv
};

const std::vector<Nx_row>& nx_rows() {
  static const std::vector<Nx_row> table = {
      // BOLT's empty text (no line) makes no note: it is named as not
      // written, so the run ends 1 and the part gives no text back.
      {"an assembly's details become the parts of its components", "jt/assembly.gco", nullptr, {}, 1, {"Texts"},
       true, {{"Details", 2}, {"Texts", 0}}},
      {"a detail no ditto places is named", "", write_unplaced_detail, {}, 1, {"Details"}, true,
       {{"Details", 0}, {"Points", 1}}},
      {"a sketch is written, its expressions only with smart", "nx/csg_swept.gco", nullptr, {}, 1,
       {"Expressions", "Expressions"}, true, {{"Sketches", 1}, {"Expressions", 0}}},
      {"with smart the expressions are written too", "nx/csg_swept.gco", nullptr, {"smart"}, 0, {}, true,
       {{"Sketches", -1}, {"Expressions", -1}}},
      {"a group that becomes no multiple datum is named", "nx_write/gdt.gco", nullptr, {}, 1, {"Groups"}, true,
       {{"Groups", 0}}},
      {"analytic surfaces on their own have no NX writer", "catia5/geometry.gco", nullptr, {}, 1,
       {"CST", "Cylinders", "Cones", "Spheres", "Torus", "Torus"}, false,
       {{"Cylinders", 0}, {"Cones", 0}, {"Spheres", 0}, {"Torus", 0}}},
      {"model views become the part's views", "pdf3d/pmi.gco", nullptr, {}, 0, {}, true, {{"3D Views", -1}},
       {"read_pmi"}},
  };
  return table;
}

void PrintTo(const Nx_row& row, std::ostream* os) { *os << row.name; }

class NxAccountReadBack : public Gcv_test, public ::testing::WithParamInterface<Nx_row> {};

TEST_P(NxAccountReadBack, WrittenCountsAreWhatThePartGivesBack) {
  const Nx_row& row = GetParam();
  const std::string dir = temp_path("nx");
  fs::create_directories(dir);
  Program_setup setup;
  setup.folder = dir;
  setup.env = {{"TEMP", dir}, {"VXC_TEMP_DIR", std::nullopt}, {"VXC_PROG_FILE", std::nullopt},
               {"VXC_DEBUG", std::nullopt}};
  std::string input = data_dir + row.fixture;
  if (row.prepare) {
    input = dir + "/in.gco";
    row.prepare(input);
  }
  std::vector<std::string> argv = {GCV_RE100, input, dir + "/out.prt", "progress_file", dir + "/w.log"};
  argv.insert(argv.end(), row.write_options.begin(), row.write_options.end());
  const Program_run written = run_program(argv, setup);
  const std::string log = read_whole_file(dir + "/w.log");
  SCOPED_TRACE(log + written.out);
  EXPECT_EQ(written.status, row.exit_code);
  if (row.named_exactly) {
    EXPECT_EQ(named_kinds(log), row.named);
  } else {
    std::vector<std::string> left = named_kinds(log);
    for (const std::string& kind : row.named) {
      const auto it = std::find(left.begin(), left.end(), kind);
      EXPECT_NE(it, left.end()) << kind;
      if (it != left.end()) left.erase(it);
    }
  }
  const std::map<std::string, Counts> account = account_of(log);
  ASSERT_FALSE(account.empty());
  // The screen shows one account: the solids' child keeps its own off it.
  EXPECT_EQ(accounts_shown(written.out), 1u);

  std::vector<std::string> read = {RE100_GCV, dir + "/out.prt", dir + "/back.gco", "progress_file", dir + "/r.log"};
  read.insert(read.end(), row.read_options.begin(), row.read_options.end());
  const Program_run back = run_program(read, setup);
  ASSERT_EQ(back.status, 0) << back.out << read_whole_file(dir + "/r.log");
  GCO_block_struct block{};
  ASSERT_GE(load_gco_file((dir + "/back.gco").c_str(), &block), 0);
  std::map<std::string, int> found;
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (s.he_id < 0 || !s.header) continue;
    // A component's part comes back as a detail that its ditto places.
    const bool counted = s.header->usage != 'g' || s.header->entity_type == GCO_DETAIL;
    const char* kind = entity_listing_kind(block.gco_data, i);
    if (counted && kind) ++found[kind];
  }
  free_gco_block(&block);
  for (const auto& [kind, expected] : row.read_back) {
    const auto it = account.find(kind);
    const Counts c = it == account.end() ? Counts{} : it->second;
    if (expected < 0) {
      EXPECT_GT(c.written, 0) << kind;
      EXPECT_GE(found[kind], c.written) << kind;
    } else {
      EXPECT_EQ(c.written + c.converted, expected) << kind;
      EXPECT_EQ(found[kind], expected) << kind;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NxAccountReadBack, ::testing::ValuesIn(nx_rows()),
                         [](const ::testing::TestParamInfo<Nx_row>& info) {
                           return "row" + std::to_string(info.index);
                         });

}  // namespace

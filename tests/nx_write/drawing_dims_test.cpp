// The shared drawing-dimensions fixture, pinned byte for byte
// (GCV_UPDATE_GOLDEN=1 writes it anew for review), and the default road of
// drawing dimensions run as a user runs it: gcv_re100 on the fixture and
// on the CATIA V4 drafting sample, the parts read back by nx_part_report.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/drawing_dims.h"
#include "tests/support/program_runs.h"

namespace {

const std::string fixture = std::string(GCV_TEST_DATA_DIR) + "/nx_write/drawing_dims.gco";

class Drawing_dims : public Nx_write_test {};

std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) out.push_back(line);
  return out;
}

int count_containing(const std::vector<std::string>& lines, const std::string& what) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(what) != std::string::npos;
  return n;
}

TEST_F(Drawing_dims, FixtureIsPinnedByteForByte) {
  Test_block b;
  add_drawing_dims(b);
  ASSERT_EQ(b.count(), Drawing_dims_ids::count);
  const std::string path = temp_path("drawing_dims.gco");
  ASSERT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
  const std::string built = read_whole_file(path);
  if (std::getenv("GCV_UPDATE_GOLDEN")) std::ofstream(fixture, std::ios::binary) << built;
  EXPECT_EQ(built, read_whole_file(fixture));
  // And it loads back whole.
  GCO_block_struct block{};
  ASSERT_EQ(load_gco_file(fixture.c_str(), &block), Drawing_dims_ids::count);
  free_gco_block(&block);
}

// gcv_re100 of a .gco in a fresh folder, then the part's report.
struct Road {
  Folder_run run;
  std::string log, report;
};

Road run_road(const std::string& dir, const std::string& gco) {
  Road r;
  r.run = run_in_folder(GCV_RE100_PATH, dir, dir + "/screen.txt", {gco, "out.prt", "progress_file", "p.log"}, dir);
  r.log = read_whole_file(dir + "/p.log");
  Folder_run report = run_in_folder(NX_PART_REPORT_PATH, dir, dir + "/report.txt", {"out.prt"}, dir);
  r.report = report.screen;
  return r;
}

TEST_F(Drawing_dims, FixtureTakesTheDefaultRoad) {
  const std::string dir = temp_path("road");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(fixture, dir + "/dims.gco");
  const Road r = run_road(dir, "dims.gco");
  ASSERT_EQ(r.run.status, 0) << r.run.screen << r.log;
  EXPECT_EQ(r.log.find("DIMENSION2 entities were not written"), std::string::npos) << r.log;
  const std::vector<std::string> drafting = lines_starting(r.report, "drafting ");
  // Linear, radius, angular and the lone arrow as assorted parts, the three
  // labels as labels (the framed one too: its frames are codes), the text
  // alone as a note: an object per dimension; the associative ones too are
  // assorted parts without "assoc".
  EXPECT_EQ(count_containing(drafting, "drafting assorted_part"), 8) << r.report;
  EXPECT_EQ(count_containing(drafting, "drafting label"), 3) << r.report;
  EXPECT_EQ(count_containing(drafting, "drafting note"), 1) << r.report;
  bool value = false;
  for (const std::string& l : drafting)
    if (l.rfind("drafting assorted_part", 0) == 0 && l.find("25.4") != std::string::npos) value = true;
  EXPECT_TRUE(value) << r.report;
  // The labels' annotation data reads back: a leader line, an arrow, a text.
  for (const std::string& l : lines_starting(r.report, "annotation "))
    if (l.find(" 25 2 ") != std::string::npos) {
      EXPECT_NE(l.find("lines 1 arcs 0 texts 1 arrows 1"), std::string::npos) << l;
    }
}

// With associative dimensions and the point-associative permission, the
// linear (25.4) and angular dimensions without datums become NX dimensions
// on blanked datum points and lines made where their drawing graphics are,
// marked VX_PT_ASSOC and showing their GCO values; the radius and the lone
// arrow stay assorted parts, the labels and the note as before.  The
// fixture's associative dimensions (ids 14 to 17) add two linear ones, a
// radius and an angular one on their datums.
TEST_F(Drawing_dims, LinearAndAngularDimensionsBecomePointAssociative) {
  const std::string dir = temp_path("pt_assoc");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(fixture, dir + "/dims.gco");
  Road r;
  r.run = run_in_folder(GCV_RE100_PATH, dir, dir + "/screen.txt",
                        {"dims.gco", "out.prt", "progress_file", "p.log", "assoc", "pt_assoc"}, dir);
  r.log = read_whole_file(dir + "/p.log");
  r.report = run_in_folder(NX_PART_REPORT_PATH, dir, dir + "/report.txt", {"out.prt"}, dir).screen;
  ASSERT_EQ(r.run.status, 0) << r.run.screen << r.log;
  const std::vector<std::string> drafting = lines_starting(r.report, "drafting ");
  // Horizontal (subtype 1) and minor angular (subtype 6) dimensions.
  EXPECT_EQ(count_containing(drafting, "drafting dimension 26 1 25.40"), 3) << r.report;
  EXPECT_EQ(count_containing(drafting, "drafting dimension 26 6 45.00"), 2) << r.report;
  EXPECT_EQ(count_containing(drafting, "drafting assorted_part"), 2) << r.report;
  EXPECT_EQ(count_containing(drafting, "drafting label"), 3) << r.report;
  EXPECT_EQ(count_containing(drafting, "drafting note"), 1) << r.report;
  const std::vector<std::string> attributes = lines_starting(r.report, "attribute ");
  EXPECT_EQ(count_containing(attributes, " VX_PT_ASSOC "), 2) << r.report;
  // The linear dimension's two datum points and the angular one's two
  // datum lines each stay in the part, blanked and marked, beside the two
  // model lines.
  EXPECT_EQ(count_containing(attributes, " VX_BLANKED "), 4) << r.report;
  EXPECT_NE(r.report.find("count point 2\n"), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("count line 4\n"), std::string::npos) << r.report;
  EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;
}

TEST_F(Drawing_dims, DraftingSampleOfCatiaV4TakesTheDefaultRoad) {
  const std::string dir = temp_path("catia4");
  std::filesystem::create_directory(dir);
  std::ofstream(dir + "/in.mask") << "ON DRAFTS\n";
  const std::string model = std::string(GCV_TEST_DATA_DIR) + "/catia4/drafting.model";
  Folder_run gco = run_in_folder(CVFIL_GCV_PATH, dir, dir + "/s1.txt",
                                 {model, "sample.gco", "progress_file", "g.log", "mask", "in.mask"}, dir);
  ASSERT_EQ(gco.status, 0) << gco.screen << read_whole_file(dir + "/g.log");
  GCO_block_struct block{};
  ASSERT_GT(load_gco_file((dir + "/sample.gco").c_str(), &block), 0);
  int dimensions = 0;
  for (int id = 0; id < block.num_ents; ++id) dimensions += gco_slot_type(&block, id) == GCO_DIMENSION2;
  free_gco_block(&block);
  ASSERT_GT(dimensions, 0);
  const Road r = run_road(dir, "sample.gco");
  ASSERT_EQ(r.run.status, 0) << r.run.screen << r.log;
  EXPECT_EQ(r.log.find("DIMENSION2 entities were not written"), std::string::npos) << r.log;
  const std::vector<std::string> drafting = lines_starting(r.report, "drafting ");
  EXPECT_GE(count_containing(drafting, "drafting assorted_part"), 3) << r.report;
}

}  // namespace

// The macro path: a ditto of a detail as an operand of a solid history,
// its detail written as a part of its own and its solid moved onto the
// ditto.  The kept file tests/data/catia5/ditto_history.gco: a 20 mm box
// less a ditto of a detail holding a 10 x 4 x 10 block, turned a quarter
// about z and placed at (22, 5, 5), so that 2 mm of it cut into the box;
// a box less that ditto and another; the ditto less a box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "platform/os/os_file.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/test_env.h"

namespace {

// Volume, area and centre of the box less the turned block.
const double cut_volume = 8000 - 200, cut_area = 2400 - 100 + 100 + 4 * 20;
const double cut_centre[3] = {(8000 * 10 - 200 * 19) / cut_volume, 10, 10};

// The same box cut by both dittos: the second cut's 200 mm3 about
// (10, 19, 10).
const double twice_volume = cut_volume - 200, twice_area = cut_area + 80;
const double twice_centre[3] = {(8000 * 10 - 200 * 19 - 200 * 10) / twice_volume,
                                (8000 * 10 - 200 * 10 - 200 * 19) / twice_volume, 10};

// The turned block less the box: x from 20 to 22.
const double left_volume = 200, left_area = 2 * 20 * 2 + 2 * 100;
const double left_centre[3] = {21, 10, 10};

std::string kept_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia5/ditto_history.gco"; }

// The history's block; `turned` false places the block unturned (the
// ditto then misses the box).
void fill(Test_block& block, bool turned = true) {
  block.add(GCO_DESIGN, create_design(900, "ditto_history", 0, 0, 0, 1.0));
  const int member = add_box(block, 0, 0, 0, 10, 4, 10);
  const int detail = block.add(GCO_DETAIL, create_detail(2700, 1, &member), {0, 'm', 'g'});
  block.add_text(detail, 1001, "TAG", "BLOCK");
  const int box = add_box(block, 0, 0, 0, 20, 20, 20);
  const double quarter[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 22, 5, 5};
  const double straight[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 22, 5, 5};
  const int ditto = block.add(GCO_DITTO, create_ditto(2710, detail, 1.0, turned ? quarter : straight), {0, 'm', 'g'});
  const int csg = add_csg(block, {{3, box, ditto}});
  block.add_text(csg, 1001, "TAG", "CUT_BY_DITTO");
  block.add_reals(csg, 80001, "MPROPS", {cut_volume, cut_area, cut_centre[0], cut_centre[1], cut_centre[2]});
  // A second box cut by the turned ditto and by one unturned at (5, 18, 5)
  // cutting 2 mm into its side at y = 20.
  const int other = add_box(block, 0, 0, 0, 20, 20, 20);
  const double beside[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 18, 5};
  const int first = block.add(GCO_DITTO, create_ditto(2710, detail, 1.0, turned ? quarter : straight), {0, 'm', 'g'});
  const int second = block.add(GCO_DITTO, create_ditto(2710, detail, 1.0, beside), {0, 'm', 'g'});
  const int twice = add_csg(block, {{3, other, first}, {3, -1, second}});
  block.add_text(twice, 1001, "TAG", "CUT_TWICE");
  block.add_reals(twice, 80001, "MPROPS", {twice_volume, twice_area, twice_centre[0], twice_centre[1], twice_centre[2]});
  // The turned ditto less a third box: the 2 mm of it outside the box, the
  // pocket cut from the ditto's solid.
  const int third = add_box(block, 0, 0, 0, 20, 20, 20);
  const int cut = block.add(GCO_DITTO, create_ditto(2710, detail, 1.0, turned ? quarter : straight), {0, 'm', 'g'});
  const int left = add_csg(block, {{3, cut, third}});
  block.add_text(left, 1001, "TAG", "DITTO_LESS_BOX");
  block.add_reals(left, 80001, "MPROPS", {left_volume, left_area, left_centre[0], left_centre[1], left_centre[2]});
}

std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Primitive_macro : public Gcv_test {};

TEST_F(Primitive_macro, kept_file_is_the_fixture_block) {
  Temp_folder folder;
  Test_block block;
  fill(block);
  const std::string built = folder.path("ditto_history.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, block.slots(), block.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept_path(), std::ios::binary) << text_of(built);
  EXPECT_EQ(text_of(built), text_of(kept_path()));
}

// Through gcv_cv5: the history's body measures the stored MPROPS within
// 1e-6 relative; the detail is a part of its own beside the output.
TEST_F(Primitive_macro, a_ditto_operand_is_its_detail_moved_onto_the_ditto) {
  Temp_folder folder;
  const std::string part = folder.path("d.CATPart"), log = folder.path("d.log");
  const Program_run written = run_program({GCV_CV5, kept_path(), part}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
  const std::string progress = text_of(log);
  EXPECT_EQ(written.status, 0) << written.out << progress;
  EXPECT_EQ(progress.find("its history failed"), std::string::npos) << progress;
  // Each history measures one solid, of its MPROPS.
  EXPECT_EQ(progress.find("differs from its mass properties"), std::string::npos) << progress;
  const std::regex measured("Info: Total volume +\\(in\\) : (\\S+) +: \\(out\\) : (\\S+) ");
  int histories = 0;
  for (auto it = std::sregex_iterator(progress.begin(), progress.end(), measured); it != std::sregex_iterator(); ++it) {
    ++histories;
    EXPECT_NEAR(std::stod((*it)[2]), std::stod((*it)[1]), 1e-6 * std::stod((*it)[1])) << (*it)[0];
  }
  EXPECT_EQ(histories, 3) << progress;
  const Program_run report = run_program({CAA_DOC_REPORT, part});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::regex row("solid (\\S+) volume (\\S+) area (\\S+) centre (\\S+) (\\S+) (\\S+)\\n");
  const auto close = [](double got, double want) { return std::fabs(got - want) <= 1e-6 * std::fabs(want); };
  struct Want {
    double volume, area;
    const double* centre;
  };
  for (const Want& want : {Want{cut_volume, cut_area, cut_centre}, Want{twice_volume, twice_area, twice_centre},
                           Want{left_volume, left_area, left_centre}}) {
    bool found = false;
    for (auto it = std::sregex_iterator(report.out.begin(), report.out.end(), row); it != std::sregex_iterator(); ++it)
      found = found || (close(std::stod((*it)[2]), want.volume) && close(std::stod((*it)[3]), want.area) &&
                        close(std::stod((*it)[4]), want.centre[0]) && close(std::stod((*it)[5]), want.centre[1]) &&
                        close(std::stod((*it)[6]), want.centre[2]));
    EXPECT_TRUE(found) << "volume " << want.volume << "\n" << report.out;
  }
  // The detail's part is written once, for the first ditto; the others
  // open it.
  EXPECT_TRUE(os_file_exists(folder.path("BLOCK.CATPart").c_str()));
  const auto lines = [&](const std::string& pattern) {
    const std::regex line(pattern);
    return std::distance(std::sregex_iterator(written.out.begin(), written.out.end(), line), std::sregex_iterator());
  };
  EXPECT_EQ(lines("\\* \\S*/BLOCK\\.CATPart +\\*"), 1) << written.out;
  EXPECT_EQ(lines("Using existing part \\S*/BLOCK\\.CATPart\\n"), 3) << written.out;
}

// A member of the detail that the detail's part cannot hold (a text of no
// line) is named as not written, by its own gco id, and the run says so.
TEST_F(Primitive_macro, a_member_the_details_part_leaves_out_is_named) {
  Temp_folder folder;
  Test_block block;
  block.add(GCO_DESIGN, create_design(900, "ditto_history", 0, 0, 0, 1.0));
  const int members[2] = {add_box(block, 0, 0, 0, 10, 4, 10), block.add(GCO_TEXT, create_text(0), {0, 'm', 'g'})};
  const int detail = block.add(GCO_DETAIL, create_detail(2700, 2, members), {0, 'm', 'g'});
  block.add_text(detail, 1001, "TAG", "BLOCK");
  const int box = add_box(block, 0, 0, 0, 20, 20, 20);
  const double quarter[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 22, 5, 5};
  const int ditto = block.add(GCO_DITTO, create_ditto(2710, detail, 1.0, quarter), {0, 'm', 'g'});
  add_csg(block, {{3, box, ditto}});
  const std::string input = folder.path("member.gco"), part = folder.path("m.CATPart"), log = folder.path("m.log");
  ASSERT_EQ(put_gco(input.c_str(), 1, block.slots(), block.count()), 0);
  const Program_run written = run_program({GCV_CV5, input, part}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
  const std::string progress = text_of(log);
  EXPECT_EQ(written.status, 1) << written.out << progress;
  EXPECT_TRUE(os_file_exists(folder.path("BLOCK.CATPart").c_str()));
  EXPECT_NE(progress.find("Error: gco id " + std::to_string(members[1]) + " (Texts) not written : "), std::string::npos)
      << progress;
  EXPECT_NE(written.out.find("1 of "), std::string::npos) << written.out;
}

}  // namespace

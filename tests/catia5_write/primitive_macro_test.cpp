// The macro path: a ditto of a detail as an operand of a solid history,
// its detail written as a part of its own and its solid moved onto the
// ditto.  The kept file tests/data/catia5/ditto_history.gco: a 20 mm box
// less a ditto of a detail holding a 10 x 4 x 10 block, turned a quarter
// about z and placed at (22, 5, 5), so that 2 mm of it cut into the box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/structure.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/test_env.h"

namespace {

// Volume, area and centre of the box less the turned block.
const double cut_volume = 8000 - 200, cut_area = 2400 - 100 + 100 + 4 * 20;
const double cut_centre[3] = {(8000 * 10 - 200 * 19) / cut_volume, 10, 10};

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
  const Program_run report = run_program({CAA_DOC_REPORT, part});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::regex row("solid (\\S+) volume (\\S+) area (\\S+) centre (\\S+) (\\S+) (\\S+)\\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report.out, m, row)) << report.out;
  const auto close = [](double got, double want) { return std::fabs(got - want) <= 1e-6 * std::fabs(want); };
  EXPECT_TRUE(close(std::stod(m[2]), cut_volume)) << report.out;
  EXPECT_TRUE(close(std::stod(m[3]), cut_area)) << report.out;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(close(std::stod(m[4 + i]), cut_centre[i])) << i << "\n" << report.out;
}

}  // namespace

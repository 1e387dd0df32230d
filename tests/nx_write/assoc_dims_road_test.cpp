// The drawing-dimensions fixture through gcv_re100 with "assoc": its
// associative dimensions become NX dimensions on the model lines and arc,
// not assorted parts nor point-associative ones, and show their GCO value
// texts.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/program_runs.h"

namespace {

const std::string fixture = std::string(GCV_TEST_DATA_DIR) + "/nx_write/drawing_dims.gco";

std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) out.push_back(line);
  return out;
}

class Assoc_dims_road : public Nx_write_test {};

TEST_F(Assoc_dims_road, AssociativeDimensionsOfTheFixtureShowTheirGcoValues) {
  const std::string dir = temp_path("assoc_road");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(fixture, dir + "/dims.gco");
  const Folder_run run = run_in_folder(GCV_RE100_PATH, dir, dir + "/screen.txt",
                                       {"dims.gco", "out.prt", "progress_file", "p.log", "assoc"}, dir);
  const std::string log = read_whole_file(dir + "/p.log");
  ASSERT_TRUE(std::filesystem::exists(dir + "/out.prt")) << run.screen << log;
  const Folder_run report = run_in_folder(NX_PART_REPORT_PATH, dir, dir + "/report.txt", {"out.prt"}, dir);
  ASSERT_EQ(run.status, 0) << run.screen << log;
  const std::vector<std::string> dims = lines_starting(report.screen, "drafting dimension ");
  // The associative linear one twice (its wrong end found again by the
  // cycles), the radius and the angular one, each showing its GCO value;
  // the fixture's linear and angular dimensions without datums are
  // point-associative.
  int linear = 0, radius = 0, angular = 0;
  for (const std::string& d : dims) {
    linear += d.rfind("drafting dimension 26 1 25.4", 0) == 0;
    radius += d.rfind("drafting dimension 26 9 5.0", 0) == 0;
    angular += d.rfind("drafting dimension 26 6 45.0", 0) == 0;
  }
  EXPECT_EQ(linear, 3) << report.screen << log;
  EXPECT_EQ(radius, 1) << report.screen << log;
  EXPECT_EQ(angular, 2) << report.screen << log;
  const std::vector<std::string> attributes = lines_starting(report.screen, "attribute ");
  int marked = 0;
  for (const std::string& a : attributes) marked += a.find(" VX_PT_ASSOC ") != std::string::npos;
  EXPECT_EQ(marked, 2) << report.screen;
  for (int id : {14, 15, 16, 17})
    EXPECT_EQ(log.find("Unable to create UG Associative Dimension " + std::to_string(id) + " "), std::string::npos)
        << log;
}

}  // namespace

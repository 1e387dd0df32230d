// The solid processing summary after replaying a solid of the shipped CSG
// samples: the counts row, and the solid's row with its gco id, its name
// as shown (a name of nine characters or more cut to eight and a dot), its
// success and its fillet and chamfer counts, read back column by column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nx/writer/replay/csg_replay.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/nx_csg_blends_sample.h"
#include "tests/support/nx_csg_sample.h"

namespace {

class Csg_summary_rows_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    clear_solid_results();
    run_error_flag = 0;
  }
  void TearDown() override {
    nx_faults_off();
    clear_solid_results();
    run_error_flag = 0;
    Nx_geometry_test::TearDown();
  }
};

// The fields between the bars of each table row of the text, trimmed.
std::vector<std::vector<std::string>> rows_of(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[0] != '|' || line[1] == '-') continue;
    std::vector<std::string> fields;
    std::size_t at = 1;
    for (std::size_t bar = line.find('|', at); bar != std::string::npos; bar = line.find('|', at)) {
      std::string f = line.substr(at, bar - at);
      const std::size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
      fields.push_back(a == std::string::npos ? "" : f.substr(a, b - a + 1));
      at = bar + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(Csg_summary_rows_test, TheSolidsRowShowsItsIdNameAndFeatureCounts) {
  struct Case {
    const char* label;
    bool blends;         // the blends sample (else the primitives sample)
    bool refuse_blends;  // the modeller refuses every blend
    std::vector<std::string> counts;  // fillets ok, failed, problem; chamfers the same
  } cases[] = {
      {"primitives", false, false, {"0", "0", "0", "0", "0", "0"}},
      {"blends made", true, false, {"2", "0", "0", "0", "0", "0"}},
      {"blends refused", true, true, {"0", "2", "0", "0", "0", "0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    clear_solid_results();
    Test_block b;
    const nx_samples::Csg_case c =
        (k.blends ? nx_samples::csg_blends_sample(b) : nx_samples::csg_primitives_sample(b)).front();
    if (k.refuse_blends) {
      nx_fault_set("UF_MODL_create_blend", 1, UF_MODL_ERR_NOT_EVALUATED);
      nx_fault_set("UF_MODL_create_edge_blend", 1, UF_MODL_ERR_NOT_EVALUATED);
    }
    std::vector<tag_t> bodies;
    ASSERT_EQ(write_csg_solid_ug(b.slots(), b.count(), c.id, &bodies), 0) << progress_text();
    nx_faults_off();
    const std::size_t before = progress_text().size();
    print_solid_summary();
    const auto rows = rows_of(progress_text().substr(before));
    const std::vector<std::string> totals = {"1", "1", "0"};
    bool totals_found = false, solid_found = false;
    for (const auto& r : rows) {
      if (r.size() == 3 && r == totals) totals_found = true;
      if (r.size() != 9 || r[0] != std::to_string(c.id)) continue;
      solid_found = true;
      ASSERT_GE(c.name.size(), 9u) << "the samples' names are long enough to be cut";
      EXPECT_EQ(r[1], c.name.substr(0, 8) + ".");
      EXPECT_EQ(r[2], "Yes");
      EXPECT_EQ(std::vector<std::string>(r.begin() + 3, r.end()), k.counts);
    }
    EXPECT_TRUE(totals_found) << progress_text().substr(before);
    EXPECT_TRUE(solid_found) << progress_text().substr(before);
  }
}

}  // namespace

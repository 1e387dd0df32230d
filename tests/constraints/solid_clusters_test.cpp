// The constraint fixer behind the solid fix: the outcome lines of the
// quartered cylinder, the split box and the perturbed cube (an ordered
// cluster reaches the solvers, which are not built yet: "Whoops").
#include <functional>
#include <string>

#include "geometry/solidfix/solid_fix.h"
#include "runtime/core/progress.h"
#include "tests/constraints/line_counts.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class SolidClusterTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
  Scoped_env env_;
};

// 1e-4 < shift < 1e-3: more than the solid fix's surface alignment
// merges, less than its heal tolerance.
TEST_F(SolidClusterTest, TheSolidFixReportsEachTangentCluster) {
  struct Case {
    const char* name;
    std::function<Brep_fixture_ids(Test_block&)> build;
    int automatic, whoops;
  };
  const Case cases[] = {
      {"quarters, one shifted", [](Test_block& b) { return add_quartered_cylinder_brep(b, 5e-4); }, 0, 1},
      {"quarters", [](Test_block& b) { return add_quartered_cylinder_brep(b, 0); }, 1, 0},
      {"split box, half raised", [](Test_block& b) { return add_split_box_brep(b, 5e-4); }, 0, 1},
      {"split box", [](Test_block& b) { return add_split_box_brep(b, 0); }, 1, 0},
      {"perturbed cube", [](Test_block& b) { return add_perturbed_cube_brep(b); }, 0, 0},
  };
  env_.set("DEBUG_FIX_SOLID", "1");
  progress_switches.debug = 1;
  open_progress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = c.build(block);
    const std::string before = progress_text();
    fix_solid(block.block(), ids.solid, 0.001, 2.5e-7);
    const std::string text = progress_text().substr(before.size());
    EXPECT_EQ(count_of(text, "Automatic Yippee - no fix needed\n"), c.automatic) << text;
    EXPECT_EQ(count_of(text, "Whoops\n"), c.whoops) << text;
    EXPECT_EQ(count_of(text, "Rats\n"), 0) << text;
  }
}

}  // namespace

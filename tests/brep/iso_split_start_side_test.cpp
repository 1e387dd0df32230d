// Split parameters where a use runs along the line: the first of a pair is
// kept only when the stretch runs the way the side of the curve's start
// asks for, a table with rows for u-lines and for v-lines.  The sheet's
// uses lie on the lines u = 0, u = 3, v = 0 and v = 2; the line is put a
// little to one side of each (beyond the tolerance, within the distance
// that counts as running along it), so that the start has a side.
#include "geometry/brep/splits/iso_edge_splits.h"

#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class IsoSplitStartSideTest : public Gcv_test {};

TEST_F(IsoSplitStartSideTest, AlongTheLineTheStartSideAndTheSenseDecide) {
  const double off = 5e-6, tol = 1e-6;
  struct Case {
    const char* name;
    int use, type;  // type 1: a u-line u = x, 2: a v-line v = x
    double x;
    bool kept_first;
  };
  const Case cases[] = {
      // Use 1 runs up u = 3 (v rising), use 3 down u = 0.
      {"u-line, rising, start above", 1, 1, 3 - off, true},
      {"u-line, rising, start below", 1, 1, 3 + off, false},
      {"u-line, falling, start above", 3, 1, -off, false},
      {"u-line, falling, start below", 3, 1, off, true},
      // Use 0 runs along v = 0 (u rising), use 2 back along v = 2.
      {"v-line, rising, start above", 0, 2, -off, false},
      {"v-line, rising, start below", 0, 2, off, true},
      {"v-line, falling, start above", 2, 2, 2 - off, true},
      {"v-line, falling, start below", 2, 2, 2 + off, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(64);
    const Brep_fixture_ids ids = add_split_sheet(block);
    std::vector<double> params{0.2, 0.8};
    ASSERT_EQ(filter_iso_split_params(block.block(), ids.faces[0], c.use, c.type, c.x, tol, params), 0);
    const std::vector<double> want = c.kept_first ? std::vector<double>{0.2, 0.8} : std::vector<double>{0.8};
    EXPECT_EQ(params, want);
  }
}

}  // namespace

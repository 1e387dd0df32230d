// The signed (u, v) area of a face's loops.
#include <gtest/gtest.h>

#include <cmath>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/face_areas.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Face_area : public Gcv_test {
 protected:
  Test_block block{32};
};

// The square sheet of side 10 on its plane: its loop runs
// counter-clockwise, so its area is positive and the plane's (u, v) area
// of the square; turned over, the loop runs clockwise and the area is
// negated.  A face without its curves has no area.
TEST_F(Face_area, square_sheet_area_and_sense) {
  const Brep_fixture_ids sheet = add_square_sheet(block, 10.0);
  double area = 0;
  ASSERT_EQ(face_uv_area(block.block(), sheet.faces[0], &area), 0);
  EXPECT_NEAR(std::fabs(area), 100.0, 1e-6);
  EXPECT_GT(area, 0);
  auto* face = static_cast<FACE*>(block[sheet.faces[0]].entity);
  // The loop the other way round: each curve reversed, the order too.
  const int n = face->nedges[0];
  for (int i = 0; i < n / 2; ++i) std::swap(face->edgecurve[i], face->edgecurve[n - 1 - i]);
  for (int i = 0; i < n; ++i) {
    PCURVE* c = face->edgecurve[i];
    for (int k = 0; k < c->npoints / 2; ++k)
      for (int m = 0; m < 4; ++m) std::swap(c->poles[k][m], c->poles[c->npoints - 1 - k][m]);
  }
  double turned = 0;
  ASSERT_EQ(face_uv_area(block.block(), sheet.faces[0], &turned), 0);
  EXPECT_NEAR(turned, -area, 1e-6);
  free_pcurve(&face->edgecurve[0]);
  EXPECT_EQ(face_uv_area(block.block(), sheet.faces[0], &area), -1);
  EXPECT_EQ(face_uv_area(block.block(), sheet.edges[0], &area), -1);
}

}  // namespace

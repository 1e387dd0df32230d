// A sketch's elliptic arcs answer CATI2DEllipse with their centre, major
// axis, ratio and angles; other elements do not.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_sketch_ellipse.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/caa/caa_fixture.h"

namespace {

using CaaSketchEllipse = CaaPartSession;

// Draws one elliptic arc and one line in a sketch left open for edition, then reads the arc back
// through CATI2DEllipse. The same cast is tried on the line and on the sketch, where it must give
// an empty handle, so the interface also serves as a test of what an element is.
TEST_F(CaaSketchEllipse, AnEllipseGivesItsCentreAxisAndRatio) {
  const double o[3] = {0, 0, 0}, h[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  CATISpecObject_var sketch = CATVar<CATISketchFactory>(CATBaseUnknown_var(part_))->CreateSketch(o, h, v);
  ASSERT_TRUE(sketch);
  ASSERT_EQ(CATVar<CATISketch>(sketch)->OpenEdition(), S_OK);
  CATVar<CATI2DWFFactory> factory(sketch);
  const double c[2] = {3, 1}, major[2] = {0, 2}, start[2] = {0, 0}, end[2] = {1, 0};
  CATISpecObject_var ellipse = factory->CreateEllipse(c, major, 4, 1, 0.5, 2.5);
  CATISpecObject_var line = factory->CreateLine(start, end);
  ASSERT_TRUE(ellipse);
  ASSERT_TRUE(line);
  CATVar<CATI2DEllipse> e(ellipse);
  ASSERT_TRUE(e);
  // The arrays start at -1 so that a third component left unwritten would show up against the
  // expected 0. The ratio is minor over major radius, 1 / 4 = 0.25.
  double centre[3] = {-1, -1, -1}, axis[3] = {-1, -1, -1}, ratio = 0, a0 = 0, a1 = 0;
  EXPECT_EQ(e->GetCenter(centre), S_OK);
  EXPECT_EQ(e->GetMajorAxis(axis), S_OK);
  EXPECT_EQ(e->GetRatio(ratio), S_OK);
  EXPECT_EQ(e->GetAngles(a0, a1), S_OK);
  EXPECT_EQ(std::vector<double>(centre, centre + 3), std::vector<double>({3, 1, 0}));
  // The major direction at the major radius's length.
  EXPECT_NEAR(axis[0], 0, 1e-12);
  // The major direction went in as (0, 2), of length 2, and comes back as (0, 4): its own length
  // is dropped and the radius 4 takes its place.
  EXPECT_NEAR(axis[1], 4, 1e-12);
  EXPECT_EQ(axis[2], 0);
  EXPECT_DOUBLE_EQ(ratio, 0.25);
  EXPECT_DOUBLE_EQ(a0, 0.5);
  EXPECT_DOUBLE_EQ(a1, 2.5);
  EXPECT_FALSE(CATVar<CATI2DEllipse>(line));
  EXPECT_FALSE(CATVar<CATI2DEllipse>(sketch));
}

}  // namespace

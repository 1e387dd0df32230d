// The part surface of a face split: poles beyond the part's box dropped,
// the copy cut to the box and still naming the same points inside it.
#include "geometry/brep/splits/split_surfaces.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class SplitSurfacesTest : public Gcv_test {};

// Quadratic in u over eight poles (knots 0 .. 6), linear in v over three
// rows (knots 0 .. 2), poles on a wavy sheet.
PSURFACE* long_sheet() {
  std::vector<double> poles;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 8; ++c) poles.insert(poles.end(), {double(c), double(r), std::sin(c + 2.0 * r), 1});
  const double uknots[9] = {0, 0, 1, 2, 3, 4, 5, 6, 6}, vknots[3] = {0, 1, 2}, origin[3] = {0, 0, 1};
  return create_psurface(PSURFACE_MODE_NURBS, 2, 1, 8, 3, poles.data(), 0.0, uknots, vknots, origin, 0, 0, 0, 1, 0,
                         0, 0);
}

struct Box_case {
  const char* name;
  double ulo, uhi, vlo, vhi;
  int ncols;  // poles per row of the copy
  bool cut;   // the copy's u range is the box's
};

TEST_F(SplitSurfacesTest, PartSurfaceKeepsThePointsOfItsBox) {
  const std::vector<Box_case> cases = {
      {"middle of u", 3.5, 4.5, 0, 2, -1, true},
      {"low end of u", 0, 1.5, 0, 2, -1, true},
      {"the whole surface", 0, 6, 0, 2, 8, false},
      {"one span short of both ends", 1.2, 4.8, 0, 2, 8, false},
  };
  for (const Box_case& c : cases) {
    SCOPED_TRACE(c.name);
    PSURFACE* s = long_sheet();
    PSURFACE* part = copy_partial_psurface(s, c.ulo, c.uhi, c.vlo, c.vhi);
    ASSERT_NE(part, nullptr);
    if (c.ncols > 0) {
      EXPECT_EQ(part->ncols, c.ncols);
    }
    if (c.cut) {
      EXPECT_LT(part->ncols, 8);
      EXPECT_NEAR(part->uknots[0], c.ulo, 1e-9);
      EXPECT_NEAR(part->uknots[part->ncols + part->degree_u - 2], c.uhi, 1e-9);
    }
    if (!c.cut) {
      EXPECT_EQ(part->uclosed, 1) << "a whole copy keeps its flags";
    }
    EXPECT_EQ(part->nrows, 3);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double uv[2] = {c.ulo + (c.uhi - c.ulo) * i / 4, c.vlo + (c.vhi - c.vlo) * j / 4};
        double want[3], got[3];
        ASSERT_EQ(eval_psurface_point(s, 1, uv, want), 0);
        ASSERT_EQ(eval_psurface_point(part, 1, uv, got), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << uv[0] << ", " << uv[1];
      }
    free_psurface(&part);
    free_psurface(&s);
  }
}

TEST_F(SplitSurfacesTest, OtherFormsAndRecordsAreNotCut) {
  const double poles[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
  PSURFACE* bezier = create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2), short(2), poles, 0.0);
  PSURFACE* copy = copy_partial_psurface(bezier, 0.2, 0.4, 0, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->form, bezier->form);
  EXPECT_EQ(copy->ncols, 2);
  free_psurface(&copy);
  free_psurface(&bezier);

  PCURVE* curve = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1});
  Stdout_capture out;
  EXPECT_EQ(copy_partial_psurface(reinterpret_cast<PSURFACE*>(curve), 0, 1, 0, 1), nullptr);
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_partial_psurface"));
  free_pcurve(&curve);
}

}  // namespace

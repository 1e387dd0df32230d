// The psurface's own iso curve for a (u, v) edge curve: a curve within the
// surface's range is cut from it; one that reaches beyond the range along
// it is left to the general conversion without an error line, as no cut of
// the surface can give it.
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
class IsoCurveRangeTest : public Gcv_test {};
}  // namespace

TEST_F(IsoCurveRangeTest, RangeBeyondTheSurfaceIsNoTrimError) {
  PSURFACE* surface = nurbs_nets::wavy_surface(3, 3, 6, 5, false);
  ASSERT_NE(surface, nullptr);
  const std::vector<double> uk = nurbs_nets::surface_knots(surface, 1);
  const std::vector<double> vk = nurbs_nets::surface_knots(surface, 2);
  const double u0 = uk.front(), u1 = uk.back(), v0 = vk.front(), v1 = vk.back();
  const double du = u1 - u0, dv = v1 - v0;
  struct Case {
    const char* what;
    double a[2], b[2];  // the (u, v) line's ends
    int result;
  };
  const Case cases[] = {
      {"constant u inside", {u0 + 0.4 * du, v0 + 0.2 * dv}, {u0 + 0.4 * du, v0 + 0.7 * dv}, 0},
      {"constant v inside, backwards", {u0 + 0.9 * du, v0 + 0.3 * dv}, {u0 + 0.1 * du, v0 + 0.3 * dv},
       0},
      {"constant u below the v range", {u0 + 0.4 * du, v0 - 0.05 * dv}, {u0 + 0.4 * du, v1}, -1},
      {"constant u above the v range", {u0 + 0.4 * du, v0}, {u0 + 0.4 * du, v1 + 0.01 * dv}, -1},
      {"constant v beyond the u range", {u0 - 0.2 * du, v0 + 0.3 * dv}, {u1 + 0.2 * du, v0 + 0.3 * dv},
       -1},
  };
  open_progress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PCURVE* line = nurbs_nets::make_pcurve('n', 1, {c.a[0], c.a[1], 0, 1, c.b[0], c.b[1], 0, 1},
                                           {0.0, 1.0});
    ASSERT_NE(line, nullptr);
    PCURVE* iso = nullptr;
    EXPECT_EQ(psurface_uv_iso_to_pcurve(line, surface, &iso), c.result);
    EXPECT_EQ(iso != nullptr, c.result == 0);
    if (iso) free_pcurve(&iso);
    free_pcurve(&line);
  }
  const std::string log = progress_text();
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  free_psurface(&surface);
}

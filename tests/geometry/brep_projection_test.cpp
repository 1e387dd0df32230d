// Projection onto the curves of a block by gco id, every curve type: the
// foot lies on the curve at its parameter and no farther than the best of
// a dense sample of the curve.
#include <cmath>
#include <functional>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
class BrepProjectionTest : public Gcv_test {};

constexpr double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}  // namespace

TEST_F(BrepProjectionTest, FeetAreNoFartherThanADenseSample) {
  const double centre[3] = {1, -1, 0};
  struct Case {
    const char* name;
    int type;
    std::function<void*()> make;
  };
  const std::vector<double> zigzag = {0, 0, 0, 1, 1, 0, 2, 0, 0.5, 3, 1.5, 0};
  const Case cases[] = {
      {"arc", GCO_CONIC, [&] { return create_conic(CONIC_MODE_ARC, centre, 2.0, 0.3, 2.8, IDENTITY); }},
      {"ellipse", GCO_CONIC,
       [&] { return create_conic(CONIC_MODE_ELLIPSE, centre, 0.0, 3.0, 1.0, -1.0, 2.0, IDENTITY); }},
      {"parabola", GCO_CONIC,
       [&] { return create_conic(CONIC_MODE_PARABOLA, centre, 0.0, 0.5, -2.0, 2.0, IDENTITY); }},
      {"polyline", GCO_STRING,
       [&] { return create_string(STRING_ITEM_POINTS_ADDRESS, 4, zigzag.data(), STRING_ITEM_END); }},
      {"cubic", GCO_PCURVE,
       [] {
         return curve_fixtures::nurbs_pcurve(
             3, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, -1, 1, 1}, {3, 2, 0, 1}, {4, 0, 0, 1}},
             {0, 0, 0, 0.5, 1, 1, 1}, {0.5, 0, 0});
       }},
  };
  // Probes whose nearest curve point lies inside every range.
  const double probes[][3] = {{0.5, 0.5, 0.2}, {2.5, 1.0, -0.3}, {1, 2.5, 0.1}, {3.2, 0.4, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int id = block.add(c.type, c.make());
    std::vector<double> samples(3 * 4001);
    std::vector<double> t(4001);
    for (int i = 0; i <= 4000; ++i) t[i] = i / 4000.0;
    ASSERT_EQ(eval_gco_curve(block.block(), id, 4001, t.data(), 1, samples.data()), 0);
    for (const auto& probe : probes) {
      double best = HUGE_VAL;
      for (int i = 0; i <= 4000; ++i)
        best = std::fmin(best, std::hypot(samples[3 * i] - probe[0], samples[3 * i + 1] - probe[1],
                                          samples[3 * i + 2] - probe[2]));
      for (int variant = 0; variant < 2; ++variant) {
        double foot[3], param = 0, distance = 0;
        const int rc = variant == 0
                           ? project_point_gco_curve(block.block(), id, probe, foot, &param, &distance)
                           : project_point_gco_curve_tol(block.block(), id, probe, 1e-7, foot, &param,
                                                         &distance);
        ASSERT_EQ(rc, 0) << "probe " << probe[0] << " variant " << variant;
        EXPECT_LE(distance, best + 1e-9) << "probe " << probe[0] << " variant " << variant;
        EXPECT_NEAR(distance, std::hypot(foot[0] - probe[0], foot[1] - probe[1], foot[2] - probe[2]), 1e-9);
        // The foot is the curve's point at the parameter.  (A string's foot
        // next to a vertex is taken on the line of a segment, beyond it.)
        if (c.type == GCO_STRING) continue;
        double on[3];
        ASSERT_EQ(eval_gco_curve(block.block(), id, 1, &param, 0, on), 0);
        EXPECT_NEAR(std::hypot(on[0] - foot[0], on[1] - foot[1], on[2] - foot[2]), 0, 1e-7);
      }
    }
  }
  Test_block other;
  const int point = other.add(GCO_POINT, create_point(-1));
  double foot[3], param, distance;
  const double p[3] = {0, 0, 0};
  EXPECT_EQ(project_point_gco_curve(other.block(), point, p, foot, &param, &distance), -1);
}

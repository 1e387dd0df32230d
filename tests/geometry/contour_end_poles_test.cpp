// Coincident end poles of contour curves separated so that the end
// tangents are defined again.
#include "geometry/primitives/contour_end_poles.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_cache.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
// Builds small curves in a test block, runs close_contour over their ids and compares the poles
// with the ones put in. One test walks a table of end layouts, one evaluates the start tangent
// before and after the repair, and one passes a list of mixed curve types. run_settings.units is
// shared state that scales the tolerance and the step, so the table test sets it for each row
// before the call.
class ContourEndPolesTest : public Gcv_test {};

using Poles = std::vector<std::vector<double>>;

// A clamped pcurve of the degree through the poles (x, y, z; weight 1).
PCURVE* clamped(int degree, const Poles& xyz) {
  Poles poles;
  for (const auto& p : xyz) poles.push_back({p[0], p[1], p[2], 1});
  const int n = static_cast<int>(poles.size());
  // The vector has n + degree - 1 knots, with each end value occurring degree times. Four poles of
  // degree 3 give 0 0 0 1 1 1, three poles of degree 2 give 0 0 1 1, and two poles of degree 1
  // give 0 1.
  std::vector<double> knots;
  for (int k = 0; k < degree - 1; ++k) knots.push_back(0);
  for (int k = 0; k <= n - degree; ++k) knots.push_back(k);
  for (int k = 0; k < degree - 1; ++k) knots.push_back(n - degree);
  return curve_fixtures::nurbs_pcurve(degree, poles, knots);
}

std::vector<double> pole(const PCURVE* c, int i) { return {c->poles[i][0], c->poles[i][1], c->poles[i][2]}; }

double distance(const std::vector<double>& a, const std::vector<double>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
}  // namespace

TEST_F(ContourEndPolesTest, TheInnerPoleMovesTowardsTheNextOneByTheRule) {
  struct Case {
    const char* what;
    double units;     // millimetres per model unit
    int degree;
    Poles poles;
    int result;
    double start_move;  // how far the second pole moves (0: not at all)
    double end_move;    // how far the second-last pole moves
  };
  const double d = 1e-5;  // in millimetres
  // The usual step is 100 d = 0.001 mm, but a third pole 0.005 mm away gets 0.0005, a tenth of its
  // distance, so the moved pole stays well short of it. A third pole at (5e-5, 5e-5, 0) is about
  // 7.1e-5 mm away, which is too near to aim at, and -1 is expected. In inches d is about 3.9e-7,
  // which still takes in the gap of 3e-7.
  const std::vector<Case> cases = {
      {"a line of two coincident poles", 1, 1, {{1, 1, 1}, {1, 1, 1 + 1e-7}}, -1, 0, 0},
      {"the third pole 1 mm away", 1, 3, {{0, 0, 0}, {2e-6, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 0, 100 * d, 0},
      {"the third pole 0.005 mm away", 1, 3, {{0, 0, 0}, {0, 0, 0}, {0, 0.005, 0}, {2, 1, 0}}, 0, 0.0005, 0},
      {"the first three poles within 1e-4 mm", 1, 3, {{0, 0, 0}, {0, 0, 0}, {5e-5, 5e-5, 0}, {2, 1, 0}}, -1, 0, 0},
      {"the last end", 1, 3, {{0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {3, 0, -9e-6}}, 0, 0, 100 * d},
      {"both ends", 1, 3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 4}}, 0, 100 * d, 100 * d},
      {"poles apart by more than d", 1, 3, {{0, 0, 0}, {1.5e-5, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 0, 0},
      // In inches d is 1e-5 / 25.4 in, the step 100 d.
      {"inches", 25.4, 3, {{0, 0, 0}, {0, 3e-7, 0}, {0, 1, 0}, {0, 2, 0}}, 0, 100 * d / 25.4, 0},
  };
  for (const Case& c : cases) {
    run_settings.units = c.units;
    Test_block b;
    const int id = b.add(GCO_PCURVE, clamped(c.degree, c.poles));
    const PCURVE* curve = static_cast<PCURVE*>(b[id].entity);
    const std::vector<double> weights_before = {curve->poles[0][3], curve->poles[curve->npoints - 1][3]};
    ASSERT_EQ(close_contour(1, &id, b.block()), c.result) << c.what;
    const int k = curve->npoints;
    // The end poles never move.
    EXPECT_EQ(pole(curve, 0), c.poles[0]) << c.what;
    EXPECT_EQ(pole(curve, k - 1), c.poles[k - 1]) << c.what;
    EXPECT_EQ(curve->poles[0][3], weights_before[0]) << c.what;
    // A failed row ends here. The line of two poles could not go on anyway, since it has no pole
    // at index 2 or at k - 3 = -1.
    if (c.result != 0) continue;
    const std::vector<std::pair<int, int>> ends = {{0, 1}, {k - 1, k - 2}};
    const double moves[2] = {c.start_move, c.end_move};
    for (int e = 0; e < 2; ++e) {
      const int end = ends[e].first, inner = ends[e].second, next = e == 0 ? 2 : k - 3;
      if (moves[e] == 0) {
        EXPECT_EQ(pole(curve, inner), c.poles[inner]) << c.what << " end " << e;
        continue;
      }
      // On the segment from the end pole to the next pole, at the distance.
      const std::vector<double> p = pole(curve, inner), a = c.poles[end], q = c.poles[next];
      // The target q is the pole from the table, not the current one. In the row with both ends
      // coincident that pole has moved as well, but along the same straight line, so the check
      // holds in either order of repair.
      EXPECT_NEAR(distance(a, p), moves[e], 1e-12) << c.what << " end " << e;
      // The two partial distances add up to the whole one only when p lies between a and q, which
      // rules out a step off the segment.
      EXPECT_NEAR(distance(a, p) + distance(p, q), distance(a, q), 1e-12) << c.what << " end " << e;
    }
  }
}

TEST_F(ContourEndPolesTest, TheEndTangentIsDefinedAgain) {
  Test_block b;
  const int id = b.add(GCO_PCURVE, clamped(3, {{0, 0, 0}, {0, 0, 0}, {1, 2, 0}, {3, 2, 0}}));
  PCURVE* curve = static_cast<PCURVE*>(b[id].entity);
  const double t = 0;
  double before[6], after[6];
  ASSERT_EQ(eval_curve_points(b.block(), id, 1, &t, 1, before), 0);
  EXPECT_NEAR(vector_length(before + 3), 0, 1e-12) << "no tangent while the poles coincide";
  // The sampled picture that projections scan, made before the poles move.
  ASSERT_EQ(build_pcurve_cache(curve), 0);
  ASSERT_EQ(close_contour(1, &id, b.block()), 0);
  // Whatever picture the curve keeps is the picture of the curve as it is.
  for (int i = 0; curve->cache && i < curve->cache->nsamples; ++i) {
    double q[6];
    ASSERT_EQ(eval_pcurve_points(curve, 1, &curve->cache->sample_params[i], 0, q), 0);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(curve->cache->sample_points[6 * i + k], q[k], 1e-12) << i;
  }
  ASSERT_EQ(eval_curve_points(b.block(), id, 1, &t, 1, after), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], 0, 1e-12);
  // The length of the derivative depends on the step the pole took, so the direction alone is
  // compared. The inner pole moved towards (1, 2, 0), which gives (1, 2, 0) / sqrt(5).
  double tangent[3] = {after[3], after[4], after[5]};
  ASSERT_EQ(normalise_vector(tangent), 0);
  const double s = std::sqrt(5.0);
  EXPECT_NEAR(tangent[0], 1 / s, 1e-9);
  EXPECT_NEAR(tangent[1], 2 / s, 1e-9);
}

TEST_F(ContourEndPolesTest, OnlyPcurvesAreTouchedAndTheFirstFailureEndsTheList) {
  Test_block b;
  const double ends[6] = {0, 0, 0, 0, 0, 0};
  const int line = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END));
  const double centre[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int arc = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, 1.0, axes));
  // The third pole is 1e-5 from the start, too near to give a direction, while the good curve has
  // its third pole 5 away.
  const Poles bad = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1e-5}};
  const Poles good = {{0, 0, 0}, {0, 0, 0}, {0, 5, 0}};
  const int broken = b.add(GCO_PCURVE, clamped(2, bad));
  const int repairable = b.add(GCO_PCURVE, clamped(2, good));
  const int ok_ids[3] = {line, arc, repairable};
  ASSERT_EQ(close_contour(3, ok_ids, b.block()), 0);
  EXPECT_NEAR(distance(pole(static_cast<PCURVE*>(b[repairable].entity), 1), good[0]), 100 * 1e-5, 1e-12);
  // A string and an arc of coincident ends are no pcurves.
  const STRING* s = static_cast<STRING*>(b[line].entity);
  EXPECT_EQ(s->sections[0].points[1].x, 0.0);
  EXPECT_EQ(static_cast<CONIC*>(b[arc].entity)->start_angle, 0.0);

  const int later = b.add(GCO_PCURVE, clamped(2, good));
  // The broken curve comes first, so an unmoved inner pole in the second one shows that the list
  // was left at the failure.
  const int ids[2] = {broken, later};
  EXPECT_EQ(close_contour(2, ids, b.block()), -1);
  EXPECT_EQ(pole(static_cast<PCURVE*>(b[later].entity), 1), good[1]) << "the curve after the failure";
}

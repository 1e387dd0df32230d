// The evaluator's derivatives of rational splines: the first against a
// central difference of points, the second against a central difference
// of first derivatives, across spans and at uneven weights.
#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

TEST_F(Nx_test, RationalSplineDerivativesMatchDifferences) {
  const double w = std::sqrt(0.5);
  struct Case {
    const char* name;
    int order;
    std::vector<double> knots, poles;  // poles weighted (w x, w y, w z, w)
  } cases[] = {
      {"quarter circle", 3, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1}},
      {"cubic, two spans, uneven weights", 4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
       {0, 0, 0, 1, 2, 2, 0, 2, 3, -1, 0, 1, 8, 0.5, 0.25, 2, 5, 5, 5, 1}},
      {"quadratic, heavy middle", 3, {0, 0, 0, 2, 2, 2}, {0, 0, 1, 1, 12, 20, 4, 4, 5, 0, -1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int n = static_cast<int>(k.poles.size() / 4);
    tag_t spline;
    int kf = -1, pf = -1;
    ASSERT_EQ(UF_MODL_create_spline(n, k.order, k.knots.data(), k.poles.data(), &spline, &kf, &pf), 0);
    UF_EVAL_p_t e;
    ASSERT_EQ(UF_EVAL_initialize(spline, &e), 0);
    double limits[2];
    ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
    const double h = 1e-5 * (limits[1] - limits[0]);
    for (int i = 1; i < 20; ++i) {
      // Off the knots by more than the step: the third derivative jumps there.
    const double t = limits[0] + (limits[1] - limits[0]) * i / 20 + 3 * h;
      double p[3], d[6], a[3], b[3], da[6], db[6];
      ASSERT_EQ(UF_EVAL_evaluate(e, 2, t, p, d), 0);
      ASSERT_EQ(UF_EVAL_evaluate(e, 2, t - h, a, da), 0);
      ASSERT_EQ(UF_EVAL_evaluate(e, 2, t + h, b, db), 0);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(d[c], (b[c] - a[c]) / (2 * h), 1e-5 * (1 + std::fabs(d[c]))) << "t " << t << " first " << c;
        EXPECT_NEAR(d[3 + c], (db[c] - da[c]) / (2 * h), 1e-5 * (1 + std::fabs(d[3 + c])))
            << "t " << t << " second " << c;
      }
    }
    EXPECT_EQ(UF_EVAL_free(e), 0);
  }
}

}  // namespace

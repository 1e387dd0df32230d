// The (u, v) cubic through a run of (u, v) points: straight runs, groups
// and their joints, runs that need too many breaks, runs of other lengths.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/curves/uv_curve_fit.h"
#include "geometry/eval/curve_projection.h"
#include "tests/support/test_env.h"

namespace {

class UvRunFitTest : public Gcv_test {};

// n points of the (u, v) path at parameters i / (n - 1).
template <class Path>
std::vector<double> run_of(int n, Path path) {
  std::vector<double> uv;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    const auto p = path(t);
    uv.insert(uv.end(), {p[0], p[1]});
  }
  return uv;
}

// The largest distance of a run's points from the curve.
double largest_gap(PCURVE* c, const std::vector<double>& uv) {
  double largest = 0;
  for (size_t i = 0; i < uv.size() / 2; ++i) {
    const double p[3] = {uv[2 * i], uv[2 * i + 1], 0};
    double foot[3], t = 0, d = 0;
    EXPECT_EQ(project_point_to_pcurve(c, p, foot, &t, &d), 0);
    largest = std::max(largest, d);
  }
  return largest;
}

// The inner knot values of the stored vector and how often each occurs.
std::vector<std::pair<double, int>> inner_knots(const PCURVE* c) {
  std::vector<std::pair<double, int>> out;
  const int n = c->npoints + c->degree - 1;
  for (int i = 0; i < n; ++i) {
    const double k = c->knots[i];
    if (k == c->knots[0] || k == c->knots[n - 1]) continue;
    if (!out.empty() && out.back().first == k)
      ++out.back().second;
    else
      out.push_back({k, 1});
  }
  return out;
}

bool is_pole(const PCURVE* c, const double uv[2]) {
  for (int k = 0; k < c->npoints; ++k)
    if (std::hypot(c->poles[k][0] - uv[0], c->poles[k][1] - uv[1]) < 1e-12) return true;
  return false;
}

TEST_F(UvRunFitTest, AStraightRunIsItsLine) {
  const std::vector<double> uv = run_of(21, [](double t) { return std::array<double, 2>{1 + 2 * t, 3 - t}; });
  PCURVE* c = nullptr;
  ASSERT_EQ(fit_uv_run_pcurve(uv.data(), 21, 20, &c), 0);
  EXPECT_EQ(c->degree, 1);
  ASSERT_EQ(c->npoints, 2);
  EXPECT_EQ(c->poles[0][0], 1);
  EXPECT_EQ(c->poles[1][1], 2);
  free_pcurve(&c);
}

TEST_F(UvRunFitTest, GroupsOfElevenPointsMeetAtDoubleKnotsWhereSmoothAndAtTheirPointsWhereNot) {
  struct Case {
    const char* name;
    std::function<std::array<double, 2>(double)> path;
    int double_joints;  // joints of the five groups without a pole
    int corner_joints;  // joints at a pole with a triple knot
  };
  const Case cases[] = {
      {"a quarter circle", [](double t) { return std::array<double, 2>{std::cos(1.5 * t), std::sin(1.5 * t)}; }, 4, 0},
      // A corner at 0.4, the joint of the second and third groups.
      {"two arcs meeting at a corner",
       [](double t) {
         const double a = t <= 0.4 ? t : 0.4 - 2 * (t - 0.4);
         return std::array<double, 2>{t + 0.3 * std::sin(3 * a), 0.5 * a};
       },
       3, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<double> uv = run_of(51, k.path);
    PCURVE* c = nullptr;
    ASSERT_EQ(fit_uv_run_pcurve(uv.data(), 51, 10, &c), 0);
    EXPECT_EQ(c->degree, 3);
    EXPECT_LT(largest_gap(c, uv), 1e-3);
    int doubles = 0, triples = 0;
    for (const auto& [value, count] : inner_knots(c)) {
      doubles += count == 2;
      triples += count == 3;
    }
    EXPECT_EQ(doubles, k.double_joints);
    EXPECT_EQ(triples, k.corner_joints);
    int joints_at_poles = 0;
    for (int g = 1; g < 5; ++g) joints_at_poles += is_pole(c, &uv[2 * 10 * g]);
    EXPECT_EQ(joints_at_poles, k.corner_joints);
    free_pcurve(&c);
  }
}

TEST_F(UvRunFitTest, ARunOfOtherThanWholeGroupsEndsOnItsLastPoint) {
  // 55 points: five groups, the last of fifteen.
  const std::vector<double> uv =
      run_of(55, [](double t) { return std::array<double, 2>{2 * t, 0.3 * std::sin(2 * t)}; });
  PCURVE* c = nullptr;
  ASSERT_EQ(fit_uv_run_pcurve(uv.data(), 55, 10, &c), 0);
  EXPECT_EQ(c->poles[c->npoints - 1][0], uv[2 * 54]);
  EXPECT_EQ(c->poles[c->npoints - 1][1], uv[2 * 54 + 1]);
  EXPECT_LT(largest_gap(c, uv), 1e-3);
  free_pcurve(&c);
}

TEST_F(UvRunFitTest, ARunThatNeedsMoreBreaksThanItsGroupAllowsIsNotFitted) {
  // A zig-zag: every other point off the line.
  const std::vector<double> uv = run_of(21, [](double t) {
    const int i = static_cast<int>(std::lround(20 * t));
    return std::array<double, 2>{t, i % 2 ? 0.05 : 0.0};
  });
  PCURVE* c = nullptr;
  EXPECT_EQ(fit_uv_run_pcurve(uv.data(), 21, 20, &c), -1);
  EXPECT_EQ(c, nullptr);
  // Fewer points than a group: nothing to fit.
  EXPECT_EQ(fit_uv_run_pcurve(uv.data(), 5, 10, &c), -1);
}

TEST_F(UvRunFitTest, TheFitArraysAreFreedAndNulled) {
  double* a = static_cast<double*>(gco_malloc(8 * sizeof(double)));
  double* b = nullptr;
  double* c = static_cast<double*>(gco_malloc(sizeof(double)));
  free_fit_arrays(&a, &b, &c);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(c, nullptr);
}

}  // namespace

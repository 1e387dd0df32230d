// Plane frame maps of strings and pcurves, straight (u, v) runs, the line
// test, and run ends on the parameter box.
#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
class PlaneUvCurvesTest : public Gcv_test {};

// A frame tilted about x: U along x, V along (0, cos a, sin a).
const double O[3] = {1, 2, 3};
const double U[3] = {1, 0, 0};
const double V[3] = {0, 0.6, 0.8};

// The model point of frame coordinates (u, v).
void on_frame(double u, double v, double* p) {
  for (int k = 0; k < 3; ++k) p[k] = O[k] + u * U[k] + v * V[k];
}
}  // namespace

TEST_F(PlaneUvCurvesTest, StringsIntoTheFrame) {
  double a[3], b[3], c[3];
  on_frame(0, 0, a);
  on_frame(2, 1, b);
  on_frame(-1, 4, c);
  // Lift c off the plane: only its frame coordinates count.
  const double points[9] = {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1] - 0.8, c[2] + 0.6};
  STRING* string = create_string(STRING_ITEM_POINTS_ADDRESS, 3, points, STRING_ITEM_END);
  PCURVE* out = nullptr;
  ASSERT_EQ(string_to_plane_uv_pcurve(string, O, U, V, &out), 0);
  EXPECT_EQ(out->degree, 1);
  ASSERT_EQ(out->npoints, 3);
  const double want[3][2] = {{0, 0}, {2, 1}, {-1, 4}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(out->poles[i][0], want[i][0], 1e-14);
    EXPECT_NEAR(out->poles[i][1], want[i][1], 1e-14);
    EXPECT_EQ(out->poles[i][2], 0);
    EXPECT_EQ(out->poles[i][3], 1);
    EXPECT_EQ(out->knots[i], i);
  }
  EXPECT_EQ(out->trim_flag, 0);
  EXPECT_EQ(out->extents[1], 2);
  EXPECT_EQ(out->rational, 0);
  EXPECT_EQ(out->extra_flags[1], 1);
  EXPECT_EQ(out->extra_flags[2], 1);
  free_pcurve(&out);
  free_string(&string);
}

TEST_F(PlaneUvCurvesTest, PcurvesIntoTheFrame) {
  // A rational quarter circle of radius 2 in the frame, given in model
  // space with an origin offset.
  const double w = std::sqrt(0.5);
  double p0[3], p1[3], p2[3];
  on_frame(2, 0, p0);
  on_frame(2, 2, p1);
  on_frame(0, 2, p2);
  const double offset[3] = {5, -1, 2};
  std::vector<double> poles;
  for (const double* p : {p0, p1, p2})
    poles.insert(poles.end(), {p[0] - offset[0], p[1] - offset[1], p[2] - offset[2], 1});
  poles[7] = w;
  PCURVE* arc = nurbs_nets::make_pcurve('n', 2, poles, {0, 0, 1, 1}, 1, offset);
  arc->trim_flag = 1;
  arc->extents[0] = 0.25;
  arc->extents[1] = 0.75;
  PCURVE* out = nullptr;
  ASSERT_EQ(pcurve_to_plane_uv(arc, O, U, V, &out), 0);
  EXPECT_EQ(out->origin[0], 0);
  EXPECT_EQ(out->rational, 1);
  EXPECT_EQ(out->poles[1][3], w);
  EXPECT_EQ(out->trim_flag, 1);
  EXPECT_EQ(out->extents[0], 0.25);
  // Every point of the (u, v) curve is the frame coordinates of the model
  // curve's point at the same parameter: on the circle of radius 2.
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    double m[3], f[3];
    ASSERT_EQ(eval_pcurve(arc, 1, &t, 1, m), 0);
    ASSERT_EQ(eval_pcurve(out, 1, &t, 1, f), 0);
    double x[3];
    on_frame(f[0], f[1], x);
    EXPECT_NEAR(std::hypot(m[0] - x[0], m[1] - x[1], m[2] - x[2]), 0, 1e-13) << t;
    EXPECT_NEAR(std::hypot(f[0], f[1]), 2, 1e-13);
    EXPECT_EQ(f[2], 0);
  }
  free_pcurve(&out);
  free_pcurve(&arc);
}

TEST_F(PlaneUvCurvesTest, LineTest) {
  const double line[12] = {0, 0, 0, 1, 1, 0, 2, 2.00001, 0, 4, 4, 0};
  double origin[3], direction[3], params[4];
  int farthest = -1;
  ASSERT_EQ(fit_line_to_points(line, 4, 1e-5, origin, direction, params, &farthest), 1);
  EXPECT_NEAR(direction[0], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(params[1], std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(params[3], std::sqrt(32.0), 1e-14);
  EXPECT_EQ(farthest, 2);
  EXPECT_EQ(fit_line_to_points(line, 4, 1e-6, origin, direction, params, &farthest), 0);
  // Ends closer than the tolerance.
  const double close[6] = {0, 0, 0, 1e-6, 0, 0};
  EXPECT_EQ(fit_line_to_points(close, 2, 1e-5, origin, direction, params, &farthest), -1);
  // No inner point: index 0.
  ASSERT_EQ(fit_line_to_points(line, 2, 1e-5, origin, direction, params, &farthest), 1);
  EXPECT_EQ(farthest, 0);
}

TEST_F(PlaneUvCurvesTest, StraightRuns) {
  struct Case {
    const char* name;
    std::vector<double> uv;
    int result;
  };
  const std::vector<Case> cases = {
      {"two points", {0, 0, 3, 7}, 0},
      {"three collinear", {0, 0, 1, 2, 2, 4}, 0},
      {"middle 2e-5 off", {0, 0, 1, 2 + 2e-5 * std::sqrt(5.0), 2, 4}, -1},
      {"all on one point", {1, 1, 1 + 4e-6, 1, 1, 1 - 3e-6, 1, 1}, 0},
      {"closed but not a point", {0, 0, 1, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    PCURVE* out = nullptr;
    const int n = static_cast<int>(c.uv.size() / 2);
    ASSERT_EQ(uv_run_line_pcurve(c.uv.data(), n, &out), c.result) << c.name;
    if (c.result != 0) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_EQ(out->npoints, 2);
    EXPECT_EQ(out->degree, 1);
    EXPECT_EQ(out->poles[0][0], c.uv[0]);
    EXPECT_EQ(out->poles[1][0], c.uv[2 * n - 2]);
    EXPECT_EQ(out->poles[1][1], c.uv[2 * n - 1]);
    EXPECT_EQ(out->knots[1], 1);
    EXPECT_EQ(out->extra_flags[1], 1);
    EXPECT_EQ(out->extra_flags[2], 0);
    free_pcurve(&out);
  }
}

TEST_F(PlaneUvCurvesTest, RunEndsOnTheBox) {
  const double box[4] = {0, 0, 10, 5};
  struct Case {
    const char* name;
    int ukind, vkind;
    std::vector<double> in, out;
  };
  const std::vector<Case> cases = {
      // First point on u_min: v from the line through the next two.
      {"u min", 1, 0, {0, 9, 1, 2, 2, 3, 3, 4}, {0, 1, 1, 2, 2, 3, 3, 4}},
      // Three points: the next point's v unchanged.
      {"three points", 1, 0, {0, 9, 1, 2, 2, 3}, {0, 2, 1, 2, 2, 3}},
      // Neighbours sharing u: the next point's v.
      {"neighbours on one u", 1, 0, {0, 9, 1, 2, 1, 3, 3, 4}, {0, 2, 1, 2, 1, 3, 3, 4}},
      // The last point on u_max; the first point touches nothing.
      {"u max", 2, 0, {4, 1, 6, 2, 8, 3, 10, 0}, {4, 1, 6, 2, 8, 3, 10, 4}},
      // A u kind of 0: touching v_max, u from v.
      {"v max", 0, 2, {2, 5, 3, 4, 4, 3, 5, 2}, {2, 5, 3, 4, 4, 3, 5, 2}},
      {"v max moved", 0, 2, {9, 5, 3, 4, 4, 3, 5, 2}, {2, 5, 3, 4, 4, 3, 5, 2}},
      // Kinds that do not name the touched side change nothing.
      {"other side", 2, 0, {0, 9, 1, 2, 2, 3, 3, 4}, {0, 9, 1, 2, 2, 3, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<double> uv = c.in;
    EXPECT_EQ(extrapolate_uv_run_ends(static_cast<int>(uv.size() / 2), 1e-6, uv.data(), c.ukind,
                                      c.vkind, box),
              0);
    for (size_t i = 0; i < uv.size(); ++i) EXPECT_NEAR(uv[i], c.out[i], 1e-14) << c.name << i;
  }
}

TEST_F(PlaneUvCurvesTest, BreakLineArrays) {
  surface_break_lines record{};
  record.nu = 2;
  record.u_values = static_cast<double*>(gco_malloc(3 * sizeof(double)));
  double single[2] = {0, 1};
  record.nv = 1;
  record.v_values = single;  // not owned with one interval
  free_fit_record_arrays(&record);
  EXPECT_EQ(record.u_values, nullptr);
  EXPECT_EQ(record.v_values, single);
}

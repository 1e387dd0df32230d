// The curve-level tools of a face split along a v line: the cases of the
// u-line tables with u and v exchanged, curves starting above and below
// the line, with and without an origin.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/iso_splits.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class IsoSplitsVLinesTest : public Gcv_test {};

using UV = std::array<double, 2>;

// A (u, v) curve of the degree through the poles, clamped uniform knots.
PCURVE* uv_curve(int degree, const std::vector<UV>& poles, const std::vector<double>& origin) {
  std::vector<std::vector<double>> p;
  for (const UV& q : poles) p.push_back({q[0], q[1], 0, 1});
  const int n = static_cast<int>(poles.size());
  std::vector<double> knots;
  for (int i = 0; i < degree - 1; ++i) knots.push_back(0);
  for (int i = 0; i <= n - degree; ++i) knots.push_back(i);
  for (int i = 0; i < degree - 1; ++i) knots.push_back(n - degree);
  return curve_fixtures::nurbs_pcurve(degree, p, knots, origin);
}

// The poles mirrored about v = 1 (a curve that starts above the line
// instead of below) and with u and v exchanged.
std::vector<UV> swapped(const std::vector<UV>& poles, bool mirrored) {
  std::vector<UV> out;
  for (const UV& p : poles) out.push_back({p[1], mirrored ? 2 - p[0] : p[0]});
  return out;
}

TEST_F(IsoSplitsVLinesTest, CrossingTestAlongAVLine) {
  // The line is v = 1; the poles are written (v, u) as in the u-line table.
  struct Case {
    const char* name;
    std::vector<UV> poles;
    int expected;
  } cases[] = {
      {"across", {{0, 0}, {2, 1}}, 1},
      {"one side only", {{0, 0}, {0.5, 1}, {0.9, 2}}, 0},
      {"back onto the line", {{0, 0}, {0.5, 1}, {1, 2}}, 1},
      {"leaving the line", {{1, 0}, {1, 1}, {2, 2}}, 0},
      {"leaving and coming back", {{1, 0}, {2, 1}, {1, 2}}, 1},
      {"along the line", {{1, 0}, {1, 2}}, 0},
  };
  const std::vector<double> origins[] = {{0, 0, 0}, {-3, 0.25, 0}};
  for (const Case& c : cases)
    for (bool mirrored : {false, true})
      for (const std::vector<double>& origin : origins) {
        SCOPED_TRACE(std::string(c.name) + (mirrored ? ", from above" : ", from below") + ", origin v " +
                     std::to_string(origin[1]));
        // The poles shifted so that the curve's own values less the origin
        // make the same picture about v = 1.
        std::vector<UV> poles = swapped(c.poles, mirrored);
        for (UV& p : poles) p[1] -= origin[1];
        PCURVE* curve = uv_curve(1, poles, origin);
        int crosses = -1;
        pcurve_crosses_iso(curve, 1, 2, &crosses);
        EXPECT_EQ(crosses, c.expected);
        free_pcurve(&curve);
      }
}

// v(t) of a cubic Bezier whose v control values are given.
double bezier_v(const std::array<double, 4>& v, double t) {
  const double s = 1 - t;
  return v[0] * s * s * s + 3 * v[1] * t * s * s + 3 * v[2] * t * t * s + v[3] * t * t * t;
}

// The roots of v(t) = x in (0, 1), by sign changes over a fine grid.
std::vector<double> roots(const std::array<double, 4>& v, double x) {
  std::vector<double> r;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    double a = double(i) / n, b = double(i + 1) / n;
    if ((bezier_v(v, a) - x) * (bezier_v(v, b) - x) > 0) continue;
    for (int k = 0; k < 60; ++k) {
      const double m = 0.5 * (a + b);
      if ((bezier_v(v, a) - x) * (bezier_v(v, m) - x) <= 0)
        b = m;
      else
        a = m;
    }
    if (r.empty() || std::fabs(r.back() - a) > 1e-6) r.push_back(a);
  }
  return r;
}

TEST_F(IsoSplitsVLinesTest, CrossingSearchAlongAVLineFindsEveryInteriorCrossing) {
  // The u-line table with the values in v and u running straight (its
  // values would cross the line otherwise); each also mirrored, starting
  // above the line.
  struct Case {
    const char* name;
    std::array<double, 4> v;
    double x;
  } cases[] = {
      {"straight", {0, 1.0 / 3, 2.0 / 3, 1}, 0.3},
      {"three crossings", {0, 1.5, -0.5, 1}, 0.5},
      {"no crossing", {0, 0.1, 0.2, 0.3}, 0.5},
      {"crossing at the end only", {0, 0.4, 0.7, 1}, 1},
      {"two crossings of a bump", {0, 1, 1, 0}, 0.5},
  };
  for (const Case& c : cases)
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (mirrored ? ", from above" : ", from below"));
      std::array<double, 4> v = c.v;
      double x = c.x;
      if (mirrored) {
        for (double& value : v) value = 2 - value;
        x = 2 - x;
      }
      std::vector<double> control;
      for (int i = 0; i < 4; ++i) control.insert(control.end(), {0.25 * i + 0.6, v[static_cast<size_t>(i)], 0});
      std::vector<double> found;
      const int count = find_iso_crossing_params(control.data(), nullptr, 3, 0, x, 1e-7, 2, found);
      EXPECT_EQ(count, static_cast<int>(found.size()));
      std::vector<double> want = roots(v, x);
      if (c.x == 1) want.clear();  // the end itself is no crossing
      ASSERT_EQ(found.size(), want.size());
      std::sort(found.begin(), found.end());
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(found[i], want[i], 1e-5);
        EXPECT_NEAR(bezier_v(v, found[i]), x, 1e-5);
      }
    }
}

TEST_F(IsoSplitsVLinesTest, PolesNearAVLineAreSnappedWhereTheCurveMeetsIt) {
  // The u-line snap table with u and v exchanged; the line is v = 1, or
  // v = 3 over an origin of 2 in v.
  struct Case {
    const char* name;
    std::vector<UV> poles;  // (v, u) as in the u-line table
    std::vector<double> expected_v;
  } cases[] = {
      {"a pole that only comes near the line", {{0, 0}, {0.995, 0.5}, {0, 1}}, {0, 1, 0}},
      {"a pole reached steeply from a nearer one", {{0.999, 0}, {0.995, 0.0001}, {0, 1}}, {1, 0.995, 0}},
      {"a pole reached along the line from a nearer one", {{0.999, 0}, {0.995, 0.5}, {0, 1}}, {1, 1, 0}},
      {"poles beyond the snap distance", {{0, 0}, {0.95, 0.5}, {0, 1}}, {0, 0.95, 0}},
  };
  for (const Case& c : cases)
    for (double origin_v : {0.0, 2.0}) {
      SCOPED_TRACE(std::string(c.name) + ", origin v " + std::to_string(origin_v));
      PCURVE* curve = uv_curve(2, swapped(c.poles, false), {5, origin_v, 0});
      snap_pcurve_to_iso(curve, 1 + origin_v, 0.02, 2);
      for (size_t i = 0; i < c.expected_v.size(); ++i) {
        EXPECT_DOUBLE_EQ(curve->poles[i][1], c.expected_v[i]) << i;
        EXPECT_DOUBLE_EQ(curve->poles[i][0], c.poles[i][1]) << "u stays, " << i;
      }
      free_pcurve(&curve);
    }
}

TEST_F(IsoSplitsVLinesTest, UnsplitPiecesAreClampedToTheirSideOfAVLine) {
  const double w = 1e-3;
  struct Case {
    const char* name;
    std::vector<UV> poles;  // (u, v)
    double origin_v;
    double middle_v;  // the middle pole's own v afterwards
  } cases[] = {
      {"mainly below: pulled under the band", {{0, 0}, {0.5, 1.002}, {1, 0}}, 0, 1 + 0.9 * w},
      {"mainly above: pulled over the band", {{0, 2}, {0.5, 0.998}, {1, 2}}, 0, 1 - 0.9 * w},
      {"mainly below, over an origin", {{0, -2}, {0.5, -0.998}, {1, -2}}, 2, 1 + 0.9 * w - 2},
      {"mainly above, over an origin", {{0, 0}, {0.5, -1.002}, {1, 0}}, 2, 1 - 0.9 * w - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* f = create_face(CREATE_FACE_FULL, 0, 0, 1, 1);
    f->nedges[0] = 1;
    f->edgecurve[0] = uv_curve(2, c.poles, {0, c.origin_v, 0});
    clamp_split_pieces(f, 0, 0, 2, 1, w);
    EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[1][1], c.middle_v);
    EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[0][1], c.poles[0][1]) << "the end stays";
    EXPECT_DOUBLE_EQ(f->edgecurve[0]->poles[1][0], 0.5) << "u stays";
    free_face(&f);
  }
}

}  // namespace

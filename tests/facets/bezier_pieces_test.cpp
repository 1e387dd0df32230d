// Bezier pieces of B-spline curves against the curve, sampled densely:
// exact for polynomial curves; for rational ones the ends and end tangents
// exact and the body within a stated distance.
#include "geometry/facets/bezier_pieces.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/bezier_split.h"
#include "math/vectors.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class BezierPiecesTest : public Gcv_test {};

struct Curve {
  const char* name;
  int degree;
  std::vector<std::vector<double>> poles;  // x, y, z, w
  std::vector<double> knots;
  short rational = 0;
  std::vector<double> pieces;  // the parameters where the pieces meet, ends included
};

struct Pieces {
  std::vector<double> poles;
  int count = 0, degree = 0;
};

Pieces split(const Curve& c) {
  std::vector<double> xyz, w;
  for (const auto& p : c.poles) {
    xyz.insert(xyz.end(), {p[0], p[1], p[2]});
    w.push_back(p[3]);
  }
  Pieces out;
  merge_close_knots(xyz.data(), static_cast<int>(c.poles.size()), c.degree, c.knots.data(), c.rational, w.data(),
                    out.poles, &out.count, &out.degree);
  return out;
}

// The largest distance between the curve and its pieces over 59 samples
// inside every piece of positive length (at a knot past full multiplicity
// the curve itself jumps).
double largest_deviation(const Curve& c, const Pieces& p) {
  PCURVE* curve = curve_fixtures::nurbs_pcurve(c.degree, c.poles, c.knots, {0, 0, 0}, 0, {0, 0}, c.rational);
  double worst = 0;
  for (int k = 0; k < p.count; ++k) {
    const double a = c.pieces[k], b = c.pieces[k + 1];
    if (b <= a) continue;
    for (int i = 1; i < 60; ++i) {
      const double t = i / 60.0, u = a + t * (b - a);
      double bez[6], q[3];
      eval_bezier_point_tangent(p.poles.data() + 3 * (p.degree + 1) * k, p.degree, t, bez);
      EXPECT_EQ(eval_pcurve(curve, 1, &u, 0, q), 0);
      worst = std::max(worst, point_distance(bez, q));
    }
  }
  free_pcurve(&curve);
  return worst;
}

TEST_F(BezierPiecesTest, PolynomialPiecesAreTheCurve) {
  const std::vector<Curve> cases = {
      {"clamped cubic with one interior knot", 3,
       {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, -1, 1, 1}, {3, 2, 0, 1}, {4, 0, 2, 1}},
       {0, 0, 0, 1.5, 3, 3, 3}, 0, {0, 1.5, 3}},
      {"Bezier", 3, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, -1, 1, 1}, {3, 2, 0, 1}}, {0, 0, 0, 1, 1, 1}, 0, {0, 1}},
      {"knots closer than 1e-7 of the range merge", 3,
       {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, -1, 1, 1}, {3, 2, 0, 1}, {4, 0, 2, 1}, {5, 1, 1, 1}},
       {0, 0, 0, 1, 1 + 1e-9, 2, 2, 2}, 0, {0, 1, 2}},
      {"knot past full multiplicity", 2,
       {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}, {3, 2, 0, 1}, {4, 0, 0, 1}, {5, 1, 0, 1}},
       {0, 0, 1, 1, 1, 2, 2}, 0, {0, 1, 1, 2}},
  };
  for (const Curve& c : cases) {
    SCOPED_TRACE(c.name);
    const Pieces p = split(c);
    ASSERT_EQ(p.count, static_cast<int>(c.pieces.size()) - 1);
    EXPECT_EQ(p.degree, c.degree);
    ASSERT_EQ(p.poles.size(), 3u * p.count * (c.degree + 1));
    // Consecutive pieces repeat their shared pole.
    for (int k = 0; k + 1 < p.count; ++k)
      EXPECT_LT(point_distance(&p.poles[3 * ((k + 1) * (c.degree + 1) - 1)], &p.poles[3 * (k + 1) * (c.degree + 1)]),
                1e-12);
    EXPECT_LT(largest_deviation(c, p), 1e-7);
  }
  // A Bezier curve comes back with its own poles.
  const Pieces one = split(cases[1]);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(one.poles[3 * i + k], cases[1].poles[i][k]);
}

TEST_F(BezierPiecesTest, RationalPiecesKeepTheirEndsAndTangents) {
  const double w = std::sqrt(0.5), r = 3;
  const Curve arc = {"half circle of two quarters", 2,
                     {{r, 0, 0, 1}, {r, r, 0, w}, {0, r, 0, 1}, {-r, r, 0, w}, {-r, 0, 0, 1}},
                     {0, 0, 1, 1, 2, 2}, 1, {0, 1, 2}};
  const Pieces p = split(arc);
  ASSERT_EQ(p.count, 2);
  ASSERT_EQ(p.degree, 7);
  ASSERT_EQ(p.poles.size(), 3u * 2 * 8);
  PCURVE* curve = curve_fixtures::nurbs_pcurve(2, arc.poles, arc.knots, {0, 0, 0}, 0, {0, 0}, 1);
  for (int k = 0; k < 2; ++k) {
    const double* piece = p.poles.data() + 3 * 8 * k;
    for (int end = 0; end < 2; ++end) {
      const double u = arc.pieces[k + end];
      double q[6];
      ASSERT_EQ(eval_pcurve_points(curve, 1, &u, 0, q), 0);
      double b[6];
      eval_bezier_point_tangent(piece, 7, end, b);
      EXPECT_LT(point_distance(b, q), 1e-12) << "piece " << k << " end " << end;
      // The tangent keeps its direction (its length goes with the piece's
      // own parameter).
      double cross[3];
      vector_cross(b + 3, q + 3, cross);
      EXPECT_LT(vector_length(cross) / (vector_length(b + 3) * vector_length(q + 3)), 1e-9);
      EXPECT_GT(vector_dot(b + 3, q + 3), 0);
    }
    // The body stays on the circle within 3e-5 of its radius.
    for (int i = 0; i <= 100; ++i) {
      double b[6];
      eval_bezier_point_tangent(piece, 7, i / 100.0, b);
      EXPECT_LT(std::fabs(std::hypot(b[0], b[1]) - r), 3e-5 * r) << "piece " << k << " sample " << i;
      EXPECT_EQ(b[2], 0.0);
    }
  }
  free_pcurve(&curve);
}

}  // namespace

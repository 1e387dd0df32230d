// GCO curves and surfaces as the JT layer's NURBS: knots in JT's form,
// rational control points, the degree limit of 15 (a degree-16 curve
// becomes a cubic within 0.01, a failed reduction leaves the edge out and
// raises the run's errors), and the vertex a degenerate loop use sits on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "jt/geometry/jt_brep_writers.h"
#include "jt/structure/jt_units.h"
#include "model_repair/cubic_pieces.h"
#include "platform/jt/jtk_entities.h"
#include "tests/support/block_builder.h"
#include "tests/jt_write/jt_layer_test.h"

namespace {

class Jt_nurbs : public Jt_layer_test {};

// A clamped curve of the degree through poles on a wave, knots 0 .. 1.
PCURVE* wave_curve(int degree, int npoints, bool rational = false) {
  std::vector<double> poles;
  for (int i = 0; i < npoints; ++i) {
    const double x = 10.0 * i / (npoints - 1);
    poles.insert(poles.end(), {x, 2 * std::sin(x), 0.5 * x, rational ? 1.0 + 0.5 * (i % 2) : 1.0});
  }
  std::vector<double> knots;
  const int interior = npoints - degree - 1;
  knots.insert(knots.end(), static_cast<std::size_t>(degree), 0.0);
  for (int k = 1; k <= interior; ++k) knots.push_back(static_cast<double>(k) / (interior + 1));
  knots.insert(knots.end(), static_cast<std::size_t>(degree), 1.0);
  const double origin[3] = {0, 0, 0}, extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, degree, npoints, poles.data(), knots.data(), origin, 0, extents, 0,
                       rational ? 1 : 0, 0, 0, 0);
}

// The largest distance of the JT curve's points from the curve's at n
// parameters over 0 .. 1.
double largest_gap(PCURVE* curve, const PCURVE* cubic, int n) {
  double gap = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    double a[6], b[6];
    EXPECT_EQ(eval_curve_points(curve, GCO_PCURVE, 1, &t, 0, a), 0);
    EXPECT_EQ(eval_curve_points(const_cast<PCURVE*>(cubic), GCO_PCURVE, 1, &t, 0, b), 0);
    gap = std::max(gap, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
  }
  return gap;
}

TEST_F(Jt_nurbs, DegreesAboveFifteenBecomeCubicsWithinTheTolerance) {
  PCURVE* curve = wave_curve(16, 20);
  PCURVE* work = copy_pcurve(&curve);
  JtkXYZCurve* xyz = make_xyz_curve(work, "test");
  ASSERT_NE(xyz, nullptr);
  EXPECT_EQ(xyz->degree(), 3);
  EXPECT_EQ(work->degree, 3);
  EXPECT_EQ(work->rational, 0);
  EXPECT_LT(largest_gap(curve, work, 1000), 0.01);
  std::vector<double> knots;
  xyz->getKnots(knots);
  EXPECT_EQ(static_cast<int>(knots.size()), xyz->numControlPoints() + 4);
  EXPECT_EQ(jt_error_count, 0);
  free_pcurve(&work);

  // Degree 15 goes to JT as it is.
  PCURVE* fifteen = wave_curve(15, 18);
  JtkXYZCurve* kept = make_xyz_curve(fifteen, "test");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->degree(), 15);
  EXPECT_EQ(kept->numControlPoints(), 18);
  free_pcurve(&fifteen);
  free_pcurve(&curve);
}

TEST_F(Jt_nurbs, AFailedReductionLeavesTheCurveOutAndRaisesTheErrors) {
  // No tolerance can be met: the curve keeps its degree of 16.
  PCURVE* curve = wave_curve(16, 20);
  PCURVE* work = copy_pcurve(&curve);
  int changed = 0;
  EXPECT_EQ(convert_nurbs_to_bezier(work, -1, &changed), -1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(work->degree, 16);
  // A curve whose knots span nothing cannot be reduced: no JT curve, and
  // the run ends with errors.
  for (int k = 0; k < work->npoints + work->degree - 1; ++k) work->knots[k] = 0;
  EXPECT_EQ(make_xyz_curve(work, "test"), nullptr);
  EXPECT_EQ(jt_error_count, 1);
  free_pcurve(&work);
  free_pcurve(&curve);
}

TEST_F(Jt_nurbs, KnotsAndControlPointsInJtForm) {
  // A cubic of four poles, GCO knots 0 0 0 1 1 1: eight JT knots.
  PCURVE* cubic = wave_curve(3, 4);
  JtkXYZCurve* xyz = make_xyz_curve(cubic, "test");
  ASSERT_NE(xyz, nullptr);
  std::vector<double> knots;
  xyz->getKnots(knots);
  EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  free_pcurve(&cubic);

  // A rational curve: (x w, y w, z w, w), the offset added before the weight.
  PCURVE* rational = wave_curve(3, 4, true);
  rational->origin[0] = 5;
  JtkXYZCurve* r = make_xyz_curve(rational, "test");
  ASSERT_NE(r, nullptr);
  std::vector<double> points;
  int dimension = 0;
  r->getControlPoints(points, dimension);
  EXPECT_EQ(dimension, 4);
  ASSERT_EQ(points.size(), 16u);
  EXPECT_DOUBLE_EQ(points[4], (rational->poles[1][0] + 5) * 1.5);
  EXPECT_DOUBLE_EQ(points[7], 1.5);
  free_pcurve(&rational);

  // A rational surface of degree 3 by 2 through a block.
  Test_block b;
  std::vector<double> poles;
  for (int r2 = 0; r2 < 3; ++r2)
    for (int c = 0; c < 4; ++c) poles.insert(poles.end(), {1.0 * c, 1.0 * r2, 0.1 * c * r2, c == 1 ? 2.0 : 1.0});
  const double uk[6] = {0, 0, 0, 1, 1, 1}, vk[4] = {0, 0, 1, 1}, origin[3] = {0, 0, 1};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, 3, 2, 4, 3, poles.data(), 0.0, uk, vk, origin, 0, 0, 1, 0, 0, 0, 0);
  const int id = b.add(GCO_PSURFACE, s);
  JtkNURBSSurface* surface = make_face_nurbs_surface(b.block(), id);
  ASSERT_NE(surface, nullptr);
  surface->getControlPoints(points, dimension);
  EXPECT_EQ(dimension, 4);
  ASSERT_EQ(points.size(), 48u);
  EXPECT_DOUBLE_EQ(points[4 + 2], (0.0 + 1) * 2);  // z w of the pole at (1, 0)
  EXPECT_DOUBLE_EQ(points[4 + 3], 2);
  std::vector<double> u, v;
  surface->getKnots(u, v);
  EXPECT_EQ(u.size(), 8u);
  EXPECT_EQ(v.size(), 6u);
}

// The vertex a degenerate use of a loop sits on, for a loop of four uses
// whose real edges run 1 -> 2 -> 3 -> 1 in turn around a triangle.
TEST_F(Jt_nurbs, DegenerateUsesSitOnTheirNeighboursVertices) {
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const double p[3] = {0, 0, 0};
  int v[4];
  for (int k = 1; k <= 3; ++k) v[k] = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p, 0, 0, nullptr));
  auto edge = [&](int from, int to) {
    const int faces[2] = {0, -1};
    const int ends[2] = {v[from], v[to]};
    return b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 1, faces, ends));
  };
  const int e12 = edge(1, 2), e23 = edge(2, 3), e31 = edge(3, 1);
  struct Case {
    const char* what;
    std::vector<int> edges;  // 0 a degenerate use
    int use;
    int vertex;  // -1 none
  };
  const std::vector<Case> cases = {
      {"first use, the next real", {0, e12, e23, e31}, 0, v[1]},
      {"inner use, the one before", {e12, 0, e23, e31}, 1, v[2]},
      {"third use", {e12, e23, 0, e31}, 2, v[3]},
      {"last use, looking back", {e12, e23, e31, 0}, 3, v[1]},
      {"two first uses: the loop's last real end", {0, 0, e23, e31}, 0, v[1]},
      {"last two uses", {e12, e23, 0, 0}, 3, -1},
      {"last two, the first of them", {e12, e23, 0, 0}, 2, v[3]},
  };
  for (const Case& c : cases) {
    FACE* f = create_face(CREATE_FACE_FULL, 0, 0, 1, static_cast<int>(c.edges.size()), 1);
    f->nedges[0] = static_cast<int>(c.edges.size());
    for (std::size_t k = 0; k < c.edges.size(); ++k) f->edgeptr[k] = c.edges[k], f->direction[k] = 1;
    EXPECT_EQ(degenerate_use_vertex(b.block(), f, 0, f->nedges[0], c.use, 99), c.vertex) << c.what;
    free_face(&f);
  }
}

}  // namespace

// The refit of a psurface side to the neighbouring surface of its edge.
#include "geometry/solidfix/side_refit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/brep/shared_edge_fixture.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SideRefitTest : public Shared_edge_test {};

// Points of the psurface along an iso line: direction 1 u = value (v over
// its range), 2 v = value; n + 1 even steps.
std::vector<double> iso_samples(PSURFACE* s, int direction, double value, int n = 100) {
  const double* k = direction == 1 ? s->vknots : s->uknots;
  const int count = direction == 1 ? s->nrows + s->degree_v - 1 : s->ncols + s->degree_u - 1;
  std::vector<double> uv, out(3 * static_cast<std::size_t>(n + 1));
  for (int i = 0; i <= n; ++i) {
    const double x = k[0] + (k[count - 1] - k[0]) * i / n;
    if (direction == 1)
      uv.insert(uv.end(), {value, x});
    else
      uv.insert(uv.end(), {x, value});
  }
  EXPECT_EQ(eval_psurface_point(s, n + 1, uv.data(), out.data()), 0);
  return out;
}

// Points of a pcurve at n + 1 even fractions of its range.
std::vector<double> curve_samples(PCURVE* c, int n = 100) {
  std::vector<double> t, out(3 * static_cast<std::size_t>(n + 1));
  for (int i = 0; i <= n; ++i) t.push_back(1.0 * i / n);
  EXPECT_EQ(eval_pcurve(c, n + 1, t.data(), 1, out.data()), 0);
  return out;
}

double largest_abs_y(const std::vector<double>& p) {
  double worst = 0;
  for (std::size_t i = 1; i < p.size(); i += 3) worst = std::max(worst, std::fabs(p[i]));
  return worst;
}

double largest_radius_gap(const std::vector<double>& p, double radius) {
  double worst = 0;
  for (std::size_t i = 0; i < p.size(); i += 3) worst = std::max(worst, std::fabs(std::hypot(p[i], p[i + 1]) - radius));
  return worst;
}

// The side 0.004 off the plane y = 0: afterwards it and the edge's new
// curve lie on the plane within x (by the plane's equation), the opposite
// side is where it was, and the message names the fit.
TEST_F(SideRefitTest, ASideIsRefittedOntoItsPlaneNeighbour) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.004);
  const double x = 1e-5;
  const std::vector<double> far_before = iso_samples(static_cast<PSURFACE*>(block[ids.surfaces[0]].entity), 2, 1.0);
  fix_debug_flag = 1;
  progress_switches.info = 1;
  open_progress();
  EDGE_CHECK_REC edge = shared_edge(ids, 1, 2);
  ASSERT_EQ(fix_psurf_edge_to_surface(block.block(), x, ids.surfaces[0], 3, ids.surfaces[1], edge, vertices_.data(), 0),
            0);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  EXPECT_LE(largest_abs_y(iso_samples(s, 2, 0.0)), x);
  ASSERT_EQ(block[ids.curves[0]].header->entity_type, GCO_PCURVE);
  EXPECT_LE(largest_abs_y(curve_samples(static_cast<PCURVE*>(block[ids.curves[0]].entity))), x);
  const std::vector<double> far_after = iso_samples(s, 2, 1.0);
  for (std::size_t i = 0; i < far_before.size(); ++i) EXPECT_NEAR(far_after[i], far_before[i], 1e-9);
  const std::string expected = "edge pspr surface " + std::to_string(ids.surfaces[0]) + " form 3 edge " +
                               std::to_string(ids.edges[0]) + " to surface " + std::to_string(ids.surfaces[1]) + " ok\n";
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
}

// The fin's column 0.004 outside the cylinder: afterwards it lies on the
// cylinder within x (its distance from the axis), the far column is where
// it was.
TEST_F(SideRefitTest, ASideIsRefittedOntoItsCylinderNeighbour) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_cylinder(block, 0.004);
  const double x = 1e-5;
  const std::vector<double> far_before = iso_samples(static_cast<PSURFACE*>(block[ids.surfaces[0]].entity), 1, 1.0);
  EDGE_CHECK_REC edge = shared_edge(ids, 1, 3);
  ASSERT_EQ(fix_psurf_edge_to_surface(block.block(), x, ids.surfaces[0], 1, ids.surfaces[1], edge, vertices_.data(), 0),
            0);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  EXPECT_LE(largest_radius_gap(iso_samples(s, 1, 0.0), 2.0), x);
  EXPECT_LE(largest_radius_gap(curve_samples(static_cast<PCURVE*>(block[ids.curves[0]].entity)), 2.0), x);
  const std::vector<double> far_after = iso_samples(s, 1, 1.0);
  for (std::size_t i = 0; i < far_before.size(); ++i) EXPECT_NEAR(far_after[i], far_before[i], 1e-9);
}

// A side of degree 1 lying wholly 0.004 off the plane, its corner
// vertices with it: the side is raised to degree 3 before the fit, and
// the two vertices, each on two surfaces, end on the plane and on the
// edge's new curve.
TEST_F(SideRefitTest, ALinearSideIsRaisedAndItsTwoSurfaceVerticesFollowTheNewCurve) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.004, 1);
  const double x = 1e-5;
  EDGE_CHECK_REC edge = shared_edge(ids, 1, 2);
  ASSERT_EQ(fix_psurf_edge_to_surface(block.block(), x, ids.surfaces[0], 3, ids.surfaces[1], edge, vertices_.data(), 0),
            0);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  EXPECT_EQ(s->degree_u, 3);
  EXPECT_LE(largest_abs_y(iso_samples(s, 2, 0.0)), x);
  auto* curve = static_cast<PCURVE*>(block[ids.curves[0]].entity);
  for (int k = 0; k < 2; ++k) {
    const auto* v = static_cast<const VERTEX*>(block[ids.vertices[static_cast<std::size_t>(k)]].entity);
    EXPECT_LE(std::fabs(v->org[1]), x) << "vertex " << k;
    double ends[6];
    ASSERT_EQ(get_pcurve_end_points(curve, ends), 0);
    const double* end = ends + 3 * k;
    EXPECT_LE(std::sqrt((v->org[0] - end[0]) * (v->org[0] - end[0]) + (v->org[1] - end[1]) * (v->org[1] - end[1]) +
                        (v->org[2] - end[2]) * (v->org[2] - end[2])),
              x)
        << "vertex " << k;
  }
}

// A vertex on a third surface keeps its point: only vertices of two
// surfaces are moved.
TEST_F(SideRefitTest, AVertexOfThreeSurfacesKeepsItsPoint) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.004, 1);
  EDGE_CHECK_REC edge = shared_edge(ids, 1, 2);
  vertices_[0].ns = 3;  // the record's count alone decides
  const auto* v0 = static_cast<const VERTEX*>(block[ids.vertices[0]].entity);
  const double before[3] = {v0->org[0], v0->org[1], v0->org[2]};
  fix_debug_flag = 1;
  progress_switches.info = 1;
  open_progress();
  fix_psurf_edge_to_surface(block.block(), 1e-5, ids.surfaces[0], 3, ids.surfaces[1], edge, vertices_.data(), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(v0->org[k], before[k]);
  const auto* v1 = static_cast<const VERTEX*>(block[ids.vertices[1]].entity);
  EXPECT_LE(std::fabs(v1->org[1]), 1e-5);
  // The vertex stays 0.004 off the new curve: the refit runs three times.
  const std::string text = progress_text();
  int runs = 0;
  for (std::size_t at = text.find("edge pspr surface"); at != std::string::npos; at = text.find("edge pspr surface", at + 1))
    ++runs;
  EXPECT_EQ(runs, 3) << text;
}

// An edge from the side's start to 60 percent of its range: three knots
// go in at the end parameter, 0.001 of the range apart, none at the start.
TEST_F(SideRefitTest, AnEdgeOverPartOfTheSideGetsKnotsAtItsInnerEnd) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.0);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  double uv[2] = {1.8, 0.0}, p[3];
  ASSERT_EQ(eval_psurface_point(s, 1, uv, p), 0);
  auto* v1 = static_cast<VERTEX*>(block[ids.vertices[1]].entity);
  std::copy(p, p + 3, v1->org);
  EDGE_CHECK_REC edge = shared_edge(ids, 1, 0);
  ASSERT_EQ(fix_psurf_edge_to_surface(block.block(), 1e-5, ids.surfaces[0], 3, ids.surfaces[1], edge, vertices_.data(), 0),
            0);
  s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  ASSERT_EQ(s->ncols, 9);
  const std::vector<double> knots(s->uknots, s->uknots + 11);
  const std::vector<double> expected = {0, 0, 0, 1, 1.8, 1.803, 1.806, 2, 3, 3, 3};
  for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_NEAR(knots[i], expected[i], 1e-6) << i;
  // The edge's curve runs from the start to the inner end.
  double ends[6];
  ASSERT_EQ(get_pcurve_end_points(static_cast<PCURVE*>(block[ids.curves[0]].entity), ends), 0);
  const auto* v0 = static_cast<const VERTEX*>(block[ids.vertices[0]].entity);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ends[k], v0->org[k], 1e-6);
    EXPECT_NEAR(ends[3 + k], p[k], 1e-6);
  }
}

// A side whose degree cannot be raised (a uniform surface without knots)
// is refused with the message naming the surface and its degree.
TEST_F(SideRefitTest, ASideWhoseDegreeCannotBeRaisedIsRefused) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.004, 1);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  std::vector<double> poles;
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) poles.insert(poles.end(), s->rows[r][c], s->rows[r][c] + 4);
  PSURFACE* uniform = create_psurface(PSURFACE_MODE_BSPLINE, s->degree_u, s->degree_v, s->ncols, s->nrows,
                                      poles.data(), 0.0);
  ASSERT_NE(uniform, nullptr);
  free_psurface(&s);
  block[ids.surfaces[0]].entity = uniform;
  for (int flag : {1, 0}) {
    SCOPED_TRACE(flag);
    fix_debug_flag = flag;
    progress_switches.info = 1;
    open_progress();
    EDGE_CHECK_REC edge = shared_edge(ids, 1, 2);
    EXPECT_EQ(fix_psurf_edge_to_surface(block.block(), 1e-5, ids.surfaces[0], 3, ids.surfaces[1], edge,
                                        vertices_.data(), 0),
              -1);
    const std::string expected = "Cannot increase degree of solid " + std::to_string(ids.surfaces[0]) + " from 1\n";
    EXPECT_EQ(progress_text().find(expected) != std::string::npos, flag == 1) << progress_text();
    EXPECT_EQ(uniform->degree_u, 1);
    EXPECT_EQ(block[ids.curves[0]].entity != nullptr, true);
  }
}

}  // namespace

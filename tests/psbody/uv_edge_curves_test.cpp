// Edge curves rebuilt from a face's (u, v) curves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "psbody/repairs/uv_edge_curves.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class Uv_edge_curves : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

PCURVE* uv_line(double u0, double v0, double u1, double v1) {
  return curve_fixtures::nurbs_pcurve(1, {{u0, v0, 0, 1}, {u1, v1, 0, 1}}, {0, 1});
}

std::array<double, 6> curve_ends(Test_block& block, int edge) {
  double e[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(eval_gco_curve_ends(block.block(), static_cast<EDGE*>(block[edge].entity)->curvid, e), 0);
  return {e[0], e[1], e[2], e[3], e[4], e[5]};
}

// Two points with their tangents give one cubic segment of four poles:
// the ends and the points a third of each tangent inside.
TEST_F(Uv_edge_curves, two_points_give_one_cubic_segment) {
  const double P[6] = {0, 0, 0, 1, 1, 0}, T[6] = {3, 0, 0, 0, 3, 0}, t[2] = {2, 3};
  PCURVE* c = nullptr;
  ASSERT_EQ(fit_cubic_with_tangents(P, T, t, 2, &c), 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->degree, 3);
  EXPECT_EQ(c->npoints, 4);
  EXPECT_EQ(curve_fixtures::pcurve_knots(c), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  const double half = 0.5;
  double at[3];
  ASSERT_EQ(eval_pcurve(c, 1, &half, 0, at), 0);
  EXPECT_NEAR(at[0], 0.875, 1e-12);
  EXPECT_NEAR(at[1], 0.125, 1e-12);
  free_pcurve(&c);
}

// Through more points the cubic starts and ends at its end points with
// their tangents and runs close by the points between.
TEST_F(Uv_edge_curves, cubic_passes_its_points) {
  std::vector<double> P, T, t;
  for (int k = 0; k <= 4; ++k) {
    const double a = 0.3 * k;
    P.insert(P.end(), {std::cos(a), std::sin(a), 0.1 * k});
    T.insert(T.end(), {-0.3 * std::sin(a), 0.3 * std::cos(a), 0.1});
    t.push_back(k);
  }
  PCURVE* c = nullptr;
  ASSERT_EQ(fit_cubic_with_tangents(P.data(), T.data(), t.data(), 5, &c), 0);
  EXPECT_EQ(c->npoints, 7);
  for (int k = 0; k <= 4; ++k) {
    double d[6];
    const double s = k;
    ASSERT_EQ(eval_pcurve_points(c, 1, &s, 0, d), 0);
    const bool end = k == 0 || k == 4;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(d[i], P[3 * k + i], end ? 1e-12 : 1e-3) << k;
      if (end) {
        EXPECT_NEAR(d[3 + i], T[3 * k + i], 1e-12) << k;
      }
    }
  }
  free_pcurve(&c);
}

// A (u, v) line along an iso line of the creased surface gives the
// surface's own iso curve (its knots, the crease among them); a diagonal
// whose image lies within the tolerance of one point gives no curve.
TEST_F(Uv_edge_curves, iso_lines_and_collapsed_images) {
  Test_block block{16};
  const Brep_fixture_ids creased = add_creased_psurface_sheet(block);
  PCURVE* uv = uv_line(0, 0.5, 2, 0.5);
  PCURVE* c = nullptr;
  ASSERT_EQ(calc_edge_curve_uv_data_ps(block.block(), uv, creased.surfaces[0], 1e-6, &c), 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(curve_fixtures::pcurve_knots(c), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  free_pcurve(&c);
  free_pcurve(&uv);
  uv = uv_line(0.5, 0.5, 0.5 + 4e-7, 0.5 + 4e-7);
  EXPECT_EQ(calc_edge_curve_uv_data_ps(block.block(), uv, creased.surfaces[0], 1e-6, &c), 1);
  EXPECT_EQ(c, nullptr);
  free_pcurve(&uv);
}

// A (u, v) curve that is no iso line is fitted within the tolerance of the
// surface: a quadratic arc on the creased surface's slope, from end to end.
TEST_F(Uv_edge_curves, diagonal_is_fitted_on_the_surface) {
  Test_block block{16};
  const Brep_fixture_ids creased = add_creased_psurface_sheet(block);
  PCURVE* uv = curve_fixtures::nurbs_pcurve(2, {{1.1, 0, 0, 1}, {1.9, 0.1, 0, 1}, {1.5, 1, 0, 1}}, {0, 0, 2, 2});
  PCURVE* c = nullptr;
  ASSERT_EQ(calc_edge_curve_uv_data_ps(block.block(), uv, creased.surfaces[0], 1e-4, &c), 0);
  ASSERT_NE(c, nullptr);
  for (int i = 0; i <= 40; ++i) {
    const double t = 0.05 * i;  // the arc runs from 0 to 2
    double q[3], foot[3], s = 0, distance = 0;
    ASSERT_EQ(eval_pcurve(uv, 1, &t, 0, q), 0);
    const auto p = creased_point(q[0], q[1]);
    ASSERT_EQ(project_point_to_pcurve(c, p.data(), foot, &s, &distance), 0);
    EXPECT_LT(distance, 1e-4) << t;
  }
  double ends[6];
  const auto a = creased_point(1.1, 0), b = creased_point(1.5, 1);
  double t0 = 0, t1 = 0;
  get_pcurve_extents(c, &t0, &t1);
  ASSERT_EQ(eval_pcurve(c, 1, &t0, 0, ends), 0);
  ASSERT_EQ(eval_pcurve(c, 1, &t1, 0, ends + 3), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ends[k], a[k], 1e-12);
    EXPECT_NEAR(ends[3 + k], b[k], 1e-12);
  }
  free_pcurve(&c);
  free_pcurve(&uv);
}

// The creased sheet's edges rebuilt from its (u, v) curves: each runs
// along its edge from its first vertex to its second, the top and left
// edges (used backwards) included.
TEST_F(Uv_edge_curves, refit_keeps_every_edge_running_along_itself) {
  Test_block block{40};
  const Brep_fixture_ids ids = add_creased_psurface_sheet(block);
  ASSERT_EQ(refit_face_edge_curves(block.block(), ids.faces[0], 1e-5), 0) << progress_text();
  for (size_t e = 0; e < ids.edges.size(); ++e) {
    const auto* edge = static_cast<EDGE*>(block[ids.edges[e]].entity);
    const auto* a = static_cast<VERTEX*>(block[edge->vertid[0]].entity);
    const auto* b = static_cast<VERTEX*>(block[edge->vertid[1]].entity);
    const auto ends = curve_ends(block, ids.edges[e]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(ends[i], a->org[i], 1e-6) << e;
      EXPECT_NEAR(ends[3 + i], b->org[i], 1e-6) << e;
    }
  }
  EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
}

// A short diagonal edge, used backwards, whose image lies within the
// tolerance of one point: it gets no new curve, "Error in creation of
// curve on surface" is written, and its old curve stays as it was, still
// running along the edge.
TEST_F(Uv_edge_curves, edge_without_new_curve_keeps_its_old_one) {
  Test_block block{40};
  const double s = 4e-6;
  const Brep_fixture_ids ids = add_corner_sheet(
      block, Corner_sheet_surface::flat,
      {{1, 0.5, 3, 0.5}, {3, 0.5, 3, 1.5}, {3, 1.5, 1 + s, 1.5}, {1 + s, 1.5, 1, 1.5 - s}, {1, 1.5 - s, 1, 0.5}});
  // Edge 3 turned round: it runs from vertex 4 to vertex 3 and the face
  // uses it backwards.
  auto* edge = static_cast<EDGE*>(block[ids.edges[3]].entity);
  std::swap(edge->vertid[0], edge->vertid[1]);
  reverse_curve(&block[edge->curvid]);
  auto* f = static_cast<FACE*>(block[ids.faces[0]].entity);
  f->direction[3] = -1;
  const auto before = curve_ends(block, ids.edges[3]);
  ASSERT_EQ(refit_face_edge_curves(block.block(), ids.faces[0], 1e-5), 0) << progress_text();
  EXPECT_NE(progress_text().find("Error in creation of curve on surface\n"), std::string::npos) << progress_text();
  const auto after = curve_ends(block, ids.edges[3]);
  // The vertices are refitted to their curves, which may move the ends by
  // a little; a turned curve would move them by the whole edge.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(after[i], before[i], s / 2) << i;
}

// A psurface quadratic in v whose second row repeats its first and whose
// second-to-last row repeats its last loses both, with the knots next to
// its ends; one linear in v, or whose rows all differ, keeps its net.
TEST_F(Uv_edge_curves, collapsed_pole_rows_removed) {
  struct Case {
    const char* name;
    int degree_v;
    bool repeat;
    int rows_left;
    std::vector<double> vknots;
  };
  const Case cases[] = {{"quadratic, repeated rows", 2, true, 4, {0, 0, 2, 4, 4}},
                        {"quadratic, distinct rows", 2, false, 6, {0, 0, 1, 2, 3, 4, 4}},
                        {"linear, repeated rows", 1, true, 6, {0, 1, 2, 3, 4, 5}}};
  for (const Case& k : cases) {
    std::vector<double> poles;
    const double y[6] = {0, k.repeat ? 0.0 : 0.5, 1, 2, k.repeat ? 3.0 : 2.5, 3};
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i <= 1; ++i) poles.insert(poles.end(), {double(i), y[j], 0.1 * i * y[j], 1.0});
    const std::vector<double> vk = k.degree_v == 2 ? std::vector<double>{0, 0, 1, 2, 3, 4, 4}
                                                   : std::vector<double>{0, 1, 2, 3, 4, 5};
    const double uk[2] = {0, 1}, origin[3] = {0, 0, 0};
    PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short(1), short(k.degree_v), short(2), short(6), poles.data(),
                                  0.0, uk, vk.data(), origin, short(0), short(0), short(0), short(0), short(0),
                                  short(0), short(0));
    remove_collapsed_pole_rows(s, 1e-6);
    EXPECT_EQ(s->nrows, k.rows_left) << k.name;
    EXPECT_EQ(std::vector<double>(s->vknots, s->vknots + s->nrows + s->degree_v - 1), k.vknots) << k.name;
    EXPECT_EQ(s->rows[s->nrows - 1][1][1], 3.0) << k.name;
    EXPECT_EQ(s->rows[1][1][1], k.rows_left == 4 ? 1.0 : y[1]) << k.name;
    free_psurface(&s);
  }
}

}  // namespace

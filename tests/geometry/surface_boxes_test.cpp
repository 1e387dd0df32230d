// Parameter boxes, collapsed sides, closure and normals of surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {
using namespace surface_fixtures;
constexpr double PI = std::numbers::pi;

class SurfaceBoxes : public Gcv_test {};

PSURFACE* grid_psurface(int nc, int nr, const std::vector<std::vector<double>>& xyz) {
  std::vector<double> poles;
  for (const auto& p : xyz) poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
  std::vector<double> uk, vk;
  // Degree 1 in both directions, knots 0 .. n - 1.
  for (int i = 0; i < nc; ++i) uk.push_back(i);
  for (int j = 0; j < nr; ++j) vk.push_back(j);
  const double o[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(nc), short(nr),
                         poles.data(), 0.0, uk.data(), vk.data(), o, short(0), short(0), short(0),
                         short(0), short(0), short(0), short(0));
}

// A 3 x 3 grid with the given row 0 (three poles) and regular rows above.
PSURFACE* with_row0(const std::vector<std::vector<double>>& row0) {
  std::vector<std::vector<double>> p = row0;
  for (int j = 1; j < 3; ++j)
    for (int i = 0; i < 3; ++i) p.push_back({double(i), double(j), 0.1 * i * j});
  return grid_psurface(3, 3, p);
}

TEST_F(SurfaceBoxes, PsurfaceDegeneracyTableAndCache) {
  double box[4];
  int uf, vf;
  PSURFACE* s = with_row0({{0, 0, 0}, {1e-7, 0, 0}, {0, 2e-7, 0}});
  psurface_degeneracy_tol(s, 1e-6, &uf, &vf, box);
  EXPECT_EQ(uf, 0);
  EXPECT_EQ(vf, 1);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[2], 2);
  // Cached: a much smaller tolerance gives the stored flag.
  psurface_degeneracy_tol(s, 1e-12, &uf, &vf, box);
  EXPECT_EQ(vf, 1);
  s->pdegen = 0;
  psurface_degeneracy_tol(s, 1e-12, &uf, &vf, box);
  EXPECT_EQ(vf, 0);
  free_psurface(&s);

  // A surface whose every pole coincides: no flags (the 5 t guard).
  std::vector<std::vector<double>> same(9, {1, 1, 1});
  s = grid_psurface(3, 3, same);
  psurface_degeneracy(s, &uf, &vf, box);
  EXPECT_EQ(uf, 0);
  EXPECT_EQ(vf, 0);
  free_psurface(&s);

  // The collapsed-row fixture: v flag 1.
  auto* c = static_cast<PSURFACE*>(collapsed_row_psurface());
  psurface_degeneracy(c, &uf, &vf, box);
  EXPECT_EQ(uf, 0);
  EXPECT_EQ(vf, 1);
  free_psurface(&c);
}

TEST_F(SurfaceBoxes, PsurfaceClosureTable) {
  double box[4];
  int uc, vc;
  // Rows that start and end on one pole with interior poles far from it.
  std::vector<std::vector<double>> ring;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      const double a = 2 * PI * i / 3;
      ring.push_back({std::cos(a), std::sin(a), double(j)});
    }
  PSURFACE* s = grid_psurface(4, 2, ring);
  check_psurface_closed(s, &uc, &vc, box);
  EXPECT_EQ(uc, 1);
  EXPECT_EQ(vc, 0);
  EXPECT_EQ(s->uclosed, 1);
  free_psurface(&s);
  // Two columns: never closed in u.
  s = grid_psurface(2, 2, {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}});
  check_psurface_closed(s, &uc, &vc, box);
  EXPECT_EQ(uc, 0);
  free_psurface(&s);
  // Ends on one pole, interior poles within ten times a non-zero gap: open.
  std::vector<std::vector<double>> near;
  for (int j = 0; j < 2; ++j) {
    near.push_back({0, double(j), 0});
    near.push_back({0.004, double(j), 0});
    near.push_back({0.0005, double(j), 0});
  }
  s = grid_psurface(3, 2, near);
  check_psurface_closed(s, &uc, &vc, box);
  EXPECT_EQ(uc, 0);
  free_psurface(&s);
}

TEST_F(SurfaceBoxes, AnalyticBoxesAndFlags) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int thin = b.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 10.0, 1e-8, o, x, z));
  const int cone = b.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 10.0, PI / 6, o, x, z));
  const int horn = b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 3.0, 3.000001, o, x, z));
  const int spindle = b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 1.0, 2.0, o, x, z));
  const int equal = b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 2.0, 2.0, o, x, z));
  const int sphere = b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 1.0, o, x, z));
  double box[4];
  int uf, vf;
  get_cone_extents(static_cast<CONE*>(b[thin].entity), box);
  EXPECT_EQ(box[0], -10000);
  EXPECT_EQ(box[2], 10000);
  get_cone_extents(static_cast<CONE*>(b[cone].entity), box);
  EXPECT_NEAR(box[0], -20, 1e-12);
  EXPECT_EQ(box[2], 10000);
  get_gco_surface_uv_range(b.block(), cone, &uf, &vf, box);
  EXPECT_EQ(uf, 1);

  get_torus_param_range(static_cast<TORUS*>(b[horn].entity), box);
  EXPECT_NEAR(box[2], PI, 1e-15);
  get_torus_param_range(static_cast<TORUS*>(b[spindle].entity), box);
  EXPECT_NEAR(box[2], PI - std::acos(0.5), 1e-12);
  get_gco_surface_uv_range(b.block(), spindle, &uf, &vf, box);
  EXPECT_EQ(uf, 3);
  int uc, vc;
  ASSERT_EQ(check_surface_closed(b.block(), equal, &uc, &vc, box), 0);
  EXPECT_EQ(uc, 1);
  EXPECT_NEAR(box[0], -PI, 1e-15);
  ASSERT_EQ(check_surface_closed(b.block(), spindle, &uc, &vc, box), 0);
  EXPECT_EQ(uc, 0);
  EXPECT_EQ(vc, 1);
  EXPECT_NEAR(box[2], PI - std::acos(0.5), 1e-12);
  get_gco_surface_uv_range(b.block(), sphere, &uf, &vf, box);
  EXPECT_EQ(uf, 3);
  EXPECT_EQ(vf, 0);

  // A slot that holds no surface.
  open_progress();
  const int pt = b.add(GCO_POINT, create_point(-1));
  EXPECT_EQ(check_surface_closed(b.block(), pt, &uc, &vc, box), -1);
  EXPECT_NE(progress_text().find("Error in checking of surface for closed condition\n"),
            std::string::npos);
}

TEST_F(SurfaceBoxes, SweptEndsOnAxisAndClosure) {
  double box[4];
  int uf, vf;
  auto* hemi = static_cast<SREVOLUTION*>(arc_on_axis_srevolution());
  srevolution_ends_on_axis(hemi, &uf, &vf, box);
  EXPECT_EQ(uf, 2);
  EXPECT_EQ(vf, 0);
  EXPECT_NEAR(box[2], PI / 2, 1e-15);
  // A full meridian half circle touches the axis at both ends.
  auto* c = static_cast<CONIC*>(hemi->generator->gen_entity);
  c->start_angle = -PI / 2;
  srevolution_ends_on_axis_tol(hemi, 0.001, &uf, &vf, box);
  EXPECT_EQ(uf, 3);
  int uc, vc;
  check_srevolution_closed(hemi, &uc, &vc, box);
  EXPECT_EQ(uc, 0);
  EXPECT_EQ(vc, 1);
  free_srevolution(&hemi);

  // A string generator has the u range 0 to 1 whatever its point count.
  auto* line = static_cast<SREVOLUTION*>(line_srevolution());
  const double three[9] = {1, 0, 0, 1, 0, 1, 2, 0, 2};
  auto* g = static_cast<STRING*>(line->generator->gen_entity);
  STRING* longer = create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_END);
  line->generator->gen_entity = longer;
  free_string(&g);
  get_srevolution_extents(line, box);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[2], 1);
  free_srevolution(&line);

  // Ruled surfaces: a point curve 1 collapses v = 0; equal starts collapse u = 0.
  auto* rs = static_cast<RSURFACE*>(string_rsurface(0));
  auto* c1 = static_cast<STRING*>(rs->curves[0]->gen_entity);
  c1->sections[0].points[1] = c1->sections[0].points[0];
  get_rsurface_extents(rs, 0.001, &uf, &vf, box);
  EXPECT_EQ(vf, 1);
  EXPECT_EQ(uf, 0);
  check_rsurface_closed(rs, &uf, &vf, box);
  EXPECT_EQ(vf, 1);
  free_rsurface(&rs);
  rs = static_cast<RSURFACE*>(string_rsurface(0));
  auto* c2 = static_cast<STRING*>(rs->curves[1]->gen_entity);
  c2->sections[0].points[0] = {0, 0, 0};
  get_rsurface_extents(rs, 0.001, &uf, &vf, box);
  EXPECT_EQ(uf, 1);
  free_rsurface(&rs);

  auto* tc = static_cast<TCYLINDER*>(pcurve_tcylinder());
  get_tcylinder_extents(tc, box);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[2], 1);
  EXPECT_EQ(box[3], 2);
  free_tcylinder(&tc);
}

TEST_F(SurfaceBoxes, MatchSeamCopiesPositionsOnly) {
  PSURFACE* s = grid_psurface(3, 3, {{0, 0, 0}, {1, 0, 0}, {0.001, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                      {0, 1.001, 0}, {0, 2, 0}, {1, 2, 0}, {0, 2, 0.001}});
  s->rows[0][2][3] = 2.0;
  match_psurface_seam(s, 1, 0);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s->rows[j][2][k], s->rows[j][0][k]);
  EXPECT_EQ(s->rows[0][2][3], 2.0);
  free_psurface(&s);
}

// Normals: plane everywhere, collapsed sides equal the limit of their
// neighbours, a folded patch fails.
TEST_F(SurfaceBoxes, NormalsAtCollapsedSidesAreTheNeighbourLimit) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int sphere = b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 1.0, o, x, z));
  const int row = b.add(GCO_PSURFACE, collapsed_row_psurface());
  // An apex column: the first pole of every row is one point.
  const int apex = b.add(GCO_PSURFACE, grid_psurface(3, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0.3},
                                                            {0, 0, 0}, {1, 1, 0}, {2, 2, 0.5}}));
  const int srev = b.add(GCO_SREVOLUTION, arc_on_axis_srevolution());
  struct Case {
    int id;
    double u, v, du, dv;  // the collapsed point and the step towards the interior
  };
  // The neighbour lies far enough inside for its own derivatives to be
  // regular.
  const Case cases[] = {{sphere, -PI / 2, 0.4, 1e-4, 0}, {sphere, PI / 2, 6.0, -1e-4, 0},
                        {row, 0.7, 0.0, 0, 1e-4},        {row, 1.9, 0.0, 0, 1e-4},
                        {apex, 0.0, 0.3, 1e-4, 0},       {apex, 0.0, 1.0, 1e-4, 0},
                        {srev, PI / 2, 1.0, -1e-4, 0}};
  for (const Case& c : cases) {
    double n[3], m[3];
    const double at[2] = {c.u, c.v}, near[2] = {c.u + c.du, c.v + c.dv};
    ASSERT_EQ(eval_surface_normal(b.block(), c.id, at, n), 0) << c.id << " at " << c.u;
    ASSERT_EQ(eval_surface_normal(b.block(), c.id, near, m), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[k], m[k], 1e-3) << c.id << " at " << c.u << "," << c.v;
  }
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x,
                                                   z));
  double n[3];
  const double uv[2] = {3, -4};
  ASSERT_EQ(eval_surface_normal(b.block(), plane, uv, n), 0);
  EXPECT_NEAR(n[1], -1, 1e-15);
  // A folded bilinear patch: Su and Sv parallel at a regular point.
  const int fold = b.add(GCO_PSURFACE, grid_psurface(2, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0},
                                                            {3, 0, 0}}));
  const double mid[2] = {0.5, 0.5};
  EXPECT_EQ(eval_surface_normal(b.block(), fold, mid, n), -1);
}

}  // namespace

namespace {
// The collapsed ends of a ruled surface follow jdir: with jdir 1 the end
// of curve 1 meets the start of curve 2 at u = 0.
TEST_F(SurfaceBoxes, RuledSurfaceCollapsedEndsFollowJdir) {
  for (int jdir : {0, 1}) {
    auto* rs = static_cast<RSURFACE*>(string_rsurface(jdir));
    auto* c1 = static_cast<STRING*>(rs->curves[0]->gen_entity);
    auto* c2 = static_cast<STRING*>(rs->curves[1]->gen_entity);
    // Make the u = 0 ruling a point.
    c2->sections[0].points[0] = c1->sections[0].points[jdir == 1 ? 1 : 0];
    int uf, vf, ends, points;
    double box[4];
    check_rsurface_closed(rs, &uf, &vf, box);
    EXPECT_EQ(uf, 1) << jdir;
    get_rsurface_extents(rs, 0.001, &uf, &vf, box);
    EXPECT_EQ(uf, 1) << jdir;
    rsurface_degeneracy(rs, &ends, &points, box);
    EXPECT_EQ(ends, 1) << jdir;
    EXPECT_EQ(points, 0);
    free_rsurface(&rs);
  }
}
}  // namespace

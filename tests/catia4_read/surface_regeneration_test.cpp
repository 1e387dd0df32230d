// Free-form surfaces regenerated as bicubics through a grid of their
// points: the grid is met at the integer knots, the boundaries are spaced by
// arc length, and surfaces without a grid to spread keep their record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/solids/surface_regeneration.h"
#include "gco/model/entity_header.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

// A 'n' form psurface of the given degrees; poles (x, y, z) row after row.
PSURFACE* make_surface(int du, int dv, int ncols, int nrows, const std::vector<double>& xyz,
                       const std::vector<double>& uknots, const std::vector<double>& vknots) {
  std::vector<double> poles;
  for (size_t i = 0; i < xyz.size(); i += 3) poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0});
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, du, dv, ncols, nrows, poles.data(), 0.0, uknots.data(), vknots.data(),
                         origin, 0, 0, 0, 0, 0, 0, 0);
}

// A curved biquadratic over [0, 1] x [0, 1] with unequal boundaries.
PSURFACE* dome() {
  return make_surface(2, 2, 3, 3,
                      {0, 0, 0, 1, -0.2, 0.5, 2.5, 0, 0,  //
                       0, 1, 0.8, 1.2, 1.1, 2.0, 2, 1.3, 0.3,  //
                       0.2, 2, 0, 1, 2.4, 0.6, 2.2, 2.1, 0},
                      {0, 0, 1, 1}, {0, 0, 1, 1});
}

std::vector<double> eval(Test_block& b, int id, double u, double v) {
  std::vector<double> p(3);
  const double uv[2] = {u, v};
  EXPECT_EQ(eval_gco_surface(b.block(), id, 1, uv, p.data()), 0);
  return p;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class Surface_regeneration_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

TEST_F(Surface_regeneration_test, TheRegeneratedSurfacePassesThroughItsGridAtTheIntegerKnots) {
  struct Case {
    int nu, nv;      // as the node gives them
    int gu, gv;      // the grid's cells after raising
  };
  for (const Case c : {Case{4, 5, 4, 5}, Case{0, 2, 3, 3}, Case{1, 6, 3, 6}}) {
    SCOPED_TRACE(std::to_string(c.nu) + "x" + std::to_string(c.nv));
    Test_block b;
    const int id = b.add(GCO_PSURFACE, dome());
    Surface_grid_boundaries bounds;
    std::vector<double> grid;
    ASSERT_EQ(util_redefine_surf(*b.block(), id, c.gu, c.gv, bounds), 0);
    ASSERT_EQ(evaluate_surface_grid(*b.block(), id, c.gu, c.gv, bounds, grid), 0);
    const std::vector<double> corner00 = eval(b, id, 0, 0), corner11 = eval(b, id, 1, 1);
    ASSERT_EQ(regenerate_surface(*b.block(), id, c.nu, c.nv), 0);
    const PSURFACE* s = static_cast<const PSURFACE*>(b[id].entity);
    ASSERT_EQ(s->degree_u, 3);
    ASSERT_EQ(s->degree_v, 3);
    ASSERT_EQ(s->ncols, 2 * c.gu + 2);
    ASSERT_EQ(s->nrows, 2 * c.gv + 2);
    // Stored knots 0 0 0 1 1 .. n-1 n-1 n n n.
    EXPECT_EQ(s->uknots[0], 0);
    EXPECT_EQ(s->uknots[2], 0);
    EXPECT_EQ(s->uknots[3], 1);
    EXPECT_EQ(s->uknots[4], 1);
    EXPECT_EQ(s->uknots[2 * c.gu + 3], c.gu);
    EXPECT_EQ(s->vknots[2 * c.gv + 1], c.gv);
    for (int j = 0; j <= c.gv; ++j)
      for (int k = 0; k <= c.gu; ++k) {
        const double* g = &grid[(static_cast<size_t>(j) * (c.gu + 1) + k) * 3];
        const std::vector<double> p = eval(b, id, k, j);
        EXPECT_NEAR(distance(p, {g[0], g[1], g[2]}), 0, 1e-9) << j << " " << k;
      }
    EXPECT_NEAR(distance(eval(b, id, 0, 0), corner00), 0, 1e-12);
    EXPECT_NEAR(distance(eval(b, id, c.gu, c.gv), corner11), 0, 1e-12);
    // The boundary v = vmin in cells of nearly one chord each.
    double shortest = 1e9, longest = 0;
    for (int k = 0; k < c.gu; ++k) {
      const double d = distance(eval(b, id, k, 0), eval(b, id, k + 1, 0));
      shortest = std::min(shortest, d);
      longest = std::max(longest, d);
    }
    EXPECT_LT(longest - shortest, 0.03 * longest);
  }
  EXPECT_NE(progress_text().find("util_redefine_surf udegen 0 vdegen 0\nuvexts 0.000000 0.000000 1.000000 1.000000\n"),
            std::string::npos)
      << progress_text();
}

TEST_F(Surface_regeneration_test, AFlatSurfaceOfOffsetRangeKeepsItsBoundariesAndItsPlane) {
  // u over [1, 3], v over [0, 2]; the side at u = 3 is parameterised
  // unevenly (its middle pole low), the others evenly.
  Test_block b;
  const int id = b.add(GCO_PSURFACE, make_surface(1, 2, 2, 3,
                                                  {0, 0, 0, 2, 0, 0,  //
                                                   0, 1, 0, 2, 0.3, 0,  //
                                                   0, 2, 0, 2, 2, 0},
                                                  {1, 3}, {0, 0, 2, 2}));
  Surface_grid_boundaries bounds;
  ASSERT_EQ(util_redefine_surf(*b.block(), id, 4, 4, bounds), 0);
  for (int i = 0; i <= 4; ++i) {
    EXPECT_NEAR(bounds.u_lo[static_cast<size_t>(i)], 1 + 0.5 * i, 1e-12);
    EXPECT_NEAR(bounds.u_hi[static_cast<size_t>(i)], 1 + 0.5 * i, 1e-12);
    EXPECT_NEAR(bounds.v_lo[static_cast<size_t>(i)], 0.5 * i, 1e-12);
  }
  EXPECT_GT(std::abs(bounds.v_hi[1] - 0.5), 0.05) << "the uneven side";
  EXPECT_NEAR(bounds.s_vhi, 0.5, 1e-12);
  ASSERT_EQ(regenerate_surface(*b.block(), id, 4, 4), 0);
  const PSURFACE* s = static_cast<const PSURFACE*>(b[id].entity);
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) EXPECT_NEAR(s->rows[r][c][2], 0, 1e-12) << r << " " << c;
  // Both side columns of the grid at equal steps of arc length, each point
  // on its own side.
  for (int j = 0; j <= 4; ++j) {
    const std::vector<double> lo = eval(b, id, 0, j), hi = eval(b, id, 4, j);
    EXPECT_NEAR(lo[0], 0, 1e-12);
    EXPECT_NEAR(lo[1], 0.5 * j, 1e-12);
    EXPECT_NEAR(hi[0], 2, 1e-12);
    EXPECT_NEAR(hi[1], 0.5 * j, 5e-3) << j;
  }
}

TEST_F(Surface_regeneration_test, ACollapsedRowTakesEqualParameterStepsAndNoHandles) {
  // A cone-like sheet: the pole row at vmin one point.
  Test_block b;
  const int id = b.add(GCO_PSURFACE, make_surface(2, 1, 3, 2,
                                                  {0, 0, 1, 0, 0, 1, 0, 0, 1,  //
                                                   1, 0, 0, 1, 1, 0, 0, 1.5, 0},
                                                  {0, 0, 1, 1}, {0, 1}));
  Surface_grid_boundaries bounds;
  ASSERT_EQ(util_redefine_surf(*b.block(), id, 3, 3, bounds), 0);
  EXPECT_NE(progress_text().find("u_min boundary is degenerate\n"), std::string::npos) << progress_text();
  EXPECT_EQ(progress_text().find("u_max boundary is degenerate\n"), std::string::npos);
  EXPECT_EQ(bounds.s_ulo, 0);
  EXPECT_GT(bounds.s_uhi, 0);
  for (int i = 0; i <= 3; ++i) EXPECT_DOUBLE_EQ(bounds.u_lo[static_cast<size_t>(i)], i / 3.0);
  ASSERT_EQ(regenerate_surface(*b.block(), id, 3, 3), 0);
  const PSURFACE* s = static_cast<const PSURFACE*>(b[id].entity);
  for (int c = 0; c < s->ncols; ++c)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->rows[0][c][k], k == 2 ? 1 : 0, 1e-12) << "the tip row, col " << c;
}

TEST_F(Surface_regeneration_test, SurfacesWithoutAGridToSpreadAreKept) {
  // No width in u: both knots at 1.
  Test_block b;
  PSURFACE* flat = make_surface(1, 1, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {1, 1}, {0, 1});
  ASSERT_NE(flat, nullptr);
  const int id = b.add(GCO_PSURFACE, flat);
  EXPECT_EQ(regenerate_surface(*b.block(), id, 4, 4), -1);
  EXPECT_EQ(b[id].entity, flat);
  EXPECT_EQ(flat->ncols, 2);
  EXPECT_NE(progress_text().find("parameter range has no width"), std::string::npos) << progress_text();
  // Boundary distributions whose grid lines run along the diagonals of the
  // box: they do not cross (1 - g f = 0), so no grid.
  const int dome_id = b.add(GCO_PSURFACE, dome());
  Surface_grid_boundaries bounds;
  ASSERT_EQ(util_redefine_surf(*b.block(), dome_id, 3, 3, bounds), 0);
  bounds.u_lo = {0, 0, 0.5, 1};
  bounds.u_hi = {0, 1, 0.5, 1};
  bounds.v_lo = {0, 0, 0.5, 1};
  bounds.v_hi = {0, 1, 0.5, 1};
  std::vector<double> grid;
  EXPECT_EQ(evaluate_surface_grid(*b.block(), dome_id, 3, 3, bounds, grid), -1);
  EXPECT_NE(progress_text().find("grid lines 1 and 1 do not cross"), std::string::npos) << progress_text();
  // A slot without a psurface.
  const int plane = b.add(GCO_PLANE, create_plane(-1));
  EXPECT_EQ(regenerate_surface(*b.block(), plane, 3, 3), -1);
}

TEST_F(Surface_regeneration_test, GridCountsBeyondTheBoundAreRefusedWithTheSurfaceKept) {
  struct Case {
    int nu, nv;
    bool kept;
  };
  // The counts come from the node record as 16-bit halves: up to 32767.
  for (const Case c : {Case{kMaxGridCells, 3, false}, Case{3, kMaxGridCells, false}, Case{kMaxGridCells + 1, 3, true},
                       Case{3, kMaxGridCells + 1, true}, Case{32767, 32767, true}}) {
    SCOPED_TRACE(std::to_string(c.nu) + "x" + std::to_string(c.nv));
    Test_block b;
    PSURFACE* old = dome();
    const int id = b.add(GCO_PSURFACE, old);
    const std::string before = progress_text();
    EXPECT_EQ(regenerate_surface(*b.block(), id, c.nu, c.nv), c.kept ? -1 : 0);
    const std::string line = "Error: surface " + std::to_string(id) + " kept: grid of " + std::to_string(c.nu) +
                             " x " + std::to_string(c.nv) + " cells exceeds 1000 x 1000\n";
    const bool logged = progress_text().find(line, before.size()) != std::string::npos;
    EXPECT_EQ(logged, c.kept) << progress_text().substr(before.size(), 400);
    if (c.kept) {
      EXPECT_EQ(b[id].entity, old);
    } else {
      const PSURFACE* s = static_cast<const PSURFACE*>(b[id].entity);
      EXPECT_EQ(s->ncols, 2 * c.nu + 2);
      EXPECT_EQ(s->nrows, 2 * c.nv + 2);
    }
  }
}

}  // namespace

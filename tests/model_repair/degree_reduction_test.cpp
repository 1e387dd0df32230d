// Psurface degree reduction against Open CASCADE's surface of the input on
// a 60 x 60 grid of its parameters (the parametrisation is kept), with its
// out-flag, its failures and its pieces: the interior poles and the row
// breakpoints.
#include "model_repair/degree_reduction.h"

#include <gtest/gtest.h>

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "tests/model_repair/repair_nets.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class DegreeReductionTest : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    env_.unset("DEG_RED_PSURF");
  }
  void TearDown() override {
    for (PSURFACE*& s : surfaces_) free_psurface(&s);
    Gcv_test::TearDown();
  }
  PSURFACE* keep(PSURFACE* s) {
    surfaces_.push_back(s);
    return s;
  }
  std::vector<PSURFACE*> surfaces_;
  Scoped_env env_;
};

// The record's poles and knots, for comparisons of whole records.
std::vector<double> contents(const PSURFACE* s) {
  std::vector<double> v = {static_cast<double>(s->degree_u), static_cast<double>(s->degree_v),
                           static_cast<double>(s->ncols), static_cast<double>(s->nrows),
                           static_cast<double>(s->rational)};
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) v.insert(v.end(), s->rows[r][c], s->rows[r][c] + 4);
  v.insert(v.end(), s->uknots, s->uknots + s->ncols + s->degree_u - 1);
  v.insert(v.end(), s->vknots, s->vknots + s->nrows + s->degree_v - 1);
  v.insert(v.end(), s->origin, s->origin + 3);
  return v;
}

// A quarter cylinder of radius 10 (u the arc, a rational quadratic; v the
// axis, linear).
PSURFACE* quarter_cylinder() {
  const double w = std::sqrt(0.5), r = 10;
  std::vector<double> poles;
  for (int j = 0; j < 2; ++j) {
    const double z = 5.0 * j;
    poles.insert(poles.end(), {r, 0, z, 1, r, r, z, w, 0, r, z, 1});
  }
  const double origin[3] = {1, 2, 3};
  return nurbs_nets::make_psurface('n', 2, 1, 3, 2, poles, {0, 0, 1, 1}, {0, 1}, 1, origin);
}

// A bicubic raised to degrees 5 x 5 by Open CASCADE comes back as the
// bicubic, pole for pole, within 0.001 of the input and with the out-flag
// 0; with the diagnostic switch it writes both reports and the comparison
// and gives the same surface.
TEST_F(DegreeReductionTest, RaisedBicubicComesBack) {
  PSURFACE* bicubic = keep(nurbs_nets::wavy_surface(3, 3, 7, 6, false));
  Handle(Geom_BSplineSurface) raised = nurbs_nets::to_occt(bicubic);
  raised->IncreaseDegree(5, 5);
  std::vector<double> first;
  for (bool diagnostics : {false, true}) {
    SCOPED_TRACE(diagnostics);
    if (diagnostics) env_.set("DEG_RED_PSURF", "1");
    PSURFACE* s = keep(repair_nets::from_occt(raised, bicubic->origin));
    ASSERT_EQ(s->degree_u, 5);
    int flag = -1;
    ASSERT_EQ(reduce_psurface_degree(s, 0.001, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s->degree_u, 3);
    EXPECT_EQ(s->degree_v, 3);
    EXPECT_EQ(s->rational, 0);
    EXPECT_LE(repair_nets::grid_distance(s, raised), 0.001);
    ASSERT_EQ(s->ncols, bicubic->ncols);
    ASSERT_EQ(s->nrows, bicubic->nrows);
    for (int r = 0; r < s->nrows; ++r)
      for (int c = 0; c < s->ncols; ++c)
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(s->rows[r][c][x], bicubic->rows[r][c][x], 1e-7);
    const std::string text = progress_text();
    std::size_t reports = 0;
    for (std::size_t at = text.find("GCO PSURFACE DERIVATIVES"); at != std::string::npos;
         at = text.find("GCO PSURFACE DERIVATIVES", at + 1))
      ++reports;
    EXPECT_EQ(reports, diagnostics ? 2u : 0u);
    EXPECT_EQ(text.find("Comparing original and new surfaces at 50 points across main diagonal\n") != std::string::npos,
              diagnostics);
    if (diagnostics) {
      EXPECT_EQ(contents(s), first);
    } else {
      first = contents(s);
    }
  }
}

// Degrees 5 x 2 and 5 x 1 become 3 x 2 and 3 x 1 within the tolerance.
TEST_F(DegreeReductionTest, HighUDegreeOverLowVDegree) {
  struct Case {
    int degv;
  };
  for (const Case& c : {Case{2}, Case{1}}) {
    SCOPED_TRACE(c.degv);
    PSURFACE* s = keep(nurbs_nets::wavy_surface(5, c.degv, 9, 5, false));
    Handle(Geom_BSplineSurface) reference = nurbs_nets::to_occt(s);
    int flag = -1;
    ASSERT_EQ(reduce_psurface_degree(s, 0.001, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s->degree_u, 3);
    EXPECT_EQ(s->degree_v, c.degv);
    EXPECT_LE(repair_nets::grid_distance(s, reference), 0.001);
    EXPECT_DOUBLE_EQ(s->origin[0], -2.0);
  }
}

// The rational quarter cylinder becomes a non-rational bicubic within
// 0.001; at a tolerance that no breakpoints can meet it is still replaced,
// with the out-flag 1.
TEST_F(DegreeReductionTest, RationalQuarterCylinder) {
  struct Case {
    double tolerance;
    int flag;
  };
  for (const Case& c : {Case{0.001, 0}, Case{1e-13, 1}}) {
    SCOPED_TRACE(c.tolerance);
    PSURFACE* s = keep(quarter_cylinder());
    Handle(Geom_BSplineSurface) reference = nurbs_nets::to_occt(s);
    int flag = -1;
    ASSERT_EQ(reduce_psurface_degree(s, c.tolerance, &flag), 0);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(s->rational, 0);
    EXPECT_LE(s->degree_u, 3);
    EXPECT_LE(s->degree_v, 3);
    for (int r = 0; r < s->nrows; ++r)
      for (int k = 0; k < s->ncols; ++k) EXPECT_EQ(s->rows[r][k][3], 1.0);
    const double d = repair_nets::grid_distance(s, reference);
    EXPECT_LE(d, 0.001);
    if (c.flag == 1) {
      EXPECT_GT(d, c.tolerance);
    }
  }
}

// A non-rational bicubic is left as it is (the report is still written in
// the diagnostic mode).
TEST_F(DegreeReductionTest, BicubicLeftUntouched) {
  env_.set("DEG_RED_PSURF", "yes");
  PSURFACE* s = keep(nurbs_nets::wavy_surface(3, 3, 6, 5, false));
  const std::vector<double> before = contents(s);
  int flag = -1;
  EXPECT_EQ(reduce_psurface_degree(s, 0.001, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(contents(s), before);
  EXPECT_NE(progress_text().find("----------- GCO PSURFACE DERIVATIVES -----------\n"), std::string::npos);
}

// A quadratic direction with two knots that the span rule counts apart and
// the Bezier split counts as one cannot give one piece per breakpoint pair:
// -1 with the surface unchanged.
TEST_F(DegreeReductionTest, PiecesThatMissTheBreakpointsFail) {
  PSURFACE* s = keep(nurbs_nets::wavy_surface(5, 2, 7, 6, false));
  // Stored v knots: 0 0 k1 k2 k3 e e; bring k3 within 5e-8 of the range
  // of k2.
  const int nvk = s->nrows + 1;
  const double range = s->vknots[nvk - 1] - s->vknots[0];
  s->vknots[4] = s->vknots[3] + 5e-8 * range;
  const std::vector<double> before = contents(s);
  int flag = -1;
  EXPECT_EQ(reduce_psurface_degree(s, 0.001, &flag), -1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(contents(s), before);
}

// The interior poles of the Bezier form of a bicubic, its breakpoints on
// its own knots and its boundary rows and columns given, are its own
// Bezier poles; a knot map entry of -1 leaves the grid alone.
TEST_F(DegreeReductionTest, InteriorPolesFromTwists) {
  PSURFACE* plain = keep(nurbs_nets::wavy_surface(3, 3, 6, 5, false));
  const PSURFACE* s = plain;
  const std::vector<double> uk = nurbs_nets::surface_knots(s, 1), vk = nurbs_nets::surface_knots(s, 2);
  std::vector<double> ub, vb;
  for (int i = 2; i < static_cast<int>(uk.size()) - 2; ++i) ub.push_back(uk[i]);
  for (int i = 2; i < static_cast<int>(vk.size()) - 2; ++i) vb.push_back(vk[i]);
  const int nub = static_cast<int>(ub.size()), nvb = static_cast<int>(vb.size());
  const int M = 3 * (nub - 1) + 1, N = 3 * (nvb - 1) + 1;
  const std::vector<double> U = repair_nets::full_knots(uk.data(), static_cast<int>(uk.size()));
  const std::vector<double> V = repair_nets::full_knots(vk.data(), static_cast<int>(vk.size()));
  std::vector<int> um(nub, 1), vm(nvb, 1);
  um.front() = um.back() = 4;
  vm.front() = vm.back() = 4;
  std::vector<int> umap, vmap;
  for (int i = 1; i + 1 < nub; ++i) umap.push_back(i);
  for (int i = 1; i + 1 < nvb; ++i) vmap.push_back(i);
  Handle(Geom_BSplineSurface) plain_bezier = nurbs_nets::to_occt(plain);
  for (int i = 1; i + 1 < nub; ++i) plain_bezier->InsertUKnot(ub[i], 3, 1e-12, Standard_False);
  for (int i = 1; i + 1 < nvb; ++i) plain_bezier->InsertVKnot(vb[i], 3, 1e-12, Standard_False);
  std::vector<double> plain_net;
  for (int c = 0; c < plain->ncols; ++c)
    for (int r = 0; r < plain->nrows; ++r) {
      const double* q = plain->rows[r][c];
      plain_net.insert(plain_net.end(), {q[0], q[1], q[2], 1});
    }
  ASSERT_EQ(plain_bezier->NbUPoles(), M);
  ASSERT_EQ(plain_bezier->NbVPoles(), N);
  std::vector<double> grid(3 * N * M, 0.0), expected(3 * N * M);
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < M; ++c) {
      const gp_Pnt p = plain_bezier->Pole(c + 1, r + 1);
      double* e = &expected[3 * (r * M + c)];
      e[0] = p.X();
      e[1] = p.Y();
      e[2] = p.Z();
      if (r % 3 == 0 || c % 3 == 0) std::copy(e, e + 3, &grid[3 * (r * M + c)]);
    }
  std::vector<int> bad = vmap;
  bad[0] = -1;
  std::vector<double> untouched = grid;
  EXPECT_EQ(set_psurface_interior_poles(plain_net.data(), plain->ncols, plain->nrows, 3, 3, U.data(), nub - 1, um.data(),
                                        V.data(), nvb - 1, vm.data(), 0, untouched, ub.data(), nub, 3, vb.data(), nvb,
                                        3, umap.data(), bad.data()),
            -1);
  EXPECT_EQ(untouched, grid);
  ASSERT_EQ(set_psurface_interior_poles(plain_net.data(), plain->ncols, plain->nrows, 3, 3, U.data(), nub - 1,
                                        um.data(), V.data(), nvb - 1, vm.data(), 0, grid, ub.data(), nub, 3, vb.data(),
                                        nvb, 3, umap.data(), vmap.data()),
            0);
  for (int k = 0; k < 3 * N * M; ++k) EXPECT_NEAR(grid[k], expected[k], 1e-9) << k / 3;
}

// The row breakpoints: cubic segments keep their ends, a single quintic
// segment gets breakpoints from its first to its last parameter and no
// knot map; two segments map their boundary.
TEST_F(DegreeReductionTest, RowBreakpoints) {
  struct Case {
    const char* name;
    int degree, npoles;
    double tolerance;
    std::size_t map_size;
    bool inner;  // breakpoints inside the segments
  };
  const Case cases[] = {{"cubic", 3, 6, 1e-9, 2, false},
                        {"single quintic", 5, 6, 1e-6, 0, true},
                        {"two quintics", 5, 7, 1e-6, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PSURFACE* s = keep(nurbs_nets::wavy_surface(c.degree, 1, c.npoles, 2, false));
    std::vector<Poly_segments> rows(2);
    const std::vector<double> uk = nurbs_nets::surface_knots(s, 1);
    for (int r = 0; r < 2; ++r) {
      std::vector<double> xyz;
      for (int k = 0; k < s->ncols; ++k) xyz.insert(xyz.end(), s->rows[r][k], s->rows[r][k] + 3);
      ASSERT_EQ(row_to_power_segments(xyz.data(), s->ncols, c.degree, uk.data(), 0, nullptr, 3, rows[r]), 0);
    }
    std::vector<double> breaks;
    std::vector<int> map;
    ASSERT_EQ(choose_row_breakpoints(rows, c.tolerance, breaks, map), 0);
    EXPECT_EQ(map.size(), c.map_size);
    EXPECT_EQ(breaks.front(), uk.front());
    EXPECT_DOUBLE_EQ(breaks.back(), uk.back());
    EXPECT_EQ(breaks.size() > static_cast<std::size_t>(rows[0].count) + 1, c.inner);
    for (std::size_t k = 0; k < map.size(); ++k) EXPECT_DOUBLE_EQ(breaks[map[k]], rows[0].breakpoints[k + 1]);
  }
}

}  // namespace

// The grid pieces of the general face treatment: the pole codes and the
// nudged nodes of collapsed iso lines (also through the grid evaluation on
// a sphere), plane grids, and the snapping steps kept below the spacing of
// close points.
#include "geometry/facets/v4_general_face.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_records.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class V4GeneralFaceTest : public Gcv_test {};

// A grid of nu x nv nodes at (i, j) with its points from `at`.
facet_grid make_grid(int nu, int nv, const std::function<void(int, int, double*)>& at) {
  facet_grid g;
  g.nu = nu;
  g.nv = nv;
  g.nodes.assign(static_cast<std::size_t>(nu) * nv, grid_node{});
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      grid_node& n = g.nodes[i * nv + j];
      n.u = i;
      n.v = j;
      at(i, j, n.p);
    }
  return g;
}

struct pole_case {
  const char* name;
  bool first_row, last_row, first_column, last_column, revolution;
  int code;
};

// A 4 x 5 grid on z = 0 whose chosen iso lines are squeezed to one point:
// the code says which, and exactly the nodes of those lines moved a tenth
// of the way towards their inner neighbours.
TEST_F(V4GeneralFaceTest, CollapsedIsoLinesGiveTheirPoleCodeAndMoveInwards) {
  const pole_case cases[] = {
      {"none", false, false, false, false, false, 0},
      {"first u row", true, false, false, false, false, 1},
      {"last u row", false, true, false, false, false, 2},
      {"both u rows", true, true, false, false, false, 3},
      {"first v column", false, false, true, false, false, 4},
      {"last v column", false, false, false, true, false, 5},
      {"both v columns", false, false, true, true, false, 6},
      {"columns of a surface of revolution", false, false, true, true, true, 0},
      {"rows of a surface of revolution", true, true, false, false, true, 3},
  };
  const int nu = 4, nv = 5;
  for (const pole_case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto at = [&c](int i, int j, double* p) {
      p[0] = i + 1.0;
      p[1] = j + 1.0;
      p[2] = 0;
      if ((c.first_row && i == 0) || (c.last_row && i == nu - 1)) p[1] = 0;
      if ((c.first_column && j == 0) || (c.last_column && j == nv - 1)) p[0] = 0;
    };
    facet_grid g = make_grid(nu, nv, at);
    const facet_grid before = g;
    int code = -1;
    nudge_grid_poles(g, c.revolution, &code);
    EXPECT_EQ(code, c.code);
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        SCOPED_TRACE(testing::Message() << "node " << i << ", " << j);
        double want[3];
        std::copy(before.nodes[i * nv + j].p, before.nodes[i * nv + j].p + 3, want);
        const auto towards = [&](int ti, int tj) {
          for (int k = 0; k < 3; ++k) want[k] += 0.1 * (g.nodes[ti * nv + tj].p[k] - want[k]);
        };
        if (c.first_row && i == 0) towards(1, j);
        if (c.last_row && i == nu - 1) towards(nu - 2, j);
        if (!c.revolution) {
          if (c.first_column && j == 0) towards(i, 1);
          if (c.last_column && j == nv - 1) towards(i, nv - 2);
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(g.nodes[i * nv + j].p[k], want[k], 1e-12);
        EXPECT_EQ(g.nodes[i * nv + j].u, i);
        EXPECT_EQ(g.nodes[i * nv + j].v, j);
      }
  }
}

// Two nodes 2e-6 apart are a pole; 2e-5 apart they are not.
TEST_F(V4GeneralFaceTest, APoleIsTwoFirstNodesCloserThanTheLimit) {
  for (const double gap : {2e-6, 2e-5}) {
    SCOPED_TRACE(gap);
    facet_grid g = make_grid(3, 3, [gap](int i, int j, double* p) {
      p[0] = i;
      p[1] = i == 0 ? j * gap : j;
      p[2] = 0;
    });
    int code = -1;
    nudge_grid_poles(g, false, &code);
    EXPECT_EQ(code, gap < 1e-5 ? 1 : 0);
  }
}

// A sphere over its whole latitude range: both u rows are poles.  The
// grid evaluation with the pole code nudges them, without it not.
TEST_F(V4GeneralFaceTest, TheSphereGridIsNudgedOffBothPoles) {
  open_progress();
  Test_block block(4);
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, o, x, z));
  const double h = std::acos(-1.0) / 2;
  double U[3] = {-h, 0, h}, V[4] = {0, 2, 4, 6};
  face_fsurf face{};
  face.surfid = sphere;
  face.nuvals = 3;
  face.nvvals = 4;
  face.uvals = U;
  face.vvals = V;
  facet_grid plain, nudged;
  ASSERT_EQ(eval_facet_grid(block.block(), &face, plain), 0);
  int code = -1;
  ASSERT_EQ(eval_facet_grid(block.block(), &face, nudged, &code), 0);
  EXPECT_EQ(code, 3);
  const auto dist = [](const double* a, const double* b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  };
  for (const int i : {0, 2}) {
    EXPECT_LT(dist(plain.nodes[i * 4].p, plain.nodes[i * 4 + 1].p), 1e-9);
    EXPECT_GT(dist(nudged.nodes[i * 4].p, nudged.nodes[i * 4 + 1].p), 0.1);
    for (int j = 0; j < 4; ++j) {
      const double* p = nudged.nodes[i * 4 + j].p;
      const double* q = plain.nodes[i * 4 + j].p;
      const double* r = plain.nodes[4 + j].p;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k] + 0.1 * (r[k] - q[k]), 1e-12);
    }
  }
  // The cells are made from the nudged nodes: no collapsed cell at a pole.
  ASSERT_EQ(nudged.cells.size(), 6u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(nudged.cells[0].p00[k], nudged.nodes[0].p[k]);
}

// Plane cells within 9e-6; a corner lifted by 1e-5, a cell of no area.
TEST_F(V4GeneralFaceTest, GridCellsArePlaneWithinTheLimit) {
  struct plane_case {
    const char* name;
    double lift;
    bool collapse;
    int planar;
  } cases[] = {
      {"flat", 0, false, 1},
      {"lifted 5e-6", 5e-6, false, 1},
      {"lifted 1e-5", 1e-5, false, 0},
      {"collapsed cell", 0, true, 0},
  };
  for (const plane_case& c : cases) {
    SCOPED_TRACE(c.name);
    facet_grid g = make_grid(3, 4, [&c](int i, int j, double* p) {
      p[0] = i;
      p[1] = j;
      p[2] = 0;
      if (i == 1 && j == 3) p[2] += c.lift;
      if (c.collapse && i == 2 && j == 0) p[0] = 1;
    });
    EXPECT_EQ(grid_cells_planar(g), c.planar);
  }
}

// The steps come down below half the spacing of close distinct points,
// the larger difference choosing the step; coincident or distant points
// leave them.
TEST_F(V4GeneralFaceTest, SnapStepsStayBelowTheSpacingOfClosePoints) {
  struct snap_case {
    const char* name;
    std::vector<double> uv;
    double du, dv;
  } cases[] = {
      {"close, u larger", {0, 0, 5, 5, 0.01, 0.005}, 0.004, 0.02},
      {"close, v larger", {0, 0, 5, 5, 0.001, -0.01}, 0.02, 0.004},
      {"coincident", {0.3, 0.3, 0.3, 0.3}, 0.02, 0.02},
      {"far in v", {0, 0, 0.01, 0.05}, 0.02, 0.02},
      {"far in u", {0, 0, 0.05, 0.001}, 0.02, 0.02},
      {"two close pairs, the closer wins", {0, 0, 0.01, 0, 1, 1, 1.02, 1.001}, 0.004, 0.02},
  };
  for (const snap_case& c : cases) {
    SCOPED_TRACE(c.name);
    double du = 0.02, dv = 0.02;
    limit_snap_tolerances(c.uv.data(), static_cast<int>(c.uv.size() / 2), &du, &dv);
    EXPECT_NEAR(du, c.du, 1e-15);
    EXPECT_NEAR(dv, c.dv, 1e-15);
  }
}

}  // namespace

namespace {

// Inner points to the left of the boundary at the model distance: on a
// straight run, at a right-angled corner (mitred, m from both sides), in
// stretched parameters, and none where the boundary turns back.
TEST(V4GeneralFaceOffsets, InnerPointsLieTheDistanceToTheLeft) {
  struct offset_case {
    const char* name;
    double a[2], b[2], c[2], su, sv;
    int result;
    double u, v;
  } cases[] = {
      {"straight", {0, 0}, {1, 0}, {2, 0}, 1, 1, 0, 1, 0.1},
      {"left corner", {0, 0}, {1, 0}, {1, 1}, 1, 1, 0, 0.9, 0.1},
      {"right corner", {0, 0}, {1, 0}, {1, -1}, 1, 1, 0, 1.1, 0.1},
      {"stretched v", {0, 0}, {1, 0}, {2, 0}, 2, 4, 0, 1, 0.025},
      {"stretched u, going up", {3, 0}, {3, 1}, {3, 2}, 5, 1, 0, 2.98, 1},
      {"turning back", {0, 0}, {1, 0}, {0, 0}, 1, 1, -1, 7, 7},
      {"repeated point", {1, 0}, {1, 0}, {2, 0}, 1, 1, -1, 7, 7},
  };
  for (const offset_case& c : cases) {
    SCOPED_TRACE(c.name);
    double out[2] = {7, 7};
    EXPECT_EQ(offset_boundary_point(c.a, c.b, c.c, c.su, c.sv, 0.1, out), c.result);
    EXPECT_NEAR(out[0], c.u, 1e-12);
    EXPECT_NEAR(out[1], c.v, 1e-12);
  }
}

}  // namespace

namespace {

// The speeds of a sphere of radius 2: about 2 along u and 2 cos u along v
// at an ordinary point; at the pole the second try from the stepped point
// gives them; a sphere shrunk to a point fails with the u to v ratio
// message naming the point.
TEST_F(V4GeneralFaceTest, SpeedsAtPointsAndTheUToVRatioFailure) {
  open_progress();
  Test_block block(4);
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int round = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, o, x, z));
  const int point = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 0.0, o, x, z));
  const double h = std::acos(-1.0) / 2;
  const double box[4] = {0, 0, h, 6};
  struct speed_case {
    const char* name;
    int surface;
    double u, v;
    int result;
    double su, sv;
  } cases[] = {
      {"ordinary", round, 0.5, 1, 0, 2, 2 * std::cos(0.5)},
      {"at the pole", round, h, 1, 0, 2, 2 * std::cos(h - 0.01 * h)},
      {"a point", point, 0.5, 1, -1, 0, 0},
  };
  for (const speed_case& c : cases) {
    SCOPED_TRACE(c.name);
    const double uv[4] = {0.2, 0.2, c.u, c.v};
    double speeds[4] = {0, 0, 0, 0}, limits[4] = {0, 0, 0, 0};
    const std::size_t before = progress_text().size();
    EXPECT_EQ(boundary_uv_speeds(block.block(), c.surface, uv, 2, box, speeds, limits), c.result);
    const std::string text = progress_text().substr(before);
    if (c.result == 0) {
      EXPECT_NEAR(speeds[2], c.su, 1e-3);
      EXPECT_NEAR(speeds[3], c.sv, 2e-3);
      EXPECT_EQ(limits[0], std::min(speeds[0], speeds[2]));
      EXPECT_EQ(limits[3], std::max(speeds[1], speeds[3]));
      EXPECT_EQ(text, "");
    } else {
      EXPECT_NE(text.find("Failure to calculate u to v ratio for surface " + std::to_string(c.surface) +
                          " at 0.200000, 0.200000"),
                std::string::npos)
          << text;
    }
  }
}

}  // namespace

// The split questions of a face edge split: an end split that trims and
// joins the loop instead, collapsed pieces in the degenerate-surface split
// mode, period shifts of split pieces on a closed surface and the snapping
// of split points onto parameter lines.
#include "geometry/brep/splits/closed_surface_splits.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/closed_psurfaces.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class ClosedSurfaceSplitsTest : public Gcv_test {};

using UV = std::array<double, 2>;

// A straight (u, v) or 3D line of degree 1 over the knots t0 .. t1.
PCURVE* line(const std::array<double, 3>& a, const std::array<double, 3>& b, double t0, double t1,
             short rational = 0) {
  return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}}, {t0, t1}, {0, 0, 0}, 0,
                                      {0, 0}, rational);
}

// A face of one domain on `surface` whose uses follow the (u, v) corners.
int add_loop_face(Test_block& block, int surface, const std::vector<UV>& corners, double knot_end = 10) {
  const int n = static_cast<int>(corners.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, n);
  f->nedges[0] = n;
  for (int i = 0; i < n; ++i) {
    const UV& a = corners[static_cast<size_t>(i)];
    const UV& b = corners[static_cast<size_t>((i + 1) % n)];
    f->edgecurve[i] = line({a[0], a[1], 0}, {b[0], b[1], 0}, 0, knot_end);
    f->edgeptr[i] = 0;
    f->direction[i] = 1;
  }
  return block.add(GCO_FACE, f);
}

FACE* face_of(Test_block& block, int id) { return static_cast<FACE*>(block[id].entity); }

std::array<double, 6> uv_ends(PCURVE* c) {
  std::array<double, 6> e{};
  EXPECT_EQ(get_pcurve_end_points(c, e.data()), 0);
  return e;
}

struct Split_param_case {
  const char* name;
  double a, b, tol;
  int expected;
};

TEST_F(ClosedSurfaceSplitsTest, SplitParameterNearAnEndIsDecidedByTheGapOfTheGeometryCurve) {
  // The geometry line runs 10 long over parameters 0 to 10: a parameter
  // 5e-4 short of its end is within a hundred tolerances of it, 5e-4 away
  // in space.
  const std::vector<Split_param_case> cases = {
      {"interior", 5, 5, 1e-3, 1},
      {"exactly at the end", 10, 10, 1e-3, 0},
      {"near the end, points two tolerances apart", 10 - 5e-4, 10 - 5e-4, 2.5e-4, 0},
      {"near the end, points three tolerances apart", 10 - 5e-4, 10 - 5e-4, 5e-4 / 3, 1},
      {"beyond the geometry curve", 10, 11, 1e-3, -1},
  };
  for (const Split_param_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int plane = block.add(GCO_PSURFACE, surface_fixtures::bicubic_psurface(false));
    const int face = add_loop_face(block, plane, {{0, 0}, {10, 0}, {0, 10}});
    const int geometry = block.add(GCO_PCURVE, line({0, 0, 0}, {10, 0, 0}, 0, 10));
    const double p[3] = {c.a, 0, 0};
    EXPECT_EQ(check_edge_split_param(block.block(), face, 0, 0, c.a, geometry, c.b, c.tol, p), c.expected);
    if (c.expected != 0) continue;
    // The loop is joined at the split point: the use ends there, its
    // successor starts there.
    FACE* f = face_of(block, face);
    const auto own = uv_ends(f->edgecurve[0]);
    const auto next = uv_ends(f->edgecurve[1]);
    EXPECT_NEAR(own[3], c.a, 1e-12);
    EXPECT_NEAR(next[0], c.a, 1e-12);
    EXPECT_NEAR(next[1], 0, 1e-12);
    double s = 0, e = 0;
    get_pcurve_extents(f->edgecurve[0], &s, &e);
    EXPECT_NEAR(e - s, c.a, 1e-9) << "the use's curve ends at the split parameter";
  }
}

TEST_F(ClosedSurfaceSplitsTest, SplitAtTheStartJoinsThePreviousUseOfTheLoop) {
  Test_block block;
  const int plane = block.add(GCO_PSURFACE, surface_fixtures::bicubic_psurface(false));
  const int face = add_loop_face(block, plane, {{0, 0}, {10, 0}, {0, 10}});
  const double p[3] = {0.25, 0.125, 0};
  // Use 1 runs from (10, 0) to (0, 10); a split at its start parameter.
  EXPECT_EQ(check_edge_split_param(block.block(), face, 0, 1, 0, -1, 0, 1e-3, p), 0);
  FACE* f = face_of(block, face);
  const auto own = uv_ends(f->edgecurve[1]);
  const auto previous = uv_ends(f->edgecurve[0]);
  EXPECT_NEAR(own[0], 0.25, 1e-12);
  EXPECT_NEAR(own[1], 0.125, 1e-12);
  EXPECT_NEAR(previous[3], 0.25, 1e-12);
  EXPECT_NEAR(previous[4], 0.125, 1e-12);
}

struct Degenerate_mode_case {
  const char* name;
  int mode;
  double v;  // the row the edge curve runs along
  double a;  // split parameter on the edge curve (knots 0 to 2)
  int expected;
};

TEST_F(ClosedSurfaceSplitsTest, DegenerateModeSplitsAnEndWhosePieceCollapses) {
  // The surface's row v = 0 is one point; the geometry curve ends where
  // the split is asked for, so outside the mode there is no split.
  const std::vector<Degenerate_mode_case> cases = {
      {"outside the mode", 0, 0, 1.5, 0},
      {"piece on the collapsed row", 1, 0, 1.5, 1},
      {"piece on a regular row", 1, 1, 1.5, 0},
      // The tested piece is [0, a]: a short one collapses within 0.01.
      {"short piece at the start of a regular row", 1, 1, 1e-4, 1},
  };
  for (const Degenerate_mode_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int surface = block.add(GCO_PSURFACE, surface_fixtures::collapsed_row_psurface());
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 2);
    f->nedges[0] = 2;
    f->edgecurve[0] = line({0, c.v, 0}, {2, c.v, 0}, 0, 2);
    f->edgecurve[1] = line({2, c.v, 0}, {0, c.v, 0}, 0, 2);
    f->direction[0] = f->direction[1] = 1;
    const int face = block.add(GCO_FACE, f);
    const int geometry = block.add(GCO_PCURVE, line({0, 0, 0}, {1, 0, 0}, 0, 1));
    degenerate_split_mode = c.mode;
    const double p[3] = {c.a, c.v, 0};
    // b at the geometry curve's start: the piece [0, a] of the forward use
    // is the one tested.
    EXPECT_EQ(check_edge_split_param(block.block(), face, 0, 0, c.a, geometry, 0, 1e-3, p), c.expected);
  }
}

struct Span_case {
  const char* name;
  double v, t0, t1;
  int expected;
  bool there_and_back = false;  // the curve returns to its start at t = 2
};

TEST_F(ClosedSurfaceSplitsTest, CurveSpanIsDegenerateOnlyWhenItsSurfacePointsCoincide) {
  const std::vector<Span_case> cases = {
      {"along the collapsed row", 0, 0, 2, 1},
      {"along a regular row", 1, 0, 2, 0},
      {"a tiny span of a regular row", 1, 1, 1 + 1e-4, 1},
      {"there and back along a regular row", 1, 0, 2, 0, true},
  };
  for (const Span_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int surface = block.add(GCO_PSURFACE, surface_fixtures::collapsed_row_psurface());
    PCURVE* curve = c.there_and_back
                        ? curve_fixtures::nurbs_pcurve(1, {{0, c.v, 0, 1}, {2, c.v, 0, 1}, {0, c.v, 0, 1}}, {0, 1, 2})
                        : line({0, c.v, 0}, {2, c.v, 0}, 0, 2);
    EXPECT_EQ(is_degenerate_curve_span(block.block(), surface, curve, c.t0, c.t1, 0.01), c.expected);
    if (c.t0 == 0 && c.t1 == 2) {
      EXPECT_EQ(is_degenerate_edge_curve(block.block(), surface, curve, 0.01), c.expected);
    }
    free_pcurve(&curve);
  }
}

struct Shift_case {
  const char* name;
  std::vector<double> us;  // the u of the curve's poles (v runs 0 to 1)
  double origin_u;
  double shift;
};

TEST_F(ClosedSurfaceSplitsTest, SplitPiecesOutsideAClosedBoxMoveByOnePeriod) {
  // The square tube is closed in u over 0 to 4.
  const std::vector<Shift_case> cases = {
      {"along u = umin one period below", {-4, -4}, 0, 4},
      {"below through its origin", {-1, -1}, -3, 4},
      {"exactly on u = umin", {0, 0}, 0, 0},
      {"one pole inside the box", {-4, 1}, 0, 0},
      {"beyond u = umax", {5, 6}, 0, -4},
      {"beyond both bounds", {-1, 5}, 0, 4},
  };
  for (const Shift_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int surface = block.add(GCO_PSURFACE, closed_psurfaces::square_tube());
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, 2);
    f->nedges[0] = 2;
    for (int k = 0; k < 2; ++k) {
      f->edgecurve[k] = line({c.us[0], 0, 0}, {c.us[1], 1, 0}, 0, 1);
      f->edgecurve[k]->origin[0] = c.origin_u;
    }
    const int face = block.add(GCO_FACE, f);
    EXPECT_EQ(shift_split_edge_curves(block.block(), face, 0), 0);
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(f->edgecurve[k]->poles[i][0], c.us[static_cast<size_t>(i)] + c.shift);
        EXPECT_DOUBLE_EQ(f->edgecurve[k]->poles[i][1], i) << "v is not moved on a surface open in v";
      }
    EXPECT_EQ(f->edgecurve[0]->origin[0], c.origin_u) << "the origin is not moved";
  }
}

TEST_F(ClosedSurfaceSplitsTest, ShiftOnASlotWithoutSurfaceFails) {
  open_progress();
  Test_block block;
  const int curve = block.add(GCO_PCURVE, line({0, 0, 0}, {1, 0, 0}, 0, 1));
  const int face = add_loop_face(block, curve, {{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(shift_split_edge_curves(block.block(), face, 0), -1);
  EXPECT_NE(progress_text().find("Error in check for closed surface for edge split\n"), std::string::npos);
}

TEST_F(ClosedSurfaceSplitsTest, SplitPointsSnapOntoTheNearestParameterLine) {
  const Split_lines lines = {{0, 0}, {2, 1}, {4, 2}};
  struct Case {
    const char* name;
    int direction;
    double value, expected;
  } cases[] = {
      {"u at umin", 1, 3e-5, 0},        {"u at umid", 1, 2 - 3e-5, 2}, {"u at umax", 1, 4 + 3e-5, 4},
      {"u away from the lines", 1, 1, 1}, {"v at vmid", 2, 1 + 1e-5, 1}, {"v outside the band", 2, 1 + 3e-5, 1 + 3e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double point[6] = {0.5, 0.5, 0, 1, 1, 0};
    point[c.direction - 1] = c.value;
    snap_uv_to_line(point, c.direction, lines);
    EXPECT_DOUBLE_EQ(point[c.direction - 1], c.expected);
  }
}

TEST_F(ClosedSurfaceSplitsTest, RationalSplitPointIsMovedAlongItsCurveOntoALine) {
  const Split_lines lines = {{0, 0}, {2, 1}, {4, 2}};
  // The curve runs from (0, 0) to (4, 1) over 0 to 4: u = t, v = t / 4.
  PCURVE* curve = line({0, 0, 0}, {4, 1, 0}, 0, 4, 1);
  struct Case {
    const char* name;
    double t, du, dv;
    double expected_t, expected_u, expected_v;
  } cases[] = {
      // Within 5e-6 of the extent of umax: only the coordinate moves.
      {"inside the snap band of umax", 4 - 0.000004 * 4, 1, 0.25, 4 - 0.000004 * 4, 4, 1 - 0.000004},
      // A tenth of the extent from umid: the parameter follows the curve.
      {"near umid", 1.9, 1, 0.25, 2, 2, 0.5},
      // The curve runs almost along the line there: nothing moves.
      {"running along the line", 1.9, 1, 200, 1.9, 1.9, 1.9 / 4},
      {"far from every line", 1, 1, 0.25, 1, 1, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t = c.t;
    double point[6] = {c.t, c.t / 4, 0, c.du, c.dv, 0};
    snap_split_point_to_line(curve, &t, point, 1, lines);
    EXPECT_NEAR(t, c.expected_t, 1e-9);
    EXPECT_NEAR(point[0], c.expected_u, 1e-9);
    EXPECT_NEAR(point[1], c.expected_v, 1e-9);
  }
  free_pcurve(&curve);
}

}  // namespace

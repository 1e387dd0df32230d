// The (u, v) edge curves rebuilt in patch coordinates: Bezier form,
// snapping onto patch boundaries, splitting at crossings, and the removal
// of segments shorter than the model tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "catia4/write/preparation/patch_edge_curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

// A flat bilinear psurface of nu x nv patches, S(u, v) = (k u, k v, 0),
// its knots 0 .. nu and 0 .. nv (patch form).
PSURFACE* flat_patches(int nu, int nv, double k) {
  // The grid has degree 1 both ways, so its (nu+1) x (nv+1) poles are the patch corners, pushed
  // row by row along u with weight 1. With the k of 10 used in the tests, a step of 5e-5 in (u, v)
  // is 5e-4 on the surface; the short-segment cases rest on that factor.
  primitive_fixtures::Pole_grid g;
  g.du = 1, g.dv = 1, g.ncols = nu + 1, g.nrows = nv + 1;
  for (int r = 0; r <= nv; ++r)
    for (int c = 0; c <= nu; ++c) g.poles.push_back({k * c, k * r, 0, 1});
  // A degree-1 direction stores one knot per pole, so the patch boundaries fall on the whole
  // numbers 0 .. nu.
  for (int c = 0; c <= nu; ++c) g.uknots.push_back(c);
  for (int r = 0; r <= nv; ++r) g.vknots.push_back(r);
  return primitive_fixtures::psurface_of(g);
}

// A pole in (u, v); the curve tests give it in table values, which equal patch coordinates only
// where the table step is 1.
struct Uv_point {
  double u, v;
};

// A (u, v) pcurve of form 'n' with the stored knots given (empty: one
// Bezier segment on 0 .. 1).
PCURVE* uv_curve(int degree, const std::vector<Uv_point>& points, std::vector<double> knots = {}) {
  // Stored knots number points + degree - 1, as the end knots are held degree times and not degree
  // + 1. A cubic of 4 points takes 0 0 0 1 1 1, and one of 7 points takes 9 knots. A case that
  // lists its own knots must keep to this count.
  const int n = static_cast<int>(points.size());
  if (knots.empty()) {
    for (int i = 0; i < degree; ++i) knots.push_back(0);
    for (int i = 0; i < degree; ++i) knots.push_back(1);
  }
  std::vector<double> poles;
  // Poles go in as four values: u, v, an unused third coordinate of 0 and the weight 1, so the
  // curves are polynomial.
  for (const auto& p : points) poles.insert(poles.end(), {p.u, p.v, 0, 1});
  const double origin[3] = {0, 0, 0};
  // The extents span the whole knot range, so the curve is not trimmed.
  const double extents[2] = {knots.front(), knots.back()};
  const short z = 0;
  return create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(degree), static_cast<short>(n), poles.data(),
                       knots.data(), origin, z, extents, z, z, z, z, z);
}

// Returns n + 1 values, both ends included: n = 3 with step 4 gives 0, 4, 8, 12, the boundaries of
// three patches.
std::vector<double> iota_values(int n, double step = 1.0) {
  std::vector<double> v;
  for (int i = 0; i <= n; ++i) v.push_back(i * step);
  return v;
}

// One input curve with its settings, and what the rebuilding must return. The initialisers in
// kCases are positional, so a field added or moved here shifts the meaning of each case's values.
struct Fix_case {
  std::string name;
  int nu, nv;          // patches
  double value_step;   // table values per patch (coordinates 0, 1, 2 ...)
  int degree;
  std::vector<Uv_point> points;  // in table values
  std::vector<double> knots;
  const char* ptol;    // VXC_CAT_PTOL, null unset
  // Copied to tuvrik_min before the call; the cases use 0 and 0.5 to show when a short first
  // segment may be dropped.
  double tuvrik;
  int edge_flag;
  double tolerance, lu, lv;
  // The expected return code. A curve is expected back with each code used in this table, the
  // small-segment and small-edge ones included.
  int result;
  int poles;  // of the new curve
  // Gets the rebuilt curve first and the input second, for a case that must show its poles
  // unchanged.
  std::function<void(const PCURVE&, const PCURVE& input)> check;
};

// GoogleTest finds this by argument lookup and prints a failing case by its name instead of
// dumping the struct's bytes.
void PrintTo(const Fix_case& c, std::ostream* os) { *os << c.name; }

// These read a pole's first two values without dividing by the weight, which is fine for the
// weight of 1 that uv_curve gives. On the rebuilt curve they are patch coordinates, on the input
// table values.
double U(const PCURVE& c, int i) { return c.poles[i][0]; }
double V(const PCURVE& c, int i) { return c.poles[i][1]; }

class CatiaEdgeFixing : public Gcv_test, public ::testing::WithParamInterface<Fix_case> {};

// Runs one case from end to end: settings, a flat surface of nu x nv patches, the tables from
// values to patch coordinates, then the call. The shape of the result is checked for all cases
// alike before the case's own point checks run.
TEST_P(CatiaEdgeFixing, RebuildsTheCurve) {
  const Fix_case& c = GetParam();
  Scoped_env env;
  env.assign("VXC_CAT_PTOL", c.ptol);
  run_settings.catia4_writer.tuvrik_min = c.tuvrik;
  // Opened ahead of the call because the last checks search the progress text for the
  // small-segment message, both for its presence and its absence.
  open_progress();
  Test_block block;
  const int s = block.add(GCO_PSURFACE, flat_patches(c.nu, c.nv, 10.0));
  // Values and coordinates differ when value_step is not 1: with step 4 the value 2 lies at
  // coordinate 0.5. The tables take raw pointers into these vectors, so the vectors must outlive
  // the call.
  const auto uvals = iota_values(c.nu, c.value_step), vvals = iota_values(c.nv, c.value_step);
  const auto ucoords = iota_values(c.nu), vcoords = iota_values(c.nv);
  const Patch_table ut{c.nu + 1, uvals.data(), ucoords.data()};
  const Patch_table vt{c.nv + 1, vvals.data(), vcoords.data()};
  PCURVE* in = uv_curve(c.degree, c.points, c.knots);
  ASSERT_NE(in, nullptr);
  PCURVE* out = nullptr;
  const int rc = fix_edge_uv_catia(block[s], in, ut, vt, c.edge_flag, c.tolerance, c.lu, c.lv, &out);
  EXPECT_EQ(rc, c.result);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->npoints, c.poles);
  EXPECT_EQ(out->degree, c.degree);
  EXPECT_EQ(out->form, 'n');
  // Piecewise Bezier: every knot group holds the degree.
  ASSERT_EQ(out->npoints % c.degree, 1 % c.degree);
  // Segments share their end poles, so n of them have n * degree + 1 poles: 4, 7 or 10 for cubics.
  // Seven cubic poles have 9 knots, three groups of three. For degree 1 the remainder above is 0
  // and the inner loop has nothing to compare.
  for (int g = 0; g * c.degree < out->npoints + c.degree - 1; ++g)
    for (int k = 1; k < c.degree; ++k) EXPECT_EQ(out->knots[g * c.degree + k], out->knots[g * c.degree]);
  // The point checks read only a curve of the expected size.
  if (c.check && out->npoints == c.poles) c.check(*out, *in);
  // The message belongs to the small-segment result alone; an edge that is short as a whole
  // returns its own code and must stay silent.
  if (c.result == EDGE_FIX_SMALL_SEGMENT) {
    EXPECT_NE(progress_text().find("Edge curve segment too small"), std::string::npos);
    EXPECT_NE(progress_text().find("but cannot be removed\n"), std::string::npos);
  } else {
    EXPECT_EQ(progress_text().find("Edge curve segment too small"), std::string::npos);
  }
  // Input and result are separate curves, and the test frees both.
  free_pcurve(&out);
  free_pcurve(&in);
}

// Tolerances: T 1e-3 gives the model dimension 1e4 and, without surface
// lengths, the scale 1e-4 (interior boundaries of unit patches 1.1e-4).
const double T = 1e-3;

const Fix_case kCases[] = {
    {"inside_one_patch_ends_snapped", 3, 3, 1.0, 3,
     {{1 + 5e-5, 1.3}, {1.3, 1.4}, {1.6, 1.8}, {1.7, 2 - 5e-5}}, {}, nullptr, 0, 0, T, 0, 0,
     EDGE_FIX_DONE, 4,
     [](const PCURVE& o, const PCURVE&) {
       // The start is 5e-5 off the boundary, within 1.1e-4, and must land on it exactly, hence
       // EXPECT_EQ. The coordinate that is near no boundary keeps its value.
       EXPECT_EQ(U(o, 0), 1.0);
       EXPECT_DOUBLE_EQ(V(o, 0), 1.3);
       EXPECT_EQ(V(o, 3), 2.0);
       EXPECT_DOUBLE_EQ(U(o, 3), 1.7);
       EXPECT_DOUBLE_EQ(U(o, 1), 1.3);
       EXPECT_DOUBLE_EQ(V(o, 2), 1.8);
     }},
    {"end_beyond_tolerance_not_snapped", 3, 3, 1.0, 3,
     {{1 + 2e-4, 1.3}, {1.3, 1.4}, {1.6, 1.8}, {1.7, 1.9}}, {}, nullptr, 0, 0, T, 0, 0, EDGE_FIX_DONE, 4,
     [](const PCURVE& o, const PCURVE&) { EXPECT_DOUBLE_EQ(U(o, 0), 1 + 2e-4); }},
    {"knot_held_degree_plus_one_times", 1, 1, 1.0, 3,
     {{0.1, 0.1}, {0.2, 0.3}, {0.3, 0.3}, {0.4, 0.4}, {0.4, 0.4}, {0.5, 0.6}, {0.7, 0.6}, {0.8, 0.9}},
     {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, nullptr, 0, 0, T, 0, 0, EDGE_FIX_DONE, 7,
     [](const PCURVE& o, const PCURVE&) {
       // The knot 1 is held four times, which doubles the pole (0.4, 0.4). One copy goes with the
       // surplus knot: 8 poles and 10 knots become 7 and 9.
       const double want[7][2] = {{0.1, 0.1}, {0.2, 0.3}, {0.3, 0.3}, {0.4, 0.4},
                                  {0.5, 0.6}, {0.7, 0.6}, {0.8, 0.9}};
       for (int i = 0; i < 7; ++i) {
         EXPECT_DOUBLE_EQ(U(o, i), want[i][0]) << i;
         EXPECT_DOUBLE_EQ(V(o, i), want[i][1]) << i;
       }
       const double knots[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
       for (int i = 0; i < 9; ++i) EXPECT_EQ(o.knots[i], knots[i]) << i;
     }},
    {"crossing_twice_split_at_both", 3, 1, 1.0, 3, {{0.5, 0.2}, {2, 0.3}, {2, 0.7}, {0.5, 0.8}}, {}, nullptr, 0, 0,
     T, 0, 0, EDGE_FIX_DONE, 10,
     [](const PCURVE& o, const PCURVE&) {
       // At its middle the curve reaches u = (0.5 + 6 + 6 + 0.5) / 8 = 1.625, so it crosses 1
       // going out and coming back but never reaches 2. Two cuts make three cubics of 10 poles,
       // joined at poles 3 and 6.
       EXPECT_EQ(U(o, 3), 1.0);
       EXPECT_EQ(U(o, 6), 1.0);
       // A Bezier segment stays within the hull of its poles, so poles on the right side of the
       // boundary prove that the segment keeps to its patch.
       for (int i = 4; i < 6; ++i) EXPECT_GE(U(o, i), 1.0);
       for (int i : {1, 2, 7, 8}) EXPECT_LE(U(o, i), 1.0);
       EXPECT_LT(V(o, 3), 0.5);
       EXPECT_GT(V(o, 6), 0.5);
     }},
    {"crossing_in_patch_coordinates", 3, 1, 4.0, 3, {{2, 0.8}, {6, 1.2}, {7, 2.8}, {10, 3.2}}, {}, nullptr, 0, 0, T,
     0, 0, EDGE_FIX_DONE, 10,
     [](const PCURVE& o, const PCURVE&) {
       // Table values 4 and 8 are the inner boundaries. The curve runs from 2 to 10, in patch
       // coordinates from 0.5 to 2.5, and is cut at 1 and 2; the last v, 3.2, becomes 0.8.
       EXPECT_EQ(U(o, 3), 1.0);
       EXPECT_EQ(U(o, 6), 2.0);
       EXPECT_DOUBLE_EQ(U(o, 0), 0.5);
       EXPECT_DOUBLE_EQ(V(o, 9), 0.8);
     }},
    // T 1: model dimension 1e7, scale 0.1; values 10 a patch give the
    // boundary tolerances 1.0; a joint 0.7 off the boundary 10 snaps.
    {"ptol_unset_snaps_at_0_7", 2, 1, 10.0, 3, {{10.7, 2}, {12, 3}, {14, 4}, {16, 5}}, {}, nullptr, 0, 0, 1.0, 0, 0,
     EDGE_FIX_DONE, 4, [](const PCURVE& o, const PCURVE&) { EXPECT_EQ(U(o, 0), 1.0); }},
    {"ptol_half_caps_the_tolerance", 2, 1, 10.0, 3, {{10.7, 2}, {12, 3}, {14, 4}, {16, 5}}, {}, "0.5", 0, 0, 1.0, 0,
     0, EDGE_FIX_DONE, 4, [](const PCURVE& o, const PCURVE&) { EXPECT_DOUBLE_EQ(U(o, 0), 1.07); }},
    {"ptol_half_snaps_within_it", 2, 1, 10.0, 3, {{10.4, 2}, {12, 3}, {14, 4}, {16, 5}}, {}, "0.5", 0, 0, 1.0, 0, 0,
     EDGE_FIX_DONE, 4, [](const PCURVE& o, const PCURVE&) { EXPECT_EQ(U(o, 0), 1.0); }},
    {"ptol_two_ignored", 2, 1, 10.0, 3, {{10.7, 2}, {12, 3}, {14, 4}, {16, 5}}, {}, "2", 0, 0, 1.0, 0, 0,
     EDGE_FIX_DONE, 4, [](const PCURVE& o, const PCURVE&) { EXPECT_EQ(U(o, 0), 1.0); }},
    {"ptol_1e_4_ignored", 2, 1, 10.0, 3, {{10.7, 2}, {12, 3}, {14, 4}, {16, 5}}, {}, "1e-4", 0, 0, 1.0, 0, 0,
     EDGE_FIX_DONE, 4, [](const PCURVE& o, const PCURVE&) { EXPECT_EQ(U(o, 0), 1.0); }},
    // Surface lengths 1000 bring the snapping tolerance to 2.2e-7, so that
    // a segment of 5e-5 (5e-4 on the surface) stays beside the boundary.
    {"short_first_segment_dropped_with_tuvrik", 3, 1, 1.0, 1,
     {{1 - 5e-5, 0.5}, {1, 0.5}, {1.8, 0.5}, {1.8, 0.9}}, {0, 1, 2, 3}, nullptr, 0.5, 1, T, 1000, 1000,
     EDGE_FIX_DONE, 3,
     [](const PCURVE& o, const PCURVE&) {
       // The curve now starts at the old second pole, and its knots keep their values: the first
       // is 1, not moved back to 0.
       EXPECT_EQ(U(o, 0), 1.0);
       EXPECT_DOUBLE_EQ(U(o, 1), 1.8);
       EXPECT_EQ(o.knots[0], 1.0);
     }},
    {"short_first_segment_kept_without_tuvrik", 3, 1, 1.0, 1,
     {{1 - 5e-5, 0.5}, {1, 0.5}, {1.8, 0.5}, {1.8, 0.9}}, {0, 1, 2, 3}, nullptr, 0, 1, T, 1000, 1000,
     EDGE_FIX_SMALL_SEGMENT, 4, [](const PCURVE& o, const PCURVE&) { EXPECT_DOUBLE_EQ(U(o, 0), 1 - 5e-5); }},
    {"short_first_cubic_segment_dropped_with_tuvrik", 3, 1, 1.0, 3,
     {{1 - 6e-5, 0.5}, {1 - 4e-5, 0.5}, {1 - 2e-5, 0.5}, {1, 0.5}, {1.3, 0.5}, {1.6, 0.5}, {1.8, 0.5}},
     {0, 0, 0, 1, 1, 1, 2, 2, 2}, nullptr, 0.5, 1, T, 1000, 1000, EDGE_FIX_DONE, 4,
     [](const PCURVE& o, const PCURVE&) {
       // A cubic segment goes as a whole. Its first three poles are removed, and the fourth,
       // shared with the next segment, becomes the start.
       EXPECT_EQ(U(o, 0), 1.0);
       EXPECT_DOUBLE_EQ(U(o, 3), 1.8);
     }},
    {"short_only_segment", 1, 1, 1.0, 3, {{0.5, 0.5}, {0.50001, 0.5}, {0.50002, 0.5}, {0.50003, 0.5}}, {}, nullptr,
     0.5, 1, T, 0, 0, EDGE_FIX_SMALL_EDGE, 4,
     [](const PCURVE& o, const PCURVE& in) {
       // The edge is 3e-5 long, 3e-4 on the surface and so below T, but has no neighbour to take
       // it up. The result is a new curve with the input's poles, equal to the last bit because
       // the table step is 1.
       for (int i = 0; i < 4; ++i) {
         EXPECT_EQ(U(o, i), U(in, i));
         EXPECT_EQ(V(o, i), V(in, i));
       }
     }},
    {"short_last_segment_dropped", 3, 1, 1.0, 1, {{1.2, 0.2}, {1.2, 0.5}, {2, 0.5}, {2 + 5e-5, 0.5}}, {0, 1, 2, 3},
     nullptr, 0, 1, T, 1000, 1000, EDGE_FIX_DONE, 3,
     [](const PCURVE& o, const PCURVE&) {
       // Unlike a short first segment, a short last one is dropped with tuvrik 0 too; the curve
       // then ends on the boundary at the knot 2.
       EXPECT_EQ(U(o, 2), 2.0);
       EXPECT_EQ(o.knots[2], 2.0);
     }},
    {"short_segment_taken_by_its_patch_neighbour", 3, 1, 1.0, 1,
     {{1.2, 0.2}, {1.2, 0.5}, {1.20005, 0.5}, {1.8, 0.5}}, {0, 1, 2, 3}, nullptr, 0, 1, T, 1000, 1000,
     EDGE_FIX_DONE, 3,
     [](const PCURVE& o, const PCURVE&) {
       // The short piece from 1.2 to 1.20005 lies in the same patch as its neighbours. The joint
       // stays at 1.2 and the next pole is the curve's end.
       EXPECT_DOUBLE_EQ(U(o, 1), 1.2);
       EXPECT_DOUBLE_EQ(U(o, 2), 1.8);
     }},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CatiaEdgeFixing, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

struct Cap_case {
  const char* ptol;
  double expected;  // every tolerance
};

class CatiaEdgeFixingCap : public Gcv_test, public ::testing::WithParamInterface<Cap_case> {};

// Calls the tolerance function directly. Patches 10 wide at the scale 0.1 give 1.0 without a cap,
// at the outer boundaries as well as the inner ones.
TEST_P(CatiaEdgeFixingCap, CapsBoundaryTolerances) {
  Scoped_env env;
  env.assign("VXC_CAT_PTOL", GetParam().ptol);
  const std::vector<double> b = {0, 10, 20, 30};
  const auto tol = boundary_tolerances(b, 1e7, 0, false, 30);
  ASSERT_EQ(tol.size(), 4u);
  for (double t : tol) EXPECT_DOUBLE_EQ(t, GetParam().expected);
}

// Only "0.5" takes effect. The values 2 and 1e-4 and a text that is no number leave 1.0, as if the
// variable were unset.
INSTANTIATE_TEST_SUITE_P(Cases, CatiaEdgeFixingCap,
                         ::testing::Values(Cap_case{nullptr, 1.0}, Cap_case{"0.5", 0.5}, Cap_case{"2", 1.0},
                                           Cap_case{"1e-4", 1.0}, Cap_case{"abc", 1.0}));

// A plain TEST_F on the parameterised fixture: it has no parameter, so GetParam must not be called
// here.
TEST_F(CatiaEdgeFixing, DegreeAboveFortyNineLeavesTheCurve) {
  // Fifty-one poles make one Bezier segment of degree 50. They stay between 0.1 and 0.6 in u,
  // inside the first patch, so that the degree alone decides the result.
  std::vector<Uv_point> points;
  for (int i = 0; i <= 50; ++i) points.push_back({0.1 + 0.01 * i, 0.5});
  Test_block block;
  const int s = block.add(GCO_PSURFACE, flat_patches(2, 1, 10.0));
  const auto uvals = iota_values(2), vvals = iota_values(1);
  // With step 1 the values are their own coordinates, so one vector serves as both columns.
  const Patch_table ut{3, uvals.data(), uvals.data()}, vt{2, vvals.data(), vvals.data()};
  PCURVE* in = uv_curve(50, points);
  ASSERT_NE(in, nullptr);
  PCURVE* out = nullptr;
  EXPECT_EQ(fix_edge_uv_catia(block[s], in, ut, vt, 1, T, 0, 0, &out), EDGE_FIX_DEGREE_TOO_HIGH);
  // With this result no curve is made, so the input is all there is to free.
  EXPECT_EQ(out, nullptr);
  free_pcurve(&in);
}

}  // namespace

// Comparisons of two psurfaces that meet at an edge.
#include "geometry/solidfix/geometric_pairs.h"

#include <array>
#include <functional>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/solidfix/fix_records.h"
#include "tests/support/test_env.h"

namespace {

using Pole_at = std::function<std::array<double, 3>(int column, int row)>;

// A NURBS psurface of degree `du` along its rows (ncols poles) and 1 across
// them (nrows poles), the poles given by column and row.
PSURFACE* net(int du, int ncols, int nrows, const Pole_at& at, const std::vector<double>& uknots,
              const std::vector<double>& origin = {0, 0, 0}) {
  std::vector<double> poles;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) {
      const auto p = at(c, r);
      poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    }
  std::vector<double> vknots;
  for (int k = 0; k < nrows; ++k) vknots.push_back(k);
  return create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(du), static_cast<short>(1),
                         static_cast<short>(ncols), static_cast<short>(nrows), poles.data(), 0.0, uknots.data(),
                         vknots.data(), origin.data(), 0, 0, 0, 0, 0, 0, 0);
}

class GeometricPairsTest : public Gcv_test {
 protected:
  void TearDown() override {
    for (PSURFACE*& s : made_) free_psurface(&s);
    Gcv_test::TearDown();
  }
  PSURFACE* keep(PSURFACE* s) {
    made_.push_back(s);
    return s;
  }
  // A cubic strip over x from 0 to 3 (five poles along its rows, interior
  // knot at `knot`) and y from 0 to 2 (three rows); its row v = 0 (form 3)
  // runs along y = 0 from (0, 0) to (3, 0).  `bump` lifts the row's middle
  // pole in z.
  PSURFACE* strip(double knot = 1.5, double bump = 0, int ncols = 5, double shift = 0) {
    std::vector<double> uknots = {0, 0, 0, knot, 3, 3, 3};
    if (ncols == 4) uknots = {0, 0, 0, 3, 3, 3};
    return keep(net(
        3, ncols, 3,
        [=](int c, int r) {
          const double x = 3.0 * c / (ncols - 1) + shift;
          return std::array<double, 3>{x, 1.0 * r, x * x / 9 + ((r == 0 && c == ncols / 2) ? bump : 0.0)};
        },
        uknots));
  }
  // The neighbour across y = 0: its first row (form 3) runs along y = 0,
  // forwards or backwards, its other rows at negative y.
  PSURFACE* neighbour(bool reverse, double knot = 1.5) {
    const std::vector<double> uknots = {0, 0, 0, reverse ? 3 - knot : knot, 3, 3, 3};
    return keep(net(
        3, 5, 2,
        [=](int c, int r) {
          const int k = reverse ? 4 - c : c;
          const double x = 0.75 * k;
          return std::array<double, 3>{x, -1.0 * r, r == 0 ? x * x / 9 : 0.0};
        },
        uknots));
  }
  std::vector<PSURFACE*> made_;
};

// Boundaries of the same corners, counts and degrees: the poles and the
// knots decide between 1, 2 and 0; either way round counts.
TEST_F(GeometricPairsTest, SharedBoundariesCompareByTheirPolesAndKnots) {
  PSURFACE* a = strip();
  struct Case {
    const char* name;
    PSURFACE* partner;
    int expected;
  } cases[] = {
      {"same poles and knots", neighbour(false), 1},
      {"the same side run backwards", neighbour(true), 1},
      {"knots spaced differently", neighbour(false, 0.9), 2},
      {"backwards with knots spaced differently", neighbour(true, 0.9), 2},
  };
  // Knots that map onto each other only when one side is turned round.
  EXPECT_EQ(compare_psurf_edges(strip(0.9), neighbour(true, 0.9), FORM_V_MIN, FORM_V_MIN, 1e-6), 1);
  EXPECT_EQ(compare_psurf_edges(strip(0.9), neighbour(false, 2.1), FORM_V_MIN, FORM_V_MIN, 1e-6), 2);
  for (const Case& c : cases) {
    EXPECT_EQ(compare_psurf_edges(a, c.partner, FORM_V_MIN, FORM_V_MIN, 1e-6), c.expected) << c.name;
    EXPECT_EQ(match_psurface_boundaries(a, c.partner, FORM_V_MIN, FORM_V_MIN, 1e-6), c.expected == 1 ? 1 : 0)
        << c.name;
  }
  // A middle pole of the side lifted by more than x: no match; a lift
  // within x still matches.
  EXPECT_EQ(compare_psurf_edges(strip(1.5, 2e-6), neighbour(false), FORM_V_MIN, FORM_V_MIN, 1e-6), 0);
  EXPECT_EQ(compare_psurf_edges(strip(1.5, 2e-6), neighbour(true), FORM_V_MIN, FORM_V_MIN, 1e-6), 0);
  EXPECT_EQ(compare_psurf_edges(strip(1.5, 5e-7), neighbour(false), FORM_V_MIN, FORM_V_MIN, 1e-6), 1);
  // Different pole counts along the side: 2.
  EXPECT_EQ(compare_psurf_edges(strip(1.5, 0, 4), neighbour(false), FORM_V_MIN, FORM_V_MIN, 1e-6), 2);
}

// Boundaries that do not run between the same corners.
TEST_F(GeometricPairsTest, BoundariesApartCompareByTheirCorners) {
  PSURFACE* b = neighbour(false);
  // Shifted by its length: its first corner on the other's last.
  EXPECT_EQ(compare_psurf_edges(strip(1.5, 0, 5, 3.0), b, FORM_V_MIN, FORM_V_MIN, 1e-6), 3);
  // Shifted half way: no corner near.
  EXPECT_EQ(compare_psurf_edges(strip(1.5, 0, 5, 1.6), b, FORM_V_MIN, FORM_V_MIN, 1e-6), 4);
  // The far side of the strip (v = 2, form 4) against the neighbour's.
  EXPECT_EQ(compare_psurf_edges(strip(), b, FORM_V_MAX, FORM_V_MIN, 1e-6), 4);
  EXPECT_EQ(match_psurface_boundaries(strip(), b, FORM_V_MAX, FORM_V_MIN, 1e-6), 0);
}

// The forms alone: a boundary beside no form or beside an interior line
// gives 4; no form beside an interior line, and two interior lines, 0; an
// identical surface 10 whatever the forms.
TEST_F(GeometricPairsTest, FormsOtherThanTwoBoundariesAnswerByTheFormsAlone) {
  PSURFACE* a = strip();
  PSURFACE* b = neighbour(false);
  const struct {
    int g, f, expected;
  } cases[] = {{0, FORM_V_MIN, 4}, {FORM_U_MAX, 0, 4}, {FORM_U_ISO, FORM_V_MIN, 4}, {FORM_V_MIN, FORM_V_ISO, 4},
               {0, 0, 0},          {0, FORM_U_ISO, 0}, {FORM_V_ISO, 0, 0},          {FORM_U_ISO, FORM_V_ISO, 0}};
  for (const auto& c : cases) EXPECT_EQ(compare_psurf_edges(a, b, c.g, c.f, 1e-6), c.expected) << c.g << " " << c.f;
  PSURFACE* twin = strip();
  EXPECT_EQ(psurfs_identical(a, twin, 1e-6), 10);
  EXPECT_EQ(compare_psurf_edges(a, twin, FORM_U_ISO, 0, 1e-6), 10);
  EXPECT_EQ(match_psurface_boundaries(a, twin, FORM_V_MIN, FORM_V_MIN, 1e-6), 0);
}

// Identity needs the counts, the knots (within 1e-6 of their range), the
// poles and the origins.
TEST_F(GeometricPairsTest, IdenticalSurfacesAgreeInEveryKnotPoleAndTheOrigin) {
  PSURFACE* a = strip();
  EXPECT_EQ(psurfs_identical(a, strip(1.5 + 4e-6), 1e-6), 0);
  EXPECT_EQ(psurfs_identical(a, strip(1.5 + 2e-7), 1e-6), 10);
  EXPECT_EQ(psurfs_identical(a, strip(1.5, 2e-6), 1e-6), 0);
  EXPECT_EQ(psurfs_identical(a, strip(1.5, 0, 4), 1e-6), 0);
  PSURFACE* moved = strip();
  moved->origin[2] = 2e-6;
  EXPECT_EQ(psurfs_identical(a, moved, 1e-6), 0);
  moved->origin[2] = 5e-7;
  EXPECT_EQ(psurfs_identical(a, moved, 1e-6), 10);
}

}  // namespace

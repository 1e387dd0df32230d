// Periodic pole nets opened into explicit wrap-around poles and knots, and
// the collapsed-boundary test of weighted psurfaces.
#include <gtest/gtest.h>

#include <vector>

#include "catia5/utilities/pole_nets.h"
#include "gco/records/psurface_plane.h"

namespace {

// A row of n poles (i, 10 r + i, 0, 1 + i / 10) for each of nrows rows.
std::vector<double> numbered_net(int nrows, int n, int room) {
  std::vector<double> poles(static_cast<std::size_t>(room) * 4, -1.0);
  for (int r = 0; r < nrows; ++r)
    for (int i = 0; i < n; ++i) {
      double* p = poles.data() + 4 * (r * n + i);
      p[0] = i, p[1] = 10 * r + i, p[2] = 0, p[3] = 1 + i / 10.0;
    }
  return poles;
}

TEST(Pole_nets, APeriodicCubicOfSixPolesOpensToNinePolesAndThirteenKnots) {
  std::vector<double> poles = numbered_net(1, 6, 9);
  std::vector<double> knots = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0};
  int n = 6;
  unwrap_periodic_in_rows(poles.data(), knots.data(), 1, &n, 3);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(knots, (std::vector<double>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(poles[4 * i], i % 6) << i;
    EXPECT_EQ(poles[4 * i + 3], 1 + (i % 6) / 10.0) << i;
  }
}

TEST(Pole_nets, UnevenKnotsTakeThePeriodAtBothEnds) {
  std::vector<double> poles = numbered_net(1, 4, 6);
  std::vector<double> knots = {0, 0.5, 2, 3, 4, 0, 0, 0, 0};
  int n = 4;
  unwrap_periodic_in_rows(poles.data(), knots.data(), 1, &n, 2);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(knots, (std::vector<double>{-2, -1, 0, 0.5, 2, 3, 4, 4.5, 6}));
}

TEST(Pole_nets, EveryRowGetsItsOwnFirstPolesAndRowsDoNotOverlap) {
  std::vector<double> poles = numbered_net(3, 4, 3 * 6);
  std::vector<double> knots = {0, 1, 2, 3, 4, 0, 0, 0, 0};
  int n = 4;
  unwrap_periodic_in_rows(poles.data(), knots.data(), 3, &n, 2);
  ASSERT_EQ(n, 6);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(poles[4 * (r * 6 + i)], i % 4) << r << " " << i;
      EXPECT_EQ(poles[4 * (r * 6 + i) + 1], 10 * r + i % 4) << r << " " << i;
    }
}

TEST(Pole_nets, ColumnsGetTheFirstRowsBehindTheLast) {
  std::vector<double> poles = numbered_net(4, 3, 6 * 3);
  std::vector<double> knots = {0, 1, 2, 3, 4, 0, 0, 0, 0};
  int rows = 4;
  unwrap_periodic_in_columns(poles.data(), knots.data(), &rows, 3, 2);
  ASSERT_EQ(rows, 6);
  EXPECT_EQ(knots, (std::vector<double>{-2, -1, 0, 1, 2, 3, 4, 5, 6}));
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poles[4 * (r * 3 + i) + 1], 10 * (r % 4) + i) << r << " " << i;
}

TEST(Pole_nets, TheGrowingFormsMakeTheirOwnRoom) {
  std::vector<double> poles = numbered_net(2, 5, 10);
  std::vector<double> uknots = {0, 1, 2, 3, 4, 5};
  int ncols = 5;
  extend_periodic_surface_u(poles, uknots, 2, ncols, 3);
  EXPECT_EQ(ncols, 8);
  EXPECT_EQ(uknots, (std::vector<double>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(poles.size(), 2u * 8 * 4);
  EXPECT_EQ(poles[4 * (8 + 7) + 1], 10 + 2);
  std::vector<double> vknots = {0, 2, 4};
  int nrows = 2;
  extend_periodic_surface_v(poles, vknots, nrows, 8, 1);
  EXPECT_EQ(nrows, 3);
  EXPECT_EQ(vknots, (std::vector<double>{-2, 0, 2, 4, 6}));
  EXPECT_EQ(poles[4 * (16 + 3) + 1], 3);
}

// A psurface of form 'n' (or 'z'), degrees 2 and 2, rows x cols poles of a
// plain grid (x = col, y = row), with the changes given.
struct Collapse {
  const char* name;
  char form;
  int rows, cols;
  // Poles set to one point: (row, col) pairs.
  std::vector<std::pair<int, int>> meet;
  int expected;
};

PSURFACE* grid_surface(const Collapse& c) {
  std::vector<double> poles;
  for (int r = 0; r < c.rows; ++r)
    for (int i = 0; i < c.cols; ++i) poles.insert(poles.end(), {double(i), double(r), 0.0, 1.0});
  // One point within 1e-3, the poles 1e-4 apart from each other.
  for (std::size_t k = 0; k < c.meet.size(); ++k) {
    double* p = poles.data() + 4 * (c.meet[k].first * c.cols + c.meet[k].second);
    p[0] = 7, p[1] = 7, p[2] = 7 + 1e-4 * static_cast<double>(k);
  }
  std::vector<double> uk(static_cast<std::size_t>(c.cols + 1)), vk(static_cast<std::size_t>(c.rows + 1));
  for (std::size_t i = 0; i < uk.size(); ++i) uk[i] = i < 2 ? 0 : i + 2 > uk.size() ? 1 : 0.5;
  for (std::size_t i = 0; i < vk.size(); ++i) vk[i] = i < 2 ? 0 : i + 2 > vk.size() ? 1 : 0.5;
  const double origin[3] = {0, 0, 0};
  if (c.form == 'z')
    return create_psurface(PSURFACE_MODE_BEZIER, short(2), short(2), short(c.cols), short(c.rows), poles.data(), 0.0);
  return create_psurface(PSURFACE_MODE_NURBS, short(2), short(2), short(c.cols), short(c.rows), poles.data(), 0.0,
                         uk.data(), vk.data(), origin, short(0), short(0), short(1), short(0), short(0), short(0),
                         short(0));
}

TEST(Pole_nets, CollapsedBoundarySpans) {
  const Collapse cases[] = {
      {"plain grid", 'n', 4, 4, {}, 0},
      {"apex: first row one point", 'n', 4, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 1},
      {"three poles of the last row from its end", 'n', 4, 4, {{3, 1}, {3, 2}, {3, 3}}, 1},
      {"two poles only", 'n', 4, 4, {{0, 0}, {0, 1}}, 0},
      {"first column from the top", 'n', 4, 4, {{0, 0}, {1, 0}, {2, 0}}, 1},
      {"last column from the bottom", 'n', 4, 4, {{1, 3}, {2, 3}, {3, 3}}, 1},
      {"three rows: column runs skipped", 'n', 3, 4, {{0, 0}, {1, 0}, {2, 0}}, 0},
      {"three per row: row runs skipped", 'n', 4, 3, {{0, 0}, {0, 1}, {0, 2}}, 0},
      {"form z never", 'z', 4, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 0},
  };
  for (const Collapse& c : cases) {
    PSURFACE* s = grid_surface(c);
    ASSERT_NE(s, nullptr) << c.name;
    int flag = -1;
    is_psurface_partially_degenerate(s, 1e-3, &flag);
    EXPECT_EQ(flag, c.expected) << c.name;
    int tight = -1;
    psurface_degenerate_boundary(s, 1e-5, tight);
    EXPECT_EQ(tight, 0) << c.name << " (1e-4 apart is not within 1e-5)";
    free_psurface(&s);
  }
}

}  // namespace

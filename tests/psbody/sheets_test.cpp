// Sheets of psurfaces and analytic surfaces: the patch grids and their
// topology, the shapes closed in u, closed in v and collapsed along the
// first u side, the single Bezier patch made at once, the check with its
// tolerated checker failure, and every sheet accepted by CHCKEN.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "psbody/geometry/ps_sheets.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using psb::Vec;

constexpr double PI = 3.14159265358979323846;

// A psurface of form 'n' with clamped knots of the degrees, the poles
// given row by row by the function of (column, row).
PSURFACE* grid_psurface(int du, int dv, int ncols, int nrows, const std::vector<double>& uk,
                        const std::vector<double>& vk, const std::function<Vec(int, int)>& pole) {
  std::vector<double> poles;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) {
      const Vec p = pole(c, r);
      poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    }
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, du, dv, ncols, nrows, poles.data(), 0.0, uk.data(), vk.data(), origin,
                         0, 0, 0, 0, 0, 0, 0);
}

// Knots 0, 1, ..., n - 1 of a degree 1 direction of n poles.
std::vector<double> linear_knots(int n) {
  std::vector<double> k;
  for (int i = 0; i < n; ++i) k.push_back(i);
  return k;
}

int count_of(int body, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&body, &entity_class, &list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  return count;
}

// The edges of the body used by one face only: the boundary of a sheet.
int boundary_edges(int body) {
  int list = 0, count = 0, ifail = 0;
  const int edge_class = KERNEL_CLASS_EDGE, fin_class = KERNEL_CLASS_FIN;
  IDCOEN(&body, &edge_class, &list, &count, &ifail);
  std::vector<int> edges(count);
  const int one = 1;
  GTTGLI(&list, &one, &count, edges.data(), &ifail);
  int open = 0;
  for (int e : edges) {
    int fins = 0, n = 0;
    IDCOEN(&e, &fin_class, &fins, &n, &ifail);
    if (n == 1) ++open;
  }
  return open;
}

struct Sheet_row {
  std::string name;
  std::function<PSURFACE*()> make;
  int faces, edges, vertices, boundary;
};

std::vector<Sheet_row> sheet_rows() {
  return {
      // Degree 1 in both directions, 4 x 3 poles: B = 3 columns, A = 2 rows.
      {"open grid of 2 rows and 3 columns",
       [] {
         return grid_psurface(1, 1, 4, 3, linear_knots(4), linear_knots(3), [](int c, int r) {
           return Vec{c * 10.0, r * 10.0, (c == 1 && r == 1) ? 3.0 : 0.0};
         });
       },
       6, 17, 12, 10},
      // A square tube around z, closed in u: 4 columns, one row.
      {"tube closed in u",
       [] {
         const Vec ring[5] = {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}, {10, 0, 0}};
         return grid_psurface(1, 1, 5, 2, linear_knots(5), linear_knots(2), [&](int c, int r) {
           return Vec{ring[c][0], ring[c][1], r * 20.0};
         });
       },
       4, 12, 8, 8},
      // The same tube with the ring along v: closed in v, 4 rows.
      {"tube closed in v",
       [] {
         const Vec ring[5] = {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}, {10, 0, 0}};
         return grid_psurface(1, 1, 2, 5, linear_knots(2), linear_knots(5), [&](int c, int r) {
           return Vec{ring[r][0], ring[r][1], c * 20.0};
         });
       },
       4, 12, 8, 8},
      // A fan whose first column is one point: the first u side collapses.
      {"first u side collapsed",
       [] {
         return grid_psurface(1, 1, 3, 3, linear_knots(3), linear_knots(3), [](int c, int r) {
           if (c == 0) return Vec{0, 0, 0};
           const double a = 0.4 * r;
           return Vec{10.0 * c * std::cos(a), 10.0 * c * std::sin(a), 0.5 * c};
         });
       },
       4, 10, 7, 6},
  };
}

class Sheets : public Psbody_test {
 protected:
  Test_block block{8};
};

// The table of shapes: faces, edges, vertices and the open boundary of each
// sheet, which CHCKEN accepts.
TEST_F(Sheets, patch_grids_make_sheets_of_their_topology) {
  for (const Sheet_row& row : sheet_rows()) {
    SCOPED_TRACE(row.name);
    const int id = block.add(GCO_PSURFACE, row.make());
    int body = 0;
    ASSERT_EQ(create_ps_sheet_patches(block.block(), id, &body), 0) << progress_text();
    ASSERT_GT(body, 0);
    int type = 0, ifail = 0;
    ENBYTY(&body, &type, &ifail);
    EXPECT_EQ(type, KERNEL_BODY_SHEET);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_FACE), row.faces);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_EDGE), row.edges);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_VERTEX), row.vertices);
    EXPECT_EQ(boundary_edges(body), row.boundary);
    const kernel_bodies::Check check = kernel_bodies::check(body);
    EXPECT_TRUE(check.error.empty()) << check.error;
    EXPECT_TRUE(check.tokens.empty()) << "first fault " << (check.tokens.empty() ? 0 : check.tokens[0]);
  }
}

// A degree 1 surface with n poles along u splits into n - 1 columns; a
// uniform cubic has no joints and is one patch, made at once.
TEST_F(Sheets, patch_counts_follow_the_joints_of_full_multiplicity) {
  PSURFACE* linear = grid_psurface(1, 1, 6, 2, linear_knots(6), linear_knots(2),
                                   [](int c, int r) { return Vec{c * 5.0, r * 5.0, c * c * 0.5}; });
  int A = 0, B = 0;
  std::vector<int> patches, edges, points;
  ASSERT_EQ(create_psurface_patches_ps(linear, 0, 0, &B, &A, &patches, &edges, &points), 0);
  EXPECT_EQ(B, 5);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(patches.size(), 5u);
  free_psurface(&linear);
  PSURFACE* cubic = grid_psurface(3, 3, 6, 6, {0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 0, 1, 2, 3, 3, 3},
                                  [](int c, int r) { return Vec{c * 5.0, r * 5.0, (c - 2.5) * (r - 2.5)}; });
  ASSERT_EQ(create_psurface_patches_ps(cubic, 0, 0, &B, &A, &patches, &edges, &points), 0);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 1);
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0], PS_SHEET_MADE_DIRECTLY);
  free_psurface(&cubic);
}

// A surface closed in v with one v interval and several u intervals is
// split in v at the middle of its range: two rows of patches.
TEST_F(Sheets, closed_in_v_with_one_interval_gets_two_rows) {
  PSURFACE* s = grid_psurface(1, 3, 3, 4, linear_knots(3), {0, 0, 0, 1, 1, 1}, [](int c, int r) {
    const Vec ring[4] = {{10, 0, 0}, {10, 10, 0}, {-10, 10, 0}, {-10, 0, 0}};
    return Vec{ring[r][0], ring[r][1], c * 10.0};
  });
  int A = 0, B = 0;
  std::vector<int> patches, edges, points;
  ASSERT_EQ(create_psurface_patches_ps(s, 0, 1, &B, &A, &patches, &edges, &points), 0) << progress_text();
  EXPECT_EQ(B, 2);
  EXPECT_EQ(A, 2);
  EXPECT_EQ(patches.size(), 4u);
  // Two rows of vertices (the third is the first) of three columns.
  EXPECT_EQ(points.size(), 6u);
  free_psurface(&s);
}

// A bicubic Bezier patch becomes a sheet without CRTOBY (which would fail
// here).
TEST_F(Sheets, single_bicubic_patch_is_a_sheet_at_once) {
  const int id = block.add(GCO_PSURFACE, grid_psurface(3, 3, 4, 4, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1},
                                                       [](int c, int r) {
                                                         return Vec{c * 10.0, r * 10.0, (c == 1 || c == 2) ? 4.0 : 0.0};
                                                       }));
  kernel_fault_set("CRTOBY", 1, KERNEL_BAD_VALUE);
  int body = 0;
  ASSERT_EQ(create_ps_sheet_patches(block.block(), id, &body), 0) << progress_text();
  EXPECT_EQ(count_of(body, KERNEL_CLASS_FACE), 1);
  EXPECT_TRUE(kernel_bodies::check(body).tokens.empty());
}

// With check on, a single checker failure (13829) keeps the sheet with two
// error lines and the run's error flag set; any other single fault drops it.
TEST_F(Sheets, checker_failure_keeps_the_sheet_and_sets_the_error_flag) {
  run_settings.parasolid.nocheck = 0;
  const int id = block.add(GCO_PSURFACE, sheet_rows()[0].make());
  kernel_fault_set("CHCKEN analyzer", 1, 1);
  int body = 0;
  ASSERT_EQ(create_ps_sheet_patches(block.block(), id, &body), 0) << progress_text();
  EXPECT_GT(body, 0);
  EXPECT_EQ(run_error_flag, 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error in checker for this sheet body - checker failure"), std::string::npos);
  EXPECT_NE(text.find("Continuing with processing for this sheet body ..."), std::string::npos);
  run_error_flag = 0;
  // Without the fault the sheet checks clean.
  ASSERT_EQ(create_ps_sheet_patches(block.block(), id, &body), 0);
  EXPECT_GT(body, 0);
  EXPECT_EQ(run_error_flag, 0);
}

// A failed CRTOBY is reported with its codes and gives -1 with the tag -1.
TEST_F(Sheets, refused_topology_gives_no_sheet) {
  const int id = block.add(GCO_PSURFACE, sheet_rows()[0].make());
  kernel_fault_set("CRTOBY", 1, KERNEL_BAD_VALUE);
  int body = 0;
  EXPECT_EQ(create_ps_sheet_patches(block.block(), id, &body), -1);
  EXPECT_EQ(body, -1);
  EXPECT_NE(progress_text().find("CRTOBY error 104 ret code "), std::string::npos);
}

// Analytic surfaces: a sphere becomes a sheet; a plane is no analytic
// surface and gives -1 without a message.
TEST_F(Sheets, analytic_surfaces_as_sheets) {
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 50.0, c, x, z));
  int body = 0;
  ASSERT_EQ(analytic_surface_to_ps_body(block.block(), sphere, &body), 0) << progress_text();
  EXPECT_EQ(count_of(body, KERNEL_CLASS_FACE), 1);
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, c, x, y));
  const std::string before = progress_text();
  EXPECT_EQ(analytic_surface_to_ps_body(block.block(), plane, &body), -1);
  EXPECT_EQ(progress_text(), before);
  (void)PI;
}

}  // namespace

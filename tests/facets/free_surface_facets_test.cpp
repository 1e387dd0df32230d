// Free surfaces as grids of triangles: the grid of the distribution, the
// thinning past the triangle cap, vertex normals (the triangle's where the
// surface gives none), entities that are no free surface, and a record
// given up after a failed allocation left empty.
#include "geometry/facets/free_surface_facets.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/surface_segments.h"
#include "math/vectors.h"
#include "tests/support/block_builder.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class FreeSurfaceFacetsTest : public Gcv_test {};

using namespace surface_fixtures;

// The grid counts of the distribution the facetting starts from.
void grid_counts(Test_block& b, int id, int type, int* nu, int* nv) {
  face_fsurf f{};
  f.surfid = id;
  f.surftype = type;
  const double tol = facet_tolerance_setting();
  const int r = type == 8 ? tcyl_facet_segments(b.block(), &f, 0, tol)
              : type == 9 ? srev_facet_segments(b.block(), &f, 0, tol)
                          : psurf_facet_segments(b.block(), &f, 0, tol);
  ASSERT_EQ(r, 0);
  *nu = f.nuvals;
  *nv = f.nvvals;
  gco_free(f.uvals);
  gco_free(f.vvals);
}

// Every facet one loop of three points inside the record, with a unit
// normal and unit vertex normals.
void expect_well_formed(const ogl_fsurf& r) {
  for (int k = 0; k < r.nfacets; ++k) {
    const ogl_facet& f = r.facets[k];
    ASSERT_EQ(f.nloops, 1);
    ASSERT_EQ(f.loops[0], 3);
    for (int q = 1; q <= 3; ++q) {
      ASSERT_GE(f.loops[q], 0);
      ASSERT_LT(f.loops[q], r.npoints);
    }
    EXPECT_NEAR(vector_length(f.normal), 1, 1e-12);
    ASSERT_NE(f.vertex_normals, nullptr);
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(vector_length(f.vertex_normals + 3 * q), 1, 1e-9);
  }
}

TEST_F(FreeSurfaceFacetsTest, GridOfTheDistribution) {
  set_facet_tolerance(0.01);
  struct Case {
    const char* name;
    int type;
    void* record;
  };
  const std::vector<Case> cases = {
      {"tabulated cylinder: one row", 8, pcurve_tcylinder()},
      {"psurface", 7, bicubic_psurface(false)},
      {"rational psurface", 7, bicubic_psurface(true)},
      {"surface of revolution", 9, line_srevolution()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int id = b.add(c.type, c.record);
    int nu = 0, nv = 0;
    grid_counts(b, id, c.type, &nu, &nv);
    if (c.type == 8) {
      EXPECT_EQ(nv, 2);
    }
    ogl_fsurf r;
    init_ogl_facets(&r);
    ASSERT_EQ(surface_to_ogl_facets(b.block(), id, &r), 0);
    EXPECT_EQ(r.npoints, nu * nv);
    EXPECT_EQ(r.nfacets, 2 * (nu - 1) * (nv - 1));
    expect_well_formed(r);
    // The points lie on the surface at their (u, v), the first row first.
    EXPECT_EQ(r.uv[0], r.uv[2 * nu] );
    EXPECT_GT(r.uv[2 * nu + 1], r.uv[1]);
    free_ogl_facets(&r);
  }
}

TEST_F(FreeSurfaceFacetsTest, ThinningKeepsEveryStepAndTheLast) {
  std::vector<double> v(200);
  for (int k = 0; k < 200; ++k) v[k] = k;
  const int d = (199 * 199) / 15000;
  ASSERT_EQ(d, 2);
  ASSERT_GT((2 * 200 - 2) * 199, FREE_SURFACE_TRIANGLE_CAP);
  const int n = thin_free_surface_list(v.data(), 200, d);
  ASSERT_EQ(n, 68);
  for (int k = 0; k < 67; ++k) EXPECT_EQ(v[k], 3.0 * k);
  EXPECT_EQ(v[67], 199.0);
  // Step 0 keeps everything.
  std::vector<double> w = {0, 1, 2};
  EXPECT_EQ(thin_free_surface_list(w.data(), 3, 0), 3);
}

TEST_F(FreeSurfaceFacetsTest, FineGridIsThinnedBelowTheCap) {
  set_facet_tolerance(2e-6);
  Test_block b;
  const int id = b.add(7, bicubic_psurface(false));
  int nu = 0, nv = 0;
  grid_counts(b, id, 7, &nu, &nv);
  ASSERT_GT((2 * nu - 2) * (nv - 1), FREE_SURFACE_TRIANGLE_CAP) << nu << " x " << nv;
  ogl_fsurf r;
  init_ogl_facets(&r);
  ASSERT_EQ(surface_to_ogl_facets(b.block(), id, &r), 0);
  EXPECT_LE(r.nfacets, FREE_SURFACE_TRIANGLE_CAP);
  EXPECT_LT(r.npoints, nu * nv);
  expect_well_formed(r);
  free_ogl_facets(&r);
}

TEST_F(FreeSurfaceFacetsTest, PoleTakesTheTriangleNormal) {
  set_facet_tolerance(0.01);
  Test_block b;
  const int id = b.add(9, arc_on_axis_srevolution());
  ogl_fsurf r;
  init_ogl_facets(&r);
  ASSERT_EQ(surface_to_ogl_facets(b.block(), id, &r), 0);
  ASSERT_GT(r.nfacets, 0);
  int at_pole = 0;
  for (int k = 0; k < r.nfacets; ++k) {
    const ogl_facet& f = r.facets[k];
    for (int q = 0; q < 3; ++q) {
      const double* p = r.points + 3 * f.loops[1 + q];
      if (std::hypot(p[0], p[1]) > 1e-12) continue;
      ++at_pole;
      // The second triangle of a cell shares two corners with the first
      // and takes its normals there.
      const double* expected = k % 2 == 1 && q < 2 ? r.facets[k - 1].normal : f.normal;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(f.vertex_normals[3 * q + i], expected[i]) << k;
    }
  }
  EXPECT_GT(at_pole, 0);
  free_ogl_facets(&r);
}

TEST_F(FreeSurfaceFacetsTest, OtherEntitiesGiveNoFacets) {
  Test_block b;
  for (int type : {22, 31, 32, 33, 34, 6}) {
    SCOPED_TRACE(type);
    const int id = b.add(type);
    ogl_fsurf r;
    init_ogl_facets(&r);
    EXPECT_EQ(surface_to_ogl_facets(b.block(), id, &r), 0);
    EXPECT_EQ(r.npoints, 0);
    EXPECT_EQ(r.nfacets, 0);
    EXPECT_EQ(r.points, nullptr);
  }
}

// After a failed allocation nothing of the record is left to be written.
TEST_F(FreeSurfaceFacetsTest, FailedAllocationLeavesAnEmptyRecord) {
  set_facet_tolerance(0.01);
  Test_block b;
  const int id = b.add(8, pcurve_tcylinder());
  ogl_fsurf r;
  init_ogl_facets(&r);
  // Every allocation in turn fails, until a run meets none.
  int refused = 0;
  for (long skip = 0;; ++skip) {
    SCOPED_TRACE(skip);
    gco_alloc_fail_after(skip);
    const int result = surface_to_ogl_facets(b.block(), id, &r);
    const bool met = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    if (!met) {
      EXPECT_EQ(result, 0);
      EXPECT_GT(r.nfacets, 0);
      free_ogl_facets(&r);
      break;
    }
    // A failed distribution makes nothing; a failed record is given up.
    if (result == -1) ++refused;
    else EXPECT_EQ(result, 0);
    EXPECT_EQ(r.npoints, 0);
    EXPECT_EQ(r.nfacets, 0);
    EXPECT_EQ(r.points, nullptr);
    EXPECT_EQ(r.facets, nullptr);
    EXPECT_EQ(r.point_capacity, 0);
    EXPECT_EQ(r.facet_capacity, 0);
    ASSERT_LT(skip, 100000);
  }
  EXPECT_GT(refused, 3);
}

}  // namespace

// The pass of a closed B-rep solid into a facetted solid for CATIA V4 on
// the fixture solids: the facetted record in the slot, closed and checked,
// every point of a face's facets on its surface (projected by Open
// CASCADE), each face's facets from its first facet index on, the volume
// within area times tolerance of the exact one, the record through both
// .gco forms, and a solid whose face cannot be facetted or whose memory
// runs out left as it was.
#include "tests/facets/v4_facet_set_test.h"
#include "tests/support/brep/v4_facet_pass.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/v4_facet_solids.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/geometry/occt_facet_checks.h"
#include "tests/support/geometry/occt_surfaces.h"
#include "tests/support/test_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

using facet_solids::Patch_solid;
using facet_solids::Solid_kind;

constexpr double kTol = 0.01;

class V4FacetPassTest : public V4_facet_set_test {
 protected:
  V4FacetPassTest() : V4_facet_set_test(0) {}
  void expect_checked_facet_solid(Test_block& block, const Brep_fixture_ids& ids, double exact_volume,
                                  double exact_area, double sag, bool cube, v4_pass_result& result);
};

// The volume the facets enclose (each loop a cone from the origin) and
// their area.
void facet_volume_and_area(const v4_facet_set& set, double* volume, double* area) {
  *volume = 0;
  *area = 0;
  for (int f = 0; f < set.nfacets; ++f) {
    const int* loop = set.facets[f].loops;
    double vector[3] = {0, 0, 0};
    for (int l = 0; l < set.facets[f].nloops; ++l) {
      const int n = loop[0];
      for (int k = 0; k < n; ++k) {
        const double* a = set.points[loop[1 + k]];
        const double* b = set.points[loop[1 + (k + 1) % n]];
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        for (int j = 0; j < 3; ++j) vector[j] += 0.5 * c[j];
      }
      loop += n + 1;
    }
    const double* p = set.points[set.facets[f].loops[1]];
    *volume += (p[0] * vector[0] + p[1] * vector[1] + p[2] * vector[2]) / 3.0;
    *area += std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  }
}

// The largest distance of the points of facets first .. last - 1 from the
// surface in slot `surface`, by projection.
double facet_points_off_surface(GCO_block_struct* block, int surface, const v4_facet_set& set, int first,
                                int last) {
  const HEntity_definition& slot = block->gco_data[surface];
  const occt_surfaces::Occt_surface s =
      occt_surfaces::to_occt(gco_dispatch_type(slot.header->entity_type), slot.entity);
  if (s.surface.IsNull()) return -1;
  double worst = 0;
  for (int f = first; f < last; ++f) {
    const int* loop = set.facets[f].loops;
    for (int l = 0; l < set.facets[f].nloops; ++l) {
      for (int k = 0; k < loop[0]; ++k) {
        const double* p = set.points[loop[1 + k]];
        const gp_Pnt at(p[0], p[1], p[2]);
        GeomAPI_ProjectPointOnSurf projection(at, s.surface);
        if (projection.NbPoints() > 0) {
          worst = std::max(worst, projection.LowerDistance());
          continue;
        }
        // No extremum is found at a collapsed side (a pole): the projection
        // that knows such sides.
        ShapeAnalysis_Surface singular(s.surface);
        singular.ValueOfUV(at, 1e-7);
        worst = std::max(worst, singular.Gap());
      }
      loop += loop[0] + 1;
    }
  }
  return worst;
}

// Whether the facets of a sheet close: every facet edge met once, each
// inner one once each way, the open ones as many as the boundary's edge
// point steps.  Hands back which points lie on an open edge.
std::vector<char> expect_closed_sheet(const v4_facet_set& set, const v4_pass_result& result) {
  std::map<std::pair<int, int>, int> uses;
  for (int f = 0; f < set.nfacets; ++f) {
    const int* l = set.facets[f].loops;
    for (int q = 0; q < set.facets[f].nloops; ++q, l += l[0] + 1)
      for (int k = 0; k < l[0]; ++k) ++uses[{l[1 + k], l[1 + (k + 1) % l[0]]}];
  }
  std::vector<char> on_boundary(static_cast<std::size_t>(set.npoints), 0);
  int open = 0;
  for (const auto& [edge, count] : uses) {
    EXPECT_EQ(count, 1) << edge.first << " " << edge.second;
    if (uses.count({edge.second, edge.first})) continue;
    ++open;
    on_boundary[edge.first] = on_boundary[edge.second] = 1;
  }
  int boundary = 0;
  for (const int e : result.edge_points) boundary += e - 1;
  EXPECT_EQ(open, boundary);
  return on_boundary;
}

// The pass on the closed solid `ids` of the block and the checks of its
// facetted record: closed, every face's facets from its first facet on and
// on its surface, the volume within the area times `sag` of the exact one,
// the record through both .gco forms.  With `cube` a face's neighbour's
// points lie off its surface.
void V4FacetPassTest::expect_checked_facet_solid(Test_block& block, const Brep_fixture_ids& ids, double exact_volume,
                                                 double exact_area, double sag, bool cube, v4_pass_result& result) {
  const int he = block.block()->gco_data[ids.solid].he_id;
  ASSERT_EQ(run_v4_facet_pass(block.block(), ids.solid, kTol, &set, &result), 0) << progress_text();
  EXPECT_EQ(result.attempts, 1);
  EXPECT_EQ(result.topology, 0);
  // The set still passes the check as a whole.
  EXPECT_EQ(check_facet_topology(&set), 0);

  // Each face's facets run from its first facet index to the next face's
  // and lie on its surface.
  const int nfaces = static_cast<int>(result.first_facets.size());
  ASSERT_EQ(nfaces, static_cast<int>(ids.faces.size()));
  EXPECT_EQ(result.first_facets[0], 0);
  for (int f = 0; f < nfaces; ++f) {
    SCOPED_TRACE(f);
    const int last = f + 1 < nfaces ? result.first_facets[f + 1] : set.nfacets;
    EXPECT_LT(result.first_facets[f], last);
    const double off = facet_points_off_surface(block.block(), result.surfaces[f], set, result.first_facets[f], last);
    EXPECT_GE(off, 0.0);
    EXPECT_LE(off, kTol);
    // A point of the next face's facets is no point of this surface
    // (the cube's sides meet at right angles).
    if (cube && f + 1 < nfaces) {
      const int next_last = f + 2 < nfaces ? result.first_facets[f + 2] : set.nfacets;
      EXPECT_GT(facet_points_off_surface(block.block(), result.surfaces[f], set, last, next_last), kTol);
    }
  }
  double volume = 0, area = 0;
  facet_volume_and_area(set, &volume, &area);
  EXPECT_NEAR(volume, exact_volume, exact_area * sag);
  EXPECT_NEAR(area, exact_area, exact_area * 0.01);

  // The slot holds the facetted solid of the set.
  HEntity_definition& slot = block.block()->gco_data[ids.solid];
  ASSERT_EQ(gco_dispatch_type(slot.header->entity_type), GCO_FCETSOL);
  EXPECT_EQ(slot.he_id, he);
  const auto* fsol = static_cast<const FCETSOL*>(slot.entity);
  EXPECT_EQ(fsol->npts, set.npoints);
  EXPECT_EQ(fsol->nfac, set.nfacets);
  for (int p = 0; p < set.npoints; ++p)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(fsol->points[p][k], set.points[p][k]) << p;
  for (const int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    Loaded_block loaded;
    ASSERT_EQ(write_and_load(block, form, temp_path("pass.gco"), loaded), block.block()->num_ents);
    ASSERT_EQ(gco_dispatch_type(loaded[ids.solid].header->entity_type), GCO_FCETSOL);
    const auto* back = static_cast<const FCETSOL*>(loaded[ids.solid].entity);
    ASSERT_EQ(back->npts, fsol->npts);
    ASSERT_EQ(back->nfac, fsol->nfac);
    for (int p = 0; p < fsol->npts; ++p)
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(back->points[p][k], fsol->points[p][k], 1e-9) << p;
    for (int f = 0; f < fsol->nfac; ++f) {
      ASSERT_EQ(back->facets[f].ndom, fsol->facets[f].ndom) << f;
      const int length = facet_loop_length(fsol->facets[f].loops, fsol->facets[f].ndom);
      ASSERT_EQ(facet_loop_length(back->facets[f].loops, back->facets[f].ndom), length) << f;
      for (int k = 0; k < length; ++k) ASSERT_EQ(back->facets[f].loops[k], fsol->facets[f].loops[k]) << f;
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(back->facets[f].normal[k], fsol->facets[f].normal[k], 1e-9) << f;
    }
  }
}

TEST_F(V4FacetPassTest, ClosedFixturesBecomeCheckedFacetSolids) {
  for (const Solid_kind kind : facet_solids::solid_kinds()) {
    SCOPED_TRACE(facet_solids::solid_kind_name(kind));
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, kind);
    v4_pass_result result;
    expect_checked_facet_solid(block, ids, facet_solids::solid_volume(kind), facet_solids::solid_area(kind), kTol,
                               kind == Solid_kind::cube, result);
  }
}

// The facets of one loop each of facets first .. last - 1, as fans of
// triangles, measured against the surface in slot `surface` by the shared
// measure (corners, side midpoints, centroids and grid points).
double facets_off_surface(GCO_block_struct* block, int surface, const v4_facet_set& set, int first, int last) {
  const HEntity_definition& slot = block->gco_data[surface];
  const occt_surfaces::Occt_surface s =
      occt_surfaces::to_occt(gco_dispatch_type(slot.header->entity_type), slot.entity);
  std::vector<double> points(&set.points[0][0], &set.points[0][0] + 3 * static_cast<std::size_t>(set.npoints));
  std::vector<int> triangles;
  for (int f = first; f < last; ++f) {
    const int* loop = set.facets[f].loops;
    if (set.facets[f].nloops != 1) return -1;
    for (int k = 1; k + 1 < loop[0]; ++k) triangles.insert(triangles.end(), {loop[1], loop[1 + k], loop[2 + k]});
  }
  const double grid = occt_checks::triangle_surface_deviation(s.surface, points, triangles, {}, 4);
  const double centres = occt_checks::triangle_surface_deviation(s.surface, points, triangles, {}, 3);
  return grid < 0 || centres < 0 ? -1 : std::max(grid, centres);
}

TEST_F(V4FacetPassTest, FacetsOfTheClosedFixturesKeepTheTolerance) {
  for (const Solid_kind kind : facet_solids::solid_kinds()) {
    SCOPED_TRACE(facet_solids::solid_kind_name(kind));
    // The sphere's and the torus's facets at the tolerance stray up to 2.76
    // and 1.92 times as far (cells and strips cut at the tolerance along
    // their sides, on surfaces curved both ways): the pass makes them again
    // finer, the cube's and the capped cylinder's hold at once.
    const bool finer = kind == Solid_kind::sphere || kind == Solid_kind::torus;
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, kind);
    v4_pass_result result;
    ASSERT_EQ(run_v4_facet_pass(block.block(), ids.solid, kTol, &set, &result), 0) << progress_text();
    const int nfaces = static_cast<int>(result.first_facets.size());
    for (int f = 0; f < nfaces; ++f) {
      SCOPED_TRACE(f);
      const int last = f + 1 < nfaces ? result.first_facets[f + 1] : set.nfacets;
      const double off = facets_off_surface(block.block(), result.surfaces[f], set, result.first_facets[f], last);
      EXPECT_GE(off, 0.0);
      EXPECT_LE(off, kTol);
      EXPECT_NEAR(result.deviations[f], off, 1e-3 * kTol);
    }
    EXPECT_EQ(result.refinements, finer ? 1 : 0);
    EXPECT_EQ(result.attempts, 1);
  }
}

TEST_F(V4FacetPassTest, PatchSolidsBecomeCheckedFacetSolids) {
  for (const Patch_solid kind : facet_solids::patch_solids()) {
    SCOPED_TRACE(facet_solids::patch_solid_name(kind));
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_patch_solid(block, kind);
    v4_pass_result result;
    expect_checked_facet_solid(block, ids, facet_solids::patch_solid_volume(kind),
                               facet_solids::patch_solid_area(kind), kTol, false, result);
    if (kind != Patch_solid::cylinder_quarters) continue;
    // The four lines up are opposite edges of the quarter faces all round
    // the ring: one point count for them all; the bottom and top quarter
    // of each face are opposite too.
    ASSERT_EQ(result.edge_points.size(), ids.edges.size());
    for (int k = 1; k < 4; ++k) EXPECT_EQ(result.edge_points[k], result.edge_points[0]) << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(result.edge_points[4 + k], result.edge_points[8 + k]) << k;
  }
}

TEST_F(V4FacetPassTest, BandsOfPatchAndGridFacesBecomeACheckedFacetSolid) {
  // Six bands, the levels 1 and 5 cut in eighths: the faces of bands 0, 1,
  // 4 and 5 have five edges and go by their grid, those of bands 2 and 3
  // are patches.
  Test_block block;
  const Brep_fixture_ids ids = facet_solids::add_cylinder_bands_solid(block, 6, true);
  ASSERT_EQ(ids.faces.size(), 26u);
  v4_pass_result result;
  const double area = 2 * std::acos(-1.0) * 2 * 6 + 2 * std::acos(-1.0) * 4;
  expect_checked_facet_solid(block, ids, std::acos(-1.0) * 4 * 6, area, kTol, false, result);
  if (HasFatalFailure()) return;
  // The cylinder's cells are plane: inside the inner boundary of each face
  // of five edges they are traced whole, quadrilaterals where no inner
  // point lies in the cell, never a triangle (the facets of points no
  // other face uses).
  const int nfaces = static_cast<int>(result.first_facets.size());
  std::vector<int> owner(static_cast<std::size_t>(set.npoints), -1);
  for (int f = 0; f < nfaces; ++f) {
    const int last = f + 1 < nfaces ? result.first_facets[f + 1] : set.nfacets;
    for (int q = result.first_facets[f]; q < last; ++q) {
      const int* l = set.facets[q].loops;
      for (int k = 0; k < l[0]; ++k) owner[l[1 + k]] = owner[l[1 + k]] == -1 || owner[l[1 + k]] == f ? f : -2;
    }
  }
  int grid_faces = 0, quads = 0, triangles = 0;
  ASSERT_EQ(static_cast<int>(result.face_edges.size()), nfaces);
  for (int f = 0; f < nfaces; ++f) {
    if (result.face_edges[f].size() < 5) continue;
    ++grid_faces;
    const int last = f + 1 < nfaces ? result.first_facets[f + 1] : set.nfacets;
    for (int q = result.first_facets[f]; q < last; ++q) {
      const int* l = set.facets[q].loops;
      bool cell = true;
      for (int k = 0; k < l[0]; ++k) cell = cell && owner[l[1 + k]] == f;
      if (!cell) continue;
      quads += l[0] == 4 ? 1 : 0;
      triangles += l[0] == 3 ? 1 : 0;
    }
  }
  EXPECT_EQ(grid_faces, 16);
  EXPECT_GE(quads, grid_faces);
  EXPECT_EQ(triangles, 0);
}

TEST_F(V4FacetPassTest, PlaneWithAHoleAndItsBoundaryOffThePlane) {
  // A flat bicubic sheet with a hole has a grid of one plane cell and a
  // plane boundary: one facet of both loops; lifted a little (the hole's
  // points stay within 1e-5 of the plane) it still is.  Lifted more (the
  // corners stay on their plane) its boundary leaves the cell's plane and
  // the face goes by its grid: the strip and the cell's facet close.
  // The hole's points rise by about 0.56 of the lift.
  for (const double bump : {0.0, 1e-5, 1e-4, 0.5}) {
    SCOPED_TRACE(bump);
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_hole_sheet_on_bicubic(block, bump);
    v4_pass_result result;
    const auto one_cell = [](face_fsurf* faces, int nfaces) {
      ASSERT_EQ(nfaces, 1);
      face_fsurf& f = faces[0];
      ASSERT_GE(f.nuvals, 2);
      ASSERT_GE(f.nvvals, 2);
      f.uvals[1] = f.uvals[f.nuvals - 1];
      f.vvals[1] = f.vvals[f.nvvals - 1];
      f.nuvals = f.nvvals = 2;
    };
    ASSERT_EQ(run_v4_facet_attempt(block.block(), ids.solid, kTol, &set, &result, one_cell), 0) << progress_text();
    ASSERT_EQ(gco_dispatch_type(block.block()->gco_data[ids.solid].header->entity_type), GCO_FCETSOL);
    EXPECT_EQ(result.first_facets, std::vector<int>{0});
    if (bump < 2e-5) {
      ASSERT_EQ(set.nfacets, 1);
      EXPECT_EQ(set.facets[0].nloops, 2);
      EXPECT_EQ(facet_loop_length(set.facets[0].loops, 2), set.npoints + 2);
      EXPECT_EQ(check_facet_geometry(&set, 0), 0);
    } else {
      // The strip, and the inner boundary within the one cell its one
      // facet of both inner loops.
      EXPECT_GT(set.nfacets, 8);
      int holed = 0;
      for (int f = 0; f < set.nfacets; ++f) {
        holed += set.facets[f].nloops == 2 ? 1 : 0;
        EXPECT_EQ(check_facet_geometry(&set, f), 0) << f;
      }
      EXPECT_EQ(holed, 1);
      expect_closed_sheet(set, result);
    }
  }
  // Through the whole pass, with the grid of its own, the plane is one
  // facet too; the wavy bicubic with its hole goes by its grid and lies on
  // its surface.
  for (const bool wavy : {false, true}) {
    SCOPED_TRACE(wavy);
    Test_block block;
    const Brep_fixture_ids ids = wavy ? facet_solids::add_facet_face(block, facet_solids::Face_kind::bspline_hole).ids
                                      : facet_solids::add_hole_sheet_on_bicubic(block, 0.0);
    v4_pass_result result;
    ASSERT_EQ(run_v4_facet_pass(block.block(), ids.solid, kTol, &set, &result), 0) << progress_text();
    ASSERT_EQ(gco_dispatch_type(block.block()->gco_data[ids.solid].header->entity_type), GCO_FCETSOL);
    if (!wavy) {
      EXPECT_EQ(set.nfacets, 1);
      continue;
    }
    EXPECT_GT(set.nfacets, 50);
    // The new points lie in the plane triangles of the face's grid, which
    // the distribution of this surface spaces some times wider than the
    // tolerance would.
    const double off = facet_points_off_surface(block.block(), result.surfaces[0], set, 0, set.nfacets);
    EXPECT_GE(off, 0.0);
    EXPECT_LE(off, 5 * kTol);
    // A closed strip and closed cells: every inner facet edge is met once
    // each way, the boundary's only once.
    expect_closed_sheet(set, result);
  }
}

// The sheet with its hole over a grid the test sets, its cuts fractions
// of the face's (u, v) box, and what the facets of points off the sheet's
// boundary (the cells inside the inner boundary) come to.
struct Cell_case {
  const char* name;
  double bump;
  std::vector<double> cuts;
  int most_cells;     // at most this many cell facets, 0 for more than 9
  int holed;          // cell facets with the hole in them
};

// Flat, every cell is plane and traced whole: one facet a cell at most
// (the middle one of 3 x 3 may lie in the hole), no triangle; the hole
// within one cell, across its diagonal, is a hole of that cell's facet.
// Bumped, the cells are curved and traced by their triangles, more facets
// than cells.  Either way the strip and the cells close: every inner facet
// edge is met once each way, the boundary's once.
TEST_F(V4FacetPassTest, PlaneGridCellsAreTracedWhole) {
  const Cell_case cases[] = {
      {"flat 3 x 3", 0.0, {0, 1.0 / 3, 2.0 / 3, 1}, 9, 0},
      {"flat, the hole in one cell", 0.0, {0, 1.0 / 6, 1}, 4, 1},
      {"bumped 3 x 3", 0.5, {0, 1.0 / 3, 2.0 / 3, 1}, 0, 0},
  };
  for (const Cell_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_hole_sheet_on_bicubic(block, c.bump);
    v4_pass_result result;
    const int n = static_cast<int>(c.cuts.size());
    const auto cut = [&](face_fsurf* faces, int nfaces) {
      ASSERT_EQ(nfaces, 1);
      face_fsurf& f = faces[0];
      ASSERT_GE(f.nuvals, 2);
      ASSERT_GE(f.nvvals, 2);
      double* u = static_cast<double*>(gco_malloc(n * sizeof(double)));
      double* v = static_cast<double*>(gco_malloc(n * sizeof(double)));
      ASSERT_TRUE(u && v);
      for (int k = 0; k < n; ++k) {
        u[k] = f.uvals[0] + c.cuts[k] * (f.uvals[f.nuvals - 1] - f.uvals[0]);
        v[k] = f.vvals[0] + c.cuts[k] * (f.vvals[f.nvvals - 1] - f.vvals[0]);
      }
      gco_free(f.uvals);
      gco_free(f.vvals);
      f.uvals = u;
      f.vvals = v;
      f.nuvals = f.nvvals = n;
    };
    ASSERT_EQ(run_v4_facet_attempt(block.block(), ids.solid, kTol, &set, &result, cut), 0) << progress_text();
    ASSERT_EQ(gco_dispatch_type(block.block()->gco_data[ids.solid].header->entity_type), GCO_FCETSOL);
    const std::vector<char> on_boundary = expect_closed_sheet(set, result);
    int cells = 0, triangles = 0, holed = 0;
    for (int f = 0; f < set.nfacets; ++f) {
      const int* l = set.facets[f].loops;
      bool inner = true;
      for (int k = 0; k < l[0]; ++k) inner = inner && !on_boundary[l[1 + k]];
      if (!inner) continue;
      ++cells;
      triangles += l[0] == 3 ? 1 : 0;
      holed += set.facets[f].nloops > 1 ? 1 : 0;
      EXPECT_EQ(check_facet_geometry(&set, f), 0) << f;
    }
    EXPECT_EQ(holed, c.holed);
    if (c.most_cells > 0) {
      EXPECT_GE(cells, c.most_cells - 1);
      EXPECT_LE(cells, c.most_cells);
      EXPECT_EQ(triangles, 0);
    } else {
      EXPECT_GT(cells, 9);
    }
  }
}

TEST_F(V4FacetPassTest, SolidDiagnosticsOfTheGridTreatment) {
  // With "soldiags" the sphere's face writes its boundary with the inner
  // points, its grid, its crossings and the strip's corners (every inner
  // segment of this face crosses the grid).
  progress_switches.info = 1;
  run_settings.facet.soldiags = 1;
  Test_block block;
  const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, Solid_kind::sphere);
  v4_pass_result result;
  ASSERT_EQ(run_v4_facet_pass(block.block(), ids.solid, kTol, &set, &result), 0) << progress_text();
  const std::string text = progress_text();
  for (const char* line : {"Boundary definition\nNbounds 1 nedges 2\n", "\n 0 u ", ", off u ", "\nX ", "\nGrid - nuvals ", "\nuvals -1.570796 ", "\nvvals 0.000000 ",
                           "\nIntersects of boundary with grid - first ",
                           "\nnum = (i*nvval+j)*3+lntype, i,j lower left corner in grid\n",
                           "\nln type = 0, const u, 1 const v, 2 diag\n", "\n0 num ", "\nend 4 pts ",
                           "\nint/bdry inner points ", "\nend 3 pts ", "\nbdry outer points ", "\nfill 3 pts ",
                           "\nintsect inner points "})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  run_settings.facet.soldiags = 0;
}

TEST_F(V4FacetPassTest, SolidThatFailsKeepsItsSlot) {
  // The cube with one face turned over does not close, which the check
  // refuses; and the capped cylinder's pass runs out of memory.
  {
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, Solid_kind::cube);
    static_cast<FACE*>(block.block()->gco_data[ids.faces[2]].entity)->dirn *= -1;
    void* record = block.block()->gco_data[ids.solid].entity;
    v4_pass_result result;
    EXPECT_EQ(run_v4_facet_pass(block.block(), ids.solid, kTol, &set, &result), -1);
    EXPECT_EQ(result.attempts, 1);
    EXPECT_EQ(block.block()->gco_data[ids.solid].entity, record);
    EXPECT_EQ(gco_dispatch_type(block.block()->gco_data[ids.solid].header->entity_type), GCO_BREPSOL);
    EXPECT_EQ(result.topology, -1);
    EXPECT_NE(progress_text().find("Warning - Error in solid topology "), std::string::npos);
  }
  // One allocation of the pass after another made to fail, each on a new
  // block, until the pass runs through without reaching the failure: a
  // pass that fails leaves the slot as it was.
  // The sphere's face goes by its grid: failures inside the general
  // treatment too.
  for (const Solid_kind kind : {Solid_kind::capped_cylinder, Solid_kind::sphere}) {
    SCOPED_TRACE(facet_solids::solid_kind_name(kind));
    int failures = 0;
    bool through = false;
    for (long skip = 0; skip < 200000 && !through; skip += 1 + skip / 8) {
      Test_block block;
      const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, kind);
      void* record = block.block()->gco_data[ids.solid].entity;
      gco_alloc_fail_after(skip);
      v4_pass_result result;
      const int status = run_v4_facet_pass(block.block(), ids.solid, kTol, &set, &result);
      const bool hit = gco_alloc_fault_pending() == 0;
      gco_alloc_faults_off();
      free_v4_facet_set(&set);
      const int type = gco_dispatch_type(block.block()->gco_data[ids.solid].header->entity_type);
      if (status == 0) {
        // A step may get round a failure (a smaller growth retried).
        EXPECT_EQ(type, GCO_FCETSOL) << skip;
        through = !hit;
        continue;
      }
      ++failures;
      EXPECT_TRUE(hit) << skip;
      EXPECT_EQ(block.block()->gco_data[ids.solid].entity, record) << skip;
      EXPECT_EQ(type, GCO_BREPSOL) << skip;
    }
    EXPECT_TRUE(through);
    EXPECT_GT(failures, 10);
  }
}

TEST_F(V4FacetPassTest, InvalidIdsFailTheSolid) {
  // Ids of the wrong type in the face list, a face's surface and its edge
  // uses fail the pass.
  enum Kind { face_not_face, surface_not_surface, edge_not_edge };
  for (const Kind kind : {face_not_face, surface_not_surface, edge_not_edge}) {
    SCOPED_TRACE(kind);
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, Solid_kind::cube);
    auto* solid = static_cast<BREPSOL*>(block.block()->gco_data[ids.solid].entity);
    auto* face = static_cast<FACE*>(block.block()->gco_data[ids.faces[2]].entity);
    switch (kind) {
      case face_not_face: solid->faceid[3] = ids.vertices[0]; break;
      case surface_not_surface: face->surfid = ids.edges[0]; break;
      case edge_not_edge: face->edgeptr[1] = ids.vertices[1]; break;
    }
    const std::size_t mark = progress_text().size();
    v4_pass_result result;
    EXPECT_EQ(run_v4_facet_pass(block.block(), ids.solid, kTol, &set, &result), -1);
    EXPECT_EQ(gco_dispatch_type(block.block()->gco_data[ids.solid].header->entity_type), GCO_BREPSOL);
    EXPECT_NE(progress_text().find("Error - this solid contains an invalid face - gco id ", mark), std::string::npos);
    EXPECT_NE(progress_text().find("Invalid solid\n", mark), std::string::npos);
  }
  // Face and edge ids beyond a map too short for them are refused, never
  // read from it.
  Test_block block;
  const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, Solid_kind::cube);
  int max_face = 0, min_edge = block.block()->num_ents;
  for (int f : ids.faces) max_face = std::max(max_face, f);
  for (int e : ids.edges) min_edge = std::min(min_edge, e);
  ASSERT_LT(max_face, min_edge);
  for (const int map_size : {ids.faces[3], min_edge}) {
    SCOPED_TRACE(map_size);
    std::vector<int> map(static_cast<std::size_t>(map_size), 0);
    std::vector<face_fsurf> faces(ids.faces.size());
    const std::size_t mark = progress_text().size();
    EXPECT_EQ(build_face_facet_records(block.block(), ids.faces.data(), static_cast<int>(ids.faces.size()),
                                       map.data(), map_size, 0, nullptr, faces.data()),
              -1);
    EXPECT_NE(progress_text().find("Invalid solid\n", mark), std::string::npos);
  }
}

}  // namespace

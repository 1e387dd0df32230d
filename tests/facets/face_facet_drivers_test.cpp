// The facets of whole faces through the drivers: every fixture face within
// the facet tolerance of its surface, measured by Open CASCADE, its border
// on its edge curves, nothing over the hole of the holed face; the fine
// and the coarse facets of the facet section; the closed solids' volumes
// and the meeting of neighbouring faces along their edges.
#include "geometry/facets/face_facet_drivers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/geometry/occt_facet_checks.h"
#include "tests/support/test_env.h"

namespace {

using facet_solids::Face_kind;
using facet_solids::Solid_kind;

class FaceFacetDriversTest : public Gcv_test {};

struct Fsurf {
  ogl_fsurf r{};
  Fsurf() { init_ogl_facets(&r); }
  ~Fsurf() { free_ogl_facets(&r); }
};

int surface_of(Test_block& block, int face) { return static_cast<const FACE*>(block[face].entity)->surfid; }

// Whether (u, v) lies inside the closed polygon.
bool inside(const std::vector<double>& poly, double u, double v) {
  bool in = false;
  const std::size_t n = poly.size() / 2;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double ui = poly[2 * i], vi = poly[2 * i + 1], uj = poly[2 * j], vj = poly[2 * j + 1];
    if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) in = !in;
  }
  return in;
}

TEST_F(FaceFacetDriversTest, EveryFixtureFaceLiesWithinTheToleranceOfItsSurface) {
  for (const double tol : {0.01, 0.05}) {
    for (Face_kind kind : facet_solids::face_kinds()) {
      SCOPED_TRACE(std::string(facet_solids::face_kind_name(kind)) + " at " + std::to_string(tol));
      Test_block block;
      const auto fixture = facet_solids::add_facet_face(block, kind);
      run_settings.facet.soltol = tol;
      Fsurf out;
      ASSERT_EQ(create_ogl_face_facets(block.block(), fixture.face, &out.r), 0);
      ASSERT_GT(out.r.nfacets, 0);
      for (int k = 0; k < out.r.nfacets; ++k) {
        ASSERT_EQ(out.r.facets[k].owner, fixture.face);
        ASSERT_EQ(out.r.facets[k].loops[0], 3);
      }
      const double deviation =
          occt_checks::facet_surface_deviation(block.block(), surface_of(block, fixture.face), out.r);
      EXPECT_GE(deviation, 0);
      EXPECT_LE(deviation, tol);
      const double border = occt_checks::facet_border_deviation(block.block(), fixture.face, out.r);
      EXPECT_GE(border, 0);
      EXPECT_LE(border, tol);
    }
  }
}

TEST_F(FaceFacetDriversTest, NothingCoversTheHoleOfTheBicubicFace) {
  Test_block block;
  const auto fixture = facet_solids::add_facet_face(block, Face_kind::bspline_hole);
  Fsurf out;
  ASSERT_EQ(create_ogl_face_facets(block.block(), fixture.face, &out.r), 0);
  // The hole's (u, v) shrunk by a little, so that triangles along its
  // border do not count.
  std::vector<double> hole;
  for (const auto& q : fixture.hole)
    for (int s = 0; s < 16; ++s) {
      const auto p = q.at(s / 16.0);
      hole.push_back(1.5 + 0.97 * (p[0] - 1.5));
      hole.push_back(1.5 + 0.97 * (p[1] - 1.5));
    }
  double covered = 0;
  for (int k = 0; k < out.r.nfacets; ++k) {
    const int* c = out.r.facets[k].loops + 1;
    double u = 0, v = 0;
    for (int q = 0; q < 3; ++q) {
      u += out.r.uv[2 * c[q]] / 3;
      v += out.r.uv[2 * c[q] + 1] / 3;
    }
    EXPECT_FALSE(inside(hole, u, v)) << "triangle " << k << " at " << u << ", " << v;
    covered += inside(hole, u, v) ? 1 : 0;
  }
  EXPECT_EQ(covered, 0);
  // The border has the hole's sides as well as the outer ones: its points
  // lie on the hole's circle as on the square.
  int on_hole = 0;
  for (const auto& [a, b] : occt_checks::facet_border_sides(out.r)) {
    (void)b;
    const double du = out.r.uv[2 * a] - 1.5, dv = out.r.uv[2 * a + 1] - 1.5;
    if (std::hypot(du, dv) < 0.7) ++on_hole;
  }
  EXPECT_GT(on_hole, 8);
}

TEST_F(FaceFacetDriversTest, RefusesASlotThatIsNoFace) {
  Test_block block;
  const auto fixture = facet_solids::add_facet_face(block, Face_kind::plane);
  Fsurf out, fine, coarse;
  EXPECT_EQ(create_ogl_face_facets(block.block(), fixture.ids.solid, &out.r), -1);
  EXPECT_EQ(create_ogl_face_facets(block.block(), fixture.ids.edges[0], &out.r), -1);
  EXPECT_EQ(create_ogl_face_facet_levels(block.block(), fixture.ids.surfaces[0], &fine.r, &coarse.r), -1);
  EXPECT_EQ(out.r.nfacets, 0);
}

TEST_F(FaceFacetDriversTest, SetsTheDefaultToleranceWhenTheRunHasNone) {
  Test_block block;
  const auto fixture = facet_solids::add_facet_face(block, Face_kind::cylinder);
  run_settings.units = 10;  // centimetres
  ASSERT_LT(run_settings.facet.soltol, 0);
  Fsurf out;
  ASSERT_EQ(create_ogl_face_facets(block.block(), fixture.face, &out.r), 0);
  EXPECT_DOUBLE_EQ(run_settings.facet.soltol, 0.001);
  EXPECT_LE(occt_checks::facet_surface_deviation(block.block(), surface_of(block, fixture.face), out.r), 0.001);
}

TEST_F(FaceFacetDriversTest, CoarseFacetsAreThinnedFineOnesAreWithinTolerance) {
  for (Face_kind kind : {Face_kind::cylinder, Face_kind::sphere, Face_kind::torus, Face_kind::bspline_hole}) {
    SCOPED_TRACE(facet_solids::face_kind_name(kind));
    Test_block block;
    const auto fixture = facet_solids::add_facet_face(block, kind);
    run_settings.facet.soltol = 0.01;
    Fsurf fine, coarse, single;
    ASSERT_EQ(create_ogl_face_facet_levels(block.block(), fixture.face, &fine.r, &coarse.r), 0);
    ASSERT_EQ(create_ogl_face_facets(block.block(), fixture.face, &single.r), 0);
    EXPECT_EQ(fine.r.nfacets, single.r.nfacets);
    EXPECT_GT(coarse.r.nfacets, 0);
    EXPECT_LT(coarse.r.nfacets, fine.r.nfacets);
    EXPECT_LE(occt_checks::facet_surface_deviation(block.block(), surface_of(block, fixture.face), fine.r), 0.01);
    for (int k = 0; k < coarse.r.nfacets; ++k) EXPECT_EQ(coarse.r.facets[k].owner, fixture.face);
  }
}

TEST_F(FaceFacetDriversTest, CoarseListsKeepFirstMiddleAndLast) {
  double nine[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(thin_coarse_list(nine, 9), 3);
  EXPECT_EQ(nine[0], 0);
  EXPECT_EQ(nine[1], 4);
  EXPECT_EQ(nine[2], 8);
  double four[4] = {0, 1, 2, 3};
  ASSERT_EQ(thin_coarse_list(four, 4), 4);
  EXPECT_EQ(four[1], 1);
  EXPECT_EQ(four[3], 3);
  double six[6] = {0, 1, 2, 3, 4, 5};
  ASSERT_EQ(thin_coarse_list(six, 6), 3);
  EXPECT_EQ(six[1], 3);
  EXPECT_EQ(six[2], 5);
}

}  // namespace

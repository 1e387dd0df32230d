// The facets of whole faces through the drivers: every fixture face within
// the facet tolerance of its surface, measured by Open CASCADE, its border
// on its edge curves, nothing over the hole of the holed face; the fine
// and the coarse facets of the facet section; the closed solids' volumes
// and the meeting of neighbouring faces along their edges.
#include "geometry/facets/face_facet_drivers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/brep/validation_fixtures.h"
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
      const double promise = occt_checks::facet_tolerance_deviation(block.block(), fixture.face, out.r);
      EXPECT_GE(promise, 0);
      EXPECT_LE(promise, tol);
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

double segment_distance(const double* p, const double* a, const double* b) {
  double ab[3], ap[3];
  for (int d = 0; d < 3; ++d) ab[d] = b[d] - a[d], ap[d] = p[d] - a[d];
  const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double t = len2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double d2 = 0;
  for (int d = 0; d < 3; ++d) d2 += (ap[d] - t * ab[d]) * (ap[d] - t * ab[d]);
  return std::sqrt(d2);
}

// The closed solids facetted face by face: the volume the triangles
// enclose is the solid's within its area times the tolerance, and where
// two faces meet the border of each runs within the tolerance of the
// other's.
TEST_F(FaceFacetDriversTest, TheFacetsOfClosedSolidsEncloseTheirVolumeAndMeetAlongTheirEdges) {
  const double tol = 0.01;
  for (Solid_kind kind : facet_solids::solid_kinds()) {
    SCOPED_TRACE(facet_solids::solid_kind_name(kind));
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, kind);
    run_settings.facet.soltol = tol;
    std::vector<std::unique_ptr<Fsurf>> faces;
    double volume = 0;
    for (int f : ids.faces) {
      faces.push_back(std::make_unique<Fsurf>());
      ASSERT_EQ(create_ogl_face_facets(block.block(), f, &faces.back()->r), 0);
      ASSERT_GT(faces.back()->r.nfacets, 0);
      volume += occt_checks::facet_volume(faces.back()->r);
    }
    const double exact = facet_solids::solid_volume(kind);
    EXPECT_NEAR(volume, exact, facet_solids::solid_area(kind) * tol) << volume << " against " << exact;
    // Along each edge of two faces, the border points of either face on
    // the edge's curve lie within the tolerance of the other's border.
    auto row_of = [&](int face) {
      return static_cast<std::size_t>(std::find(ids.faces.begin(), ids.faces.end(), face) - ids.faces.begin());
    };
    for (std::size_t e = 0; e < ids.edges.size(); ++e) {
      const auto* edge = static_cast<const EDGE*>(block[ids.edges[e]].entity);
      if (edge->nface < 2 || edge->faceid[0] == edge->faceid[1]) continue;
      for (int side = 0; side < 2; ++side) {
        const ogl_fsurf& fa = faces[row_of(edge->faceid[side])]->r;
        const ogl_fsurf& fb = faces[row_of(edge->faceid[1 - side])]->r;
        const auto sides_b = occt_checks::facet_border_sides(fb);
        int on_edge = 0;
        for (const auto& [p, q] : occt_checks::facet_border_sides(fa))
          for (const int k : {p, q}) {
            const double* x = &fa.points[3 * k];
            if (occt_checks::point_curve_distance(block.block(), ids.curves[e], x) > 1e-6) continue;
            ++on_edge;
            double nearest = 1e300;
            for (const auto& [c, d] : sides_b)
              nearest = std::min(nearest, segment_distance(x, &fb.points[3 * c], &fb.points[3 * d]));
            EXPECT_LE(nearest, tol) << "edge " << ids.edges[e] << " at " << x[0] << " " << x[1] << " " << x[2];
          }
        EXPECT_GT(on_edge, 0) << "edge " << ids.edges[e];
      }
    }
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

namespace {

// The curved solids of the validation pass lie on cylinders, spheres and
// tori: each face is converted before it is facetted, and the facets of a
// solid enclose its volume within its area times the tolerance.  (The
// capped cone's loops wrap round its surface without a seam: such a face
// is facetted after the validation pass has cut it.)
TEST_F(FaceFacetDriversTest, FacesOnAnalyticSurfacesAreConvertedAndEncloseTheirSolid) {
  const double pi = 3.14159265358979323846, tol = 0.01;
  struct Row {
    const char* fixture;
    double volume, area;
  };
  const Row rows[] = {
      {"capped cylinder", pi * 4 * 5, 2 * pi * 2 * 5 + 2 * pi * 4},
      {"seamed sphere", 4.0 / 3 * pi * 27, 4 * pi * 9},
      {"torus", 2 * pi * pi * 5 * 1.5 * 1.5, 4 * pi * pi * 5 * 1.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fixture);
    Test_block block;
    const Validation_fixture& fixture = validation_fixture(row.fixture);
    ASSERT_STREQ(fixture.name, row.fixture);
    ASSERT_FALSE(fixture.wrapping);
    const Brep_fixture_ids ids = add_validation_solid(block, fixture);
    run_settings.facet.soltol = tol;
    double volume = 0;
    for (int f : ids.faces) {
      Fsurf facets;
      ASSERT_EQ(create_ogl_face_facets(block.block(), f, &facets.r), 0);
      ASSERT_GT(facets.r.nfacets, 0) << "face " << f;
      volume += occt_checks::facet_volume(facets.r);
    }
    EXPECT_NEAR(std::fabs(volume), row.volume, row.area * tol) << volume;
  }
}

// A face whose cylinder became a surface of revolution keeps its full
// parameter lists for the coarse facets.
TEST_F(FaceFacetDriversTest, AConvertedCylinderKeepsItsListsForTheCoarseFacets) {
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cylinder"));
  run_settings.facet.soltol = 0.01;
  const int side = ids.faces[0];
  ASSERT_EQ(block[static_cast<const FACE*>(block[side].entity)->surfid].header->entity_type, GCO_CYLINDER);
  Fsurf fine, coarse;
  ASSERT_EQ(create_ogl_face_facet_levels(block.block(), side, &fine.r, &coarse.r), 0);
  EXPECT_GT(fine.r.nfacets, 8);
  EXPECT_EQ(coarse.r.nfacets, fine.r.nfacets);
  EXPECT_EQ(block[static_cast<const FACE*>(block[side].entity)->surfid].header->entity_type, GCO_CYLINDER)
      << "the caller's face keeps its surface";
}

}  // namespace

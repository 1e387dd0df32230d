// Facetted solids cut into triangles: the triangle count of every facet
// (P + 2L - 4), facets without width dropped, normals and colours kept,
// the area of the cut equal to the polygon's less its holes; and the
// solid appended to a facet surface of the facet section.
#include "geometry/facets/solid_facets.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "geometry/facets/facet_records.h"
#include "math/vectors.h"
#include "tests/support/test_env.h"

namespace {

class SolidFacetsTest : public Gcv_test {};

using Loop = std::vector<std::vector<double>>;  // (x, y) points

struct Facet_spec {
  std::vector<Loop> loops;  // outer first; holes run the other way
  int colour;
  double nz = 1;            // normal (0, 0, nz); points in the plane z = 0
};

// A facetted solid of the facets, every loop's points its own.
FCETSOL* solid_of(const std::vector<Facet_spec>& specs) {
  int npts = 0;
  for (const auto& f : specs)
    for (const auto& l : f.loops) npts += static_cast<int>(l.size());
  FCETSOL* s = create_fsol(CREATE_FSOL_FULL, npts, static_cast<int>(specs.size()));
  int p = 0;
  for (std::size_t k = 0; k < specs.size(); ++k) {
    Facet& f = s->facets[k];
    f.normal[0] = 0;
    f.normal[1] = 0;
    f.normal[2] = specs[k].nz;
    f.colour = specs[k].colour;
    f.ndom = static_cast<int>(specs[k].loops.size());
    int len = 0;
    for (const auto& l : specs[k].loops) len += static_cast<int>(l.size()) + 1;
    f.loops = static_cast<int*>(gco_malloc(static_cast<std::size_t>(len) * sizeof(int)));
    int at = 0;
    for (const auto& l : specs[k].loops) {
      f.loops[at++] = static_cast<int>(l.size());
      for (const auto& xy : l) {
        s->points[p][0] = xy[0];
        s->points[p][1] = xy[1];
        s->points[p][2] = 0;
        f.loops[at++] = p++;
      }
    }
  }
  return s;
}

double triangle_area(const FCETSOL* s, const Facet& f) {
  double a[3], b[3], n[3];
  vec_sub(s->points[f.loops[2]], s->points[f.loops[1]], a);
  vec_sub(s->points[f.loops[3]], s->points[f.loops[1]], b);
  vector_cross(a, b, n);
  return 0.5 * n[2];  // signed about +z
}

double polygon_area(const Loop& l) {
  double a = 0;
  for (std::size_t k = 0; k < l.size(); ++k) {
    const auto& p = l[k];
    const auto& q = l[(k + 1) % l.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return 0.5 * a;
}

const Loop pentagon = {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}};
const Loop square_hole = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
const Loop quad = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};

TEST_F(SolidFacetsTest, FacetsBecomeTrianglesOfTheirArea) {
  struct Case {
    const char* name;
    std::vector<Facet_spec> facets;
    int triangles;
  };
  const Loop second_hole = {{3, 1}, {3, 2}, {3.5, 2}, {3.5, 1}};
  const Loop collapsed = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
  const std::vector<Case> cases = {
      {"quadrilateral", {{{quad}, 11}}, 2},
      {"five points with a four-point hole", {{{pentagon, square_hole}, 12}}, 9},
      {"two holes", {{{pentagon, square_hole, second_hole}, 13}}, 15},
      {"a facet without width is dropped", {{{quad}, 21}, {{collapsed}, 22}, {{pentagon}, 23}}, 5},
      {"a triangle among polygons", {{{{{0, 0}, {1, 0}, {0, 1}}}, 31}, {{quad}, 32}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FCETSOL* s = solid_of(c.facets);
    ASSERT_EQ(triangulate_facets(s), 0);
    ASSERT_EQ(s->nfac, c.triangles);
    // Per source colour: the triangles' area is the facet's less its holes.
    for (const Facet_spec& spec : c.facets) {
      double expected = 0;
      for (const Loop& l : spec.loops) expected += polygon_area(l);
      double area = 0;
      for (int k = 0; k < s->nfac; ++k) {
        const Facet& t = s->facets[k];
        if (t.colour != spec.colour) continue;
        EXPECT_EQ(t.ndom, 1);
        EXPECT_EQ(t.loops[0], 3);
        EXPECT_EQ(t.normal[2], spec.nz);
        EXPECT_GT(triangle_area(s, t), 0) << "triangle " << k << " turned over";
        area += triangle_area(s, t);
      }
      EXPECT_NEAR(area, expected, 1e-9) << "colour " << spec.colour;
    }
    free_fsol(&s);
  }
}

TEST_F(SolidFacetsTest, TrianglesAloneAreLeftAsTheyAre) {
  FCETSOL* s = solid_of({{{{{0, 0}, {1, 0}, {0, 1}}}, 5}, {{{{1, 0}, {1, 1}, {0, 1}}}, 6}});
  const Facet* before = s->facets;
  const int* loops = s->facets[1].loops;
  ASSERT_EQ(triangulate_facets(s), 0);
  EXPECT_EQ(s->facets, before);
  EXPECT_EQ(s->facets[1].loops, loops);
  EXPECT_EQ(s->nfac, 2);
  free_fsol(&s);
}

TEST_F(SolidFacetsTest, ProjectionNeedsADirectionOfLength) {
  FCETSOL* s = solid_of({{{quad}, 1}, {{{{3, 3}, {3, 3}, {3, 3}}}, 2}});
  std::vector<double> xy;
  int n = 0;
  ASSERT_EQ(project_facet_2d(s, 0, xy, &n), 0);
  ASSERT_EQ(n, 4);
  // From the first point towards the point half-way round, over |d|^2.
  const double d2 = 5;  // (2, 1) from (0, 0)
  EXPECT_DOUBLE_EQ(xy[2], 4 / d2);   // (2, 0): d.p / |d|^2
  EXPECT_DOUBLE_EQ(xy[3], -2 / d2);  // (n x d).p / |d|^2 with n x d = (-1, 2)
  EXPECT_EQ(project_facet_2d(s, 1, xy, &n), -1);
  free_fsol(&s);
}

TEST_F(SolidFacetsTest, SolidAppendsWithItsNormalsAndNoParameters) {
  FCETSOL* s = solid_of({{{quad}, 1, -1}, {{pentagon, square_hole}, 2}});
  ogl_fsurf d;
  init_ogl_facets(&d);
  // Something there already: the solid's indices follow it.
  FCETSOL* first = solid_of({{{{{0, 0}, {1, 0}, {0, 1}}}, 3}});
  ASSERT_EQ(fsol_to_ogl_fsurf(first, &d), 0);
  ASSERT_EQ(fsol_to_ogl_fsurf(s, &d), 0);
  EXPECT_EQ(d.npoints, 3 + 4 + 9);
  ASSERT_EQ(d.nfacets, 1 + 2 + 9);
  for (int k = 0; k < d.nfacets; ++k) {
    const ogl_facet& f = d.facets[k];
    EXPECT_EQ(f.nloops, 1);
    EXPECT_EQ(f.owner, 0);
    EXPECT_EQ(f.vertex_normals, nullptr);
    EXPECT_EQ(f.normal[2], k >= 1 && k < 3 ? -1.0 : 1.0) << k;
    for (int q = 1; q <= 3; ++q) EXPECT_GE(f.loops[q], k == 0 ? 0 : 3);
  }
  for (int p = 0; p < d.npoints; ++p) {
    EXPECT_EQ(d.uv[2 * p], 0.0);
    EXPECT_EQ(d.uv[2 * p + 1], 0.0);
  }
  EXPECT_EQ(d.points[3 * 3 + 0], 0.0);
  EXPECT_EQ(d.points[3 * 4 + 0], 2.0);
  free_ogl_facets(&d);
  free_fsol(&s);
  free_fsol(&first);
}

}  // namespace

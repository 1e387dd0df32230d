// Facet grids of surfaces: every grid line of the swept and ruled
// surfaces (and the sampled iso lines of psurfaces) measured against the
// surface densely between its grid values, and the lists the rules give in
// their edge cases.
#include "geometry/facets/surface_segments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SurfaceSegmentsTest : public Gcv_test {};

constexpr double kPi = std::numbers::pi;
// As for the curves (curve_segments_test.cpp): the counts of a pcurve
// (a generator, a rail, a psurface's iso curves) come from its curvature at
// five samples per knot span, and its grid lines go past the tolerance
// where that curvature peaks between the samples (by up to 65 per cent on
// these fixtures).  Conics, strings and the turns keep the tolerance.
constexpr double kSampledCurvatureExcess = 2.0;

GENERATOR* generator_of(int type, void* record) {
  GENERATOR* g = create_generator(GENERATOR_MODE_COPY, type, &record);
  surface_fixtures::release_surface_record(type, record);
  return g;
}

STRING* line(double x0, double y0, double z0, double x1, double y1, double z1) {
  return create_string(STRING_ITEM_LINE, x0, y0, z0, x1, y1, z1, STRING_ITEM_END);
}

// A surface of revolution about the z axis of the generator.
void* srev_of(int type, void* generator, double start = 0, double end = 2 * kPi) {
  STRING* axis = line(0, 0, 0, 0, 0, 1);
  GENERATOR* g = generator_of(type, generator);
  void* s = create_srevolution(SREVOLUTION_MODE_VALUES, start, end, &axis, &g);
  free_string(&axis);
  free_generator(&g);
  return s;
}

// A ruled surface between two rails.
void* rsurf_of(int jdir, int type1, void* rail1, int type2, void* rail2) {
  GENERATOR* g1 = generator_of(type1, rail1);
  GENERATOR* g2 = generator_of(type2, rail2);
  STRING* none = line(0, 0, 0, 0, 0, 0);
  void* s = create_rsurface(RSURFACE_MODE_VALUES, jdir, 0, 0.0, 1.0, &none, &g1, &g2);
  free_string(&none);
  free_generator(&g1);
  free_generator(&g2);
  return s;
}

// A rail whose bend lies near its end.
PCURVE* rail_bent_at_end() {
  return curve_fixtures::nurbs_pcurve(
      2, {{0, 2, 0, 1}, {3, 2, 0, 1}, {3.6, 2, 0, 1}, {3.7, 2.6, 0, 1}, {3.1, 2.7, 0, 1}},
      {0, 0, 1, 1.6, 1.8, 1.8});
}

// One face row for the surface slot; freed with the test.
struct Grid {
  face_fsurf* faces = static_cast<face_fsurf*>(gco_calloc(1, sizeof(face_fsurf)));
  Grid(GCO_block_struct* block, int surface) {
    faces[0].surfid = surface;
    faces[0].surftype = block->gco_data[surface].header->entity_type;
  }
  ~Grid() { free_ogl_face_data(faces, nullptr, 1, 0); }
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;
  std::vector<double> u() const { return {faces[0].uvals, faces[0].uvals + faces[0].nuvals}; }
  std::vector<double> v() const { return {faces[0].vvals, faces[0].vvals + faces[0].nvvals}; }
};

using Distribute = int (*)(GCO_block_struct*, face_fsurf*, int, double);

Distribute distribution_of_type(int type) {
  switch (type) {
    case GCO_SREVOLUTION: return srev_facet_segments;
    case GCO_TCYLINDER: return tcyl_facet_segments;
    case GCO_RSURFACE: return rsurf_facet_segments;
    default: return psurf_facet_segments;
  }
}

// The largest chord distance of the grid line at `fixed` (direction 1:
// fixed u, the line runs along v through the list `values`).
double line_deviation(GCO_block_struct* block, int surface, int direction, double fixed,
                      const std::vector<double>& values) {
  auto point = [&](double t, double out[3]) {
    const double uv[2] = {direction == 1 ? fixed : t, direction == 1 ? t : fixed};
    ASSERT_EQ(eval_gco_surface(block, surface, 1, uv, out), 0);
  };
  double worst = 0;
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    double a[3], b[3];
    point(values[i], a);
    point(values[i + 1], b);
    worst = std::max(worst, facet_test::segment_deviation(point, values[i], values[i + 1], a, b));
  }
  return worst;
}

struct Surface_case {
  const char* name;
  int type;
  std::function<void*()> make;
  // The ratio to the tolerance its lines along u may reach: 1, or the
  // sampling excess of its generator's distribution where the curvature of
  // that pcurve peaks between the samples.
  double excess = 1.0;
};

const std::vector<Surface_case>& swept_cases() {
  static const std::vector<Surface_case> cases = {
      {"line about the axis", GCO_SREVOLUTION, surface_fixtures::line_srevolution},
      {"arc ending on the axis", GCO_SREVOLUTION, surface_fixtures::arc_on_axis_srevolution},
      {"pcurve loop about the axis", GCO_SREVOLUTION, surface_fixtures::pcurve_srevolution, kSampledCurvatureExcess},
      {"part turn", GCO_SREVOLUTION,
       [] { return srev_of(GCO_CONIC, facet_test::conic('a', 1.5, 0, 0, kPi / 2), 0.3, 2.2); }},
      {"pcurve tabulated cylinder", GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder, kSampledCurvatureExcess},
      {"ruled by strings", GCO_RSURFACE, [] { return surface_fixtures::string_rsurface(0); }},
      {"ruled by pcurves, jdir 1", GCO_RSURFACE, surface_fixtures::jdir1_rsurface, kSampledCurvatureExcess},
      {"ruled by a line and a bent rail", GCO_RSURFACE,
       [] { return rsurf_of(0, GCO_STRING, line(0, 0, 0, 3, 0, 0), GCO_PCURVE, rail_bent_at_end()); },
       kSampledCurvatureExcess},
  };
  return cases;
}

TEST_F(SurfaceSegmentsTest, EveryGridLineOfSweptAndRuledSurfacesKeepsTheTolerance) {
  for (const Surface_case& c : swept_cases())
    for (double tol : {0.05, 0.005}) {
      SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol));
      set_facet_tolerance(tol);
      Test_block block;
      const int s = block.add(c.type, c.make());
      Grid grid(block.block(), s);
      ASSERT_EQ(distribution_of_type(c.type)(block.block(), grid.faces, 0, tol), 0);
      const std::vector<double> u = grid.u(), v = grid.v();
      ASSERT_GE(u.size(), 2u);
      ASSERT_GE(v.size(), 2u);
      for (std::size_t i = 0; i + 1 < u.size(); ++i) EXPECT_LT(u[i], u[i + 1]);
      for (std::size_t i = 0; i + 1 < v.size(); ++i) EXPECT_LT(v[i], v[i + 1]);
      const double allowed = tol * c.excess;
      for (double fixed : u) EXPECT_LE(line_deviation(block.block(), s, 1, fixed, v), tol) << "u " << fixed;
      for (double fixed : v) EXPECT_LE(line_deviation(block.block(), s, 2, fixed, u), allowed) << "v " << fixed;
    }
}

TEST_F(SurfaceSegmentsTest, PsurfaceIsoLinesAtTheSampledFractionsKeepTheTolerance) {
  const std::vector<Surface_case> cases = {
      {"bicubic", GCO_PSURFACE, [] { return surface_fixtures::bicubic_psurface(false); }},
      {"rational bicubic", GCO_PSURFACE, [] { return surface_fixtures::bicubic_psurface(true); }},
      {"rounded tube", GCO_PSURFACE, surface_fixtures::rounded_tube_psurface},
  };
  for (const Surface_case& c : cases)
    for (double tol : {0.05, 0.005}) {
      SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol));
      set_facet_tolerance(tol);
      Test_block block;
      const int s = block.add(c.type, c.make());
      Grid grid(block.block(), s);
      ASSERT_EQ(psurf_facet_segments(block.block(), grid.faces, 0, 1e9), 0);
      const std::vector<double> u = grid.u(), v = grid.v();
      double box[4];
      get_surface_extents(block.block(), s, &box[0], &box[1], &box[2], &box[3]);
      EXPECT_DOUBLE_EQ(u.front(), box[0]);
      EXPECT_DOUBLE_EQ(u.back(), box[2]);
      EXPECT_DOUBLE_EQ(v.front(), box[1]);
      EXPECT_DOUBLE_EQ(v.back(), box[3]);
      for (double f : {0.05, 0.5, 0.95}) {
        EXPECT_LE(line_deviation(block.block(), s, 1, box[0] + f * (box[2] - box[0]), v),
                  tol * kSampledCurvatureExcess)
            << "u fraction " << f;
        EXPECT_LE(line_deviation(block.block(), s, 2, box[1] + f * (box[3] - box[1]), u),
                  tol * kSampledCurvatureExcess)
            << "v fraction " << f;
      }
    }
}

TEST_F(SurfaceSegmentsTest, ListsOfTheRulesEdgeCases) {
  set_facet_tolerance(0.01);
  struct Case {
    const char* name;
    int type;
    std::function<void*()> make;
    std::function<void(const Grid&)> check;
  };
  const std::vector<Case> cases = {
      {"generator within the tolerance of the axis: 14 angles a full turn", GCO_SREVOLUTION,
       [] { return srev_of(GCO_STRING, line(0.001, 0, 0, 0.001, 0, 2)); },
       [](const Grid& g) {
         const std::vector<double> v = g.v();
         ASSERT_EQ(v.size(), 14u);
         EXPECT_DOUBLE_EQ(v.front(), 0.0);
         EXPECT_DOUBLE_EQ(v.back(), 2 * kPi);
       }},
      {"two strings: one segment along the rails", GCO_RSURFACE, [] { return surface_fixtures::string_rsurface(0); },
       [](const Grid& g) {
         EXPECT_EQ(g.u(), (std::vector<double>{0, 1}));
         EXPECT_EQ(g.v(), (std::vector<double>{0, 1}));
       }},
      {"tabulated cylinder: its two bounds", GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder,
       [](const Grid& g) { EXPECT_EQ(g.v(), (std::vector<double>{0, 2})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int s = block.add(c.type, c.make());
    Grid grid(block.block(), s);
    ASSERT_EQ(distribution_of_type(c.type)(block.block(), grid.faces, 0, 0.01), 0);
    c.check(grid);
  }
}

// The second rail dense at its end: with jdir 0 the grid is dense at the
// end of u, with jdir 1 (the rail joined the other way) at its start.
TEST_F(SurfaceSegmentsTest, JdirTurnsTheSecondRailsCounts) {
  set_facet_tolerance(0.002);
  for (int jdir : {0, 1}) {
    SCOPED_TRACE(jdir);
    Test_block block;
    const int s = block.add(GCO_RSURFACE, rsurf_of(jdir, GCO_STRING, line(0, 0, 0, 3, 0, 0), GCO_PCURVE,
                                                 rail_bent_at_end()));
    Grid grid(block.block(), s);
    ASSERT_EQ(rsurf_facet_segments(block.block(), grid.faces, 0, 1e9), 0);
    const std::vector<double> u = grid.u();
    ASSERT_GE(u.size(), 4u);
    const double first = u[1] - u[0], last = u[u.size() - 1] - u[u.size() - 2];
    if (jdir == 0) EXPECT_LT(last, first);
    else EXPECT_LT(first, last);
  }
}

// A psurface flat along v (straight rows between its columns) gets one
// interval in v however many knot spans it has, while the continuity
// switch is on.
TEST_F(SurfaceSegmentsTest, FlatPsurfaceDirectionHasOneInterval) {
  set_facet_tolerance(0.01);
  std::vector<double> poles;
  const int nu = 5, nv = 6;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const double x = i, y = 0.5 * j * j / (nv - 1.0);  // unevenly spaced along the straight line
      poles.insert(poles.end(), {x, y, std::sin(1.3 * i), 1.0});
    }
  const std::vector<double> uknots = {0, 0, 0, 1, 2, 2, 2}, vknots = {0, 0, 0, 1, 2, 3, 3, 3};
  const double origin[3] = {0, 0, 0};
  auto* s = create_psurface(PSURFACE_MODE_NURBS, short(3), short(3), short(nu), short(nv), poles.data(), 0.0,
                            uknots.data(), vknots.data(), origin, short(0), short(0), short(0), short(0),
                            short(0), short(0), short(0));
  ASSERT_NE(s, nullptr);
  for (int cont : {1, 0}) {
    SCOPED_TRACE(cont);
    run_settings.facet.force_cont = cont;
    Test_block block;
    const int id = block.add(GCO_PSURFACE, copy_psurface(&s));
    Grid grid(block.block(), id);
    ASSERT_EQ(psurf_facet_segments(block.block(), grid.faces, 0, 1e9), 0);
    if (cont) {
      EXPECT_EQ(grid.v(), (std::vector<double>{0, 3}));
    }
    EXPECT_GT(grid.u().size(), 2u);
  }
  free_psurface(&s);
}

TEST_F(SurfaceSegmentsTest, QuarteringInsertsThreeValuesPerInterval) {
  face_fsurf* f = static_cast<face_fsurf*>(gco_calloc(1, sizeof(face_fsurf)));
  f->nuvals = 3;
  f->uvals = static_cast<double*>(gco_malloc(3 * sizeof(double)));
  f->uvals[0] = 0, f->uvals[1] = 1, f->uvals[2] = 2;
  f->nvvals = 2;
  f->vvals = static_cast<double*>(gco_malloc(2 * sizeof(double)));
  f->vvals[0] = 0, f->vvals[1] = 1;
  quarter_fsurf_params(f, 0);
  ASSERT_EQ(f->nuvals, 9);
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(f->uvals[i], 0.25 * i);
  ASSERT_EQ(f->nvvals, 2);
  EXPECT_EQ(f->vvals[1], 1.0);
  free_ogl_face_data(f, nullptr, 1, 0);
}

}  // namespace

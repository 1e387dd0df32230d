// The points buffer's allocation with its reduced retry, the pool's
// growth, the facet owner, and the smoothness test and triangle normal.
#include "geometry/facets/facet_records.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/facets/edge_strings.h"
#include "geometry/facets/surface_smoothness.h"
#include "math/vectors.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Drives the facet record helpers directly on small buffers and hand-made surfaces, checking each
// return code together with the state the call leaves behind. A buffer goes through
// init_ogl_facets, alloc_points_array and free_ogl_facets in that order, and injected allocation
// failures are switched off right after the call under test so that they cannot reach later
// allocations. The smoothness tests read their answer from an output argument, separate from the
// return code, which only says whether the question could be answered.
class FacetRecordsTest : public Gcv_test {};

TEST_F(FacetRecordsTest, PointsBufferRetriesWithFourFifths) {
  open_progress();
  struct Case {
    const char* name;
    long failures;
    int result, points, facets;
    bool reduced, terminated;
  };
  // The reduced case expects four fifths of the request: 100 points become 80 and 50 facets become
  // 40. The last case arms enough failures to defeat the reduced try as well, and both capacities
  // then stay 0.
  const std::vector<Case> cases = {
      {"first try", 0, 0, 100, 50, false, false},
      {"first try fails", 1, 0, 80, 40, true, false},
      {"both tries fail", 4, -1, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The progress text keeps growing from case to case, so only what follows this length belongs
    // to the current one.
    const std::size_t before = progress_text().size();
    ogl_fsurf buffer;
    init_ogl_facets(&buffer);
    if (c.failures) gco_alloc_fail_after(0, c.failures);
    EXPECT_EQ(alloc_points_array(&buffer, 100, 50, 25), c.result);
    gco_alloc_faults_off();
    EXPECT_EQ(buffer.point_capacity, c.points);
    EXPECT_EQ(buffer.facet_capacity, c.facets);
    EXPECT_EQ(buffer.npoints, 0);
    EXPECT_EQ(buffer.nfacets, 0);
    EXPECT_EQ(buffer.points != nullptr, c.result == 0);
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(text.find("Continuing with reduced points allocation") != std::string::npos, c.reduced);
    EXPECT_EQ(text.find("Memory unavailable for reduced number - terminating") != std::string::npos, c.terminated);
    if (c.result == 0) {
      // The arrays hold what they say.
      for (int i = 0; i < 3 * buffer.point_capacity; ++i) buffer.points[i] = i;
      buffer.facets[buffer.facet_capacity - 1].owner = 1;
    }
    // This also runs after the failed case, so freeing has to accept a buffer that holds no
    // points.
    free_ogl_facets(&buffer);
    EXPECT_EQ(buffer.points, nullptr);
  }
}

TEST_F(FacetRecordsTest, PoolGrowsByItsStepOrTheRequest) {
  ogl_fsurf pool;
  init_ogl_facets(&pool);
  ASSERT_EQ(alloc_points_array(&pool, 4, 1, 10), 0);
  pool.npoints = 3;
  // Three points in use plus one fill the capacity of 4 exactly, so nothing grows.
  ASSERT_EQ(grow_point_pool(&pool, 1), 0);
  EXPECT_EQ(pool.point_capacity, 4);
  // 3 + 2 passes 4, and the step of 10 given at allocation takes the capacity to 14.
  ASSERT_EQ(grow_point_pool(&pool, 2), 0);
  EXPECT_EQ(pool.point_capacity, 14);
  pool.npoints = 14;
  ASSERT_EQ(grow_point_pool(&pool, 25), 0);
  // A request larger than the step is added on top of it: 14 + 10 + 25 = 49.
  EXPECT_EQ(pool.point_capacity, 14 + 10 + 25);
  for (int i = 0; i < 3 * pool.point_capacity; ++i) pool.points[i] = i;
  gco_alloc_fail_after(0, 1);
  // 14 + 100 does not fit in 49, so this call must allocate; when that fails the old capacity
  // stays in force.
  EXPECT_EQ(grow_point_pool(&pool, 100), -1);
  gco_alloc_faults_off();
  EXPECT_EQ(pool.point_capacity, 49);
  free_ogl_facets(&pool);
}

TEST_F(FacetRecordsTest, OwnerGoesToEveryFacet) {
  ogl_fsurf r;
  init_ogl_facets(&r);
  ASSERT_EQ(alloc_points_array(&r, 3, 5, 1), 0);
  // Allocation leaves the facet count at 0, so it is set by hand to bring all five facets into
  // use.
  r.nfacets = 5;
  EXPECT_EQ(set_ogl_facet_owner(&r, 42), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.facets[i].owner, 42);
  free_ogl_facets(&r);
}

// A cubic psurface creased at an interior u knot of multiplicity 3; with
// multiplicity 2 it is smooth, and so is every form 's' or 'z' surface.
TEST_F(FacetRecordsTest, CreasesComeFromFullMultiplicityKnots) {
  auto cubic = [](const std::vector<double>& uknots) {
    // The end knots appear three times, not four, so there are two fewer poles than knots: 9 knots
    // give 7 poles, 8 give 6, and the six v knots give 4.
    const int nu = static_cast<int>(uknots.size()) - 2, nv = 4;
    std::vector<double> poles;
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) poles.insert(poles.end(), {double(i), double(j), std::sin(i + 0.5 * j), 1.0});
    const std::vector<double> vknots = {0, 0, 0, 1, 1, 1};
    const double origin[3] = {0, 0, 0};
    return create_psurface(PSURFACE_MODE_NURBS, short(3), short(3), short(nu), short(nv), poles.data(), 0.0,
                           uknots.data(), vknots.data(), origin, short(0), short(0), short(0), short(0), short(0),
                           short(0), short(0));
  };
  struct Case {
    const char* name;
    std::function<void*()> make;
    int type;
    int smooth;
  };
  // Continuity at a knot is the degree minus its multiplicity: 3 - 3 = 0 allows a crease, while 3
  // - 2 = 1 keeps the tangent.
  const std::vector<Case> cases = {
      {"u knot of multiplicity 3", [&] { return cubic({0, 0, 0, 1, 1, 1, 2, 2, 2}); }, GCO_PSURFACE, 0},
      {"u knot of multiplicity 2", [&] { return cubic({0, 0, 0, 1, 1, 2, 2, 2}); }, GCO_PSURFACE, 1},
      {"form s", surface_fixtures::bilinear_psurface_s, GCO_PSURFACE, 1},
      {"line about an axis", surface_fixtures::line_srevolution, GCO_SREVOLUTION, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int s = block.add(c.type, c.make());
    int smooth = -1;
    EXPECT_EQ(surface_is_smooth(block.block(), s, &smooth), 0);
    EXPECT_EQ(smooth, c.smooth);
  }
  Test_block block;
  // A point is no surface, so the call itself fails instead of reporting smooth or creased.
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  int smooth = -1;
  EXPECT_EQ(surface_is_smooth(block.block(), point, &smooth), -1);
}

// A ruled surface whose first rail is creased is not smooth, and its second
// rail is not tested (an unsupported one would make the result -1).
TEST_F(FacetRecordsTest, RuledSurfaceStopsAtItsFirstCreasedRail) {
  // The knot 1 appears twice, the full multiplicity for degree 2, and the poles around it turn
  // from direction (1, -1) to (1, 1).
  PCURVE* creased = curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}},
                                                 {0, 0, 1, 1, 2, 2});
  RSURFACE r{};
  GENERATOR rails[2]{};
  GENERATOR* pointers[2] = {&rails[0], &rails[1]};
  rails[0].gen_type = GCO_PCURVE;
  rails[0].gen_entity = creased;
  // This type is the unsupported one: if the second rail were examined, the call would return -1
  // instead of 0.
  rails[1].gen_type = 7;
  rails[1].gen_entity = creased;
  r.curves = pointers;
  int smooth = -1;
  EXPECT_EQ(rsurf_is_smooth(&r, &smooth), 0);
  EXPECT_EQ(smooth, 0);
  // With a smooth first rail the second is tested.
  PCURVE* plain = curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}}, {0, 0, 1, 1});
  rails[0].gen_entity = plain;
  EXPECT_EQ(rsurf_is_smooth(&r, &smooth), -1);
  // Both rails pointed at this one curve, so it is freed once; the surface and its rails live on
  // the stack.
  free_pcurve(&creased);
  free_pcurve(&plain);
}

TEST_F(FacetRecordsTest, TriangleNormal) {
  // Points a, b and c run counterclockwise seen from +z, so the unit normal is (0, 0, 1). Point d
  // lies on the line through a and b, which leaves a triangle without area and no normal.
  const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 3, 0}, d[3] = {4, 0, 0};
  double n[3];
  ASSERT_EQ(triangle_normal(a, b, c, 1e-6, n), 0);
  EXPECT_NEAR(n[2], 1.0, 1e-15);
  EXPECT_EQ(triangle_normal(a, b, d, 1e-6, n), -1);
}

}  // namespace

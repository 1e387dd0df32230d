// The facet set of a solid checked and made the solid's facetted record:
// the closed cube and tetrahedron, a reversed facet, a repeated point, a
// triangle normal turned or made unit, the size limits of the topology
// check and of the record, and the record in the slot through both .gco
// forms and through an allocation that fails; the distance of facets from
// their surface.
#include "geometry/facets/v4_facet_solids.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"

namespace {

class V4FacetSolidsTest : public Info_channel_test {
 protected:
  void TearDown() override {
    gco_alloc_faults_off();
    free_v4_facet_set(&set);
    Info_channel_test::TearDown();
  }
  // What the channels wrote since the last mark.
  std::string since() const { return progress_text().substr(mark_); }
  void mark() { mark_ = progress_text().size(); }
  std::size_t mark_ = 0;
  int point(double x, double y, double z) {
    if (grow_point_array(&set, 1) != 0) return -1;
    set.points[set.npoints][0] = x;
    set.points[set.npoints][1] = y;
    set.points[set.npoints][2] = z;
    return set.npoints++;
  }
  // A facet of one loop with its normal from its first three points.
  void facet(const std::vector<int>& ids) {
    ASSERT_EQ(add_triangle_facet(&set, ids[0], ids[1], ids[2], 1), 0);
    if (ids.size() == 3) return;
    v4_facet& f = set.facets[set.nfacets - 1];
    gco_free_and_null(f.loops);
    f.loops = static_cast<int*>(gco_malloc((ids.size() + 1) * sizeof(int)));
    f.loops[0] = static_cast<int>(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) f.loops[k + 1] = ids[k];
  }
  // The cube of side s: eight points, six outward square facets.
  void cube(double s = 10.0) {
    for (int k = 0; k < 8; ++k) point(k & 1 ? s : 0, k & 2 ? s : 0, k & 4 ? s : 0);
    const std::vector<std::vector<int>> sides{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& side : sides) facet(side);
  }
  void tetrahedron() {
    point(0, 0, 0);
    point(1, 0, 0);
    point(0, 1, 0);
    point(0, 0, 1);
    facet({0, 2, 1});
    facet({0, 1, 3});
    facet({0, 3, 2});
    facet({1, 2, 3});
  }
  v4_facet_set set{0, 0, nullptr, nullptr, 0, 0, 16};
};

TEST_F(V4FacetSolidsTest, ClosedSolidsPassAndBrokenOnesFail) {
  enum Kind { cube_closed, tetra_closed, reversed, repeated, open_face, short_loop };
  struct Case {
    Kind kind;
    int result;
    const char* message;
  };
  const Case cases[] = {
      {cube_closed, 0, nullptr},
      {tetra_closed, 0, nullptr},
      {reversed, -1, "Warning - Error in solid topology \n"},
      {repeated, -1, "Sorting error - facet 4 uses point 1 twice\n"},
      {open_face, -1, "Error - topology edges mismatch 4,5\n"},
      {short_loop, -1, "Facet 4 error - npts 2, 1 3\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    free_v4_facet_set(&set);
    mark();
    if (k.kind == cube_closed) cube();
    else tetrahedron();
    v4_facet& last = set.facets[set.nfacets - 1];
    if (k.kind == reversed) {
      // The loop and the normal turned together: the geometry holds.
      std::swap(last.loops[1], last.loops[3]);
      for (double& x : last.normal) x = -x;
    } else if (k.kind == repeated) {
      facet({0, 1, 2});
      set.facets[set.nfacets - 1].loops[3] = 1;
    } else if (k.kind == open_face) {
      set.facets[set.nfacets - 1].nloops = 0;
    } else if (k.kind == short_loop) {
      facet({0, 1, 2});
      int* l = set.facets[set.nfacets - 1].loops;
      l[0] = 2;
      l[1] = 1;
      l[2] = 3;
    }
    EXPECT_EQ(check_facet_topology(&set), k.result);
    if (k.message) {
      EXPECT_NE(since().find(k.message), std::string::npos) << since();
    } else {
      EXPECT_EQ(since().find("Error"), std::string::npos) << since();
    }
  }
}

TEST_F(V4FacetSolidsTest, TriangleNormalsAreMendedAndTheSolidStillPasses) {
  tetrahedron();
  v4_facet& f = set.facets[3];
  const double want[3] = {f.normal[0], f.normal[1], f.normal[2]};
  for (double& x : f.normal) x = -x;
  set.facets[1].normal[1] *= 3.0;
  EXPECT_EQ(check_facet_topology(&set), 0);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(f.normal[k], want[k]);
  EXPECT_NEAR(set.facets[1].normal[1], -1.0, 1e-12);
  EXPECT_NE(since().find("Warning only - normal corrected\n"), std::string::npos);
  EXPECT_NE(since().find("Magnitude correction performed\n"), std::string::npos);

  // A normal of no length cannot be mended.
  for (double& x : set.facets[2].normal) x = 0.0;
  EXPECT_EQ(check_facet_set(&set), -1);
}

TEST_F(V4FacetSolidsTest, PolygonFacetsAreCheckedLoopByLoop) {
  cube();
  // A corner of the top moved off its plane, the bottom turned clockwise.
  set.points[7][2] += 0.01;
  std::swap(set.facets[0].loops[2], set.facets[0].loops[4]);
  EXPECT_EQ(check_facet_set(&set), -1);
  const std::string text = since();
  EXPECT_NE(text.find("Error on facet 1 = non planar point ("), std::string::npos);
  EXPECT_NE(text.find("Error on facet 0  = clockwise circulation\n"), std::string::npos);
  EXPECT_NE(text.find("points on this facet :-\n"), std::string::npos);
  EXPECT_EQ(check_facet_topology(&set), -1);
}

TEST_F(V4FacetSolidsTest, SizeLimitsOfTheTopologyCheck) {
  // Quadrilaterals over 30,000 points: 10,000 of them are 40,000 directed
  // edges, 17,500 are 70,000.
  struct Case {
    int quads;
    bool too_big;
    int points_after;
  };
  for (const Case& k : {Case{10000, false, 30000}, Case{17500, true, 35001}}) {
    SCOPED_TRACE(k.quads);
    free_v4_facet_set(&set);
    mark();
    for (int i = 0; i < 30000; ++i) point(i % 200, i / 200, 0);
    ASSERT_EQ(grow_facet_arrays(&set, k.quads), 0);
    for (int q = 0; q < k.quads; ++q) {
      const int i = q % 29000;
      const int base = i / 199 * 200 + i % 199;
      const int ids[4] = {base, base + 1, base + 201, base + 200};
      const double up[3] = {0, 0, 1};
      ASSERT_EQ(add_polygon_facet(ids, 4, up, 1, &set), 0);
    }
    EXPECT_EQ(check_facet_topology(&set), -1);
    EXPECT_EQ(set.npoints, k.points_after);
    const bool big = since().find("Solid is too big  -  30000 points") != std::string::npos;
    EXPECT_EQ(big, k.too_big);
    if (k.too_big) {
      EXPECT_NE(since().find(", 35000 edges\n"), std::string::npos);
    }
  }
}

TEST_F(V4FacetSolidsTest, FacetSolidReplacesTheSolidInItsSlot) {
  for (const int points : {kV4MaxSolidPoints, kV4MaxSolidPoints + 1}) {
    SCOPED_TRACE(points);
    free_v4_facet_set(&set);
    mark();
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    cube();
    while (set.npoints < points) point(1, 2, 3);
    const int he = block.block()->gco_data[ids.solid].he_id;
    const int result = create_fsol_from_facets(block.block(), &set, ids.solid);
    HEntity_definition& slot = block.block()->gco_data[ids.solid];
    if (points > kV4MaxSolidPoints) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(gco_dispatch_type(slot.header->entity_type), GCO_BREPSOL);
      EXPECT_NE(since().find("Error in size of facetted solid\n      Solid requires 32768 points,  6 facets\n"),
                std::string::npos);
      continue;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(gco_dispatch_type(slot.header->entity_type), GCO_FCETSOL);
    EXPECT_EQ(slot.he_id, he);
    const auto* fsol = static_cast<const FCETSOL*>(slot.entity);
    ASSERT_EQ(fsol->npts, points);
    ASSERT_EQ(fsol->nfac, 6);
    for (int f = 0; f < 6; ++f) {
      EXPECT_EQ(fsol->facets[f].ndom, 1);
      EXPECT_EQ(fsol->facets[f].colour, NEW_FACET_COLOUR);
      for (int k = 0; k < 5; ++k) EXPECT_EQ(fsol->facets[f].loops[k], set.facets[f].loops[k]);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(fsol->facets[f].normal[k], set.facets[f].normal[k]);
    }
    EXPECT_EQ(fsol->points[7][2], 10.0);
    EXPECT_NE(since().find("Solid creation   32767 points,  6 facets\n"), std::string::npos);
    for (const int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      GCO_block_struct loaded{};
      expect_block_reloads(*block.block(), form, temp_path("fsol.gco"), loaded);
      free_gco_block(&loaded);
    }
  }
}

TEST_F(V4FacetSolidsTest, FailedAllocationLeavesTheSlotUnchanged) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  cube();
  void* brep = block.block()->gco_data[ids.solid].entity;
  // The record, its points, its facets, then the loops: each in turn fails.
  for (long skip = 0; skip < 6; ++skip) {
    SCOPED_TRACE(skip);
    mark();
    const long live = gco_alloc_live();
    gco_alloc_fail_after(skip);
    EXPECT_EQ(create_fsol_from_facets(block.block(), &set, ids.solid), -1);
    gco_alloc_faults_off();
    EXPECT_EQ(block.block()->gco_data[ids.solid].entity, brep);
    EXPECT_EQ(gco_dispatch_type(block.block()->gco_data[ids.solid].header->entity_type), GCO_BREPSOL);
    EXPECT_EQ(gco_alloc_live(), live);
    EXPECT_NE(since().find("Unable to allocate sufficient memory for solid\n"), std::string::npos);
  }
}

TEST_F(V4FacetSolidsTest, FacetDeviationFromTheSurface) {
  // Facets with their corners on the sphere of radius 3 and on the torus
  // of radii 5 and 1.5 (both as surfaces of revolution), measured against
  // the exact distance at the same points: a triangle and a quadrilateral
  // whose middles lie inside the surface, and a triangle with a corner
  // pushed out by 0.05.
  struct Case {
    facet_solids::Solid_kind kind;
    std::function<void(double u, double v, double out, double* p)> at;  // the point off the surface by `out`
    std::function<double(const double* p)> distance;
  };
  const std::vector<Case> cases{
      {facet_solids::Solid_kind::sphere,
       [](double u, double v, double out, double* p) {
         const double r = 3 + out;
         p[0] = r * std::cos(u) * std::cos(v);
         p[1] = r * std::cos(u) * std::sin(v);
         p[2] = r * std::sin(u);
       },
       [](const double* p) { return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 3); }},
      {facet_solids::Solid_kind::torus,
       [](double u, double v, double out, double* p) {
         const double r = 1.5 + out;
         p[0] = (5 + r * std::cos(u)) * std::cos(v);
         p[1] = (5 + r * std::cos(u)) * std::sin(v);
         p[2] = r * std::sin(u);
       },
       [](const double* p) {
         const double ring = std::sqrt(p[0] * p[0] + p[1] * p[1]) - 5;
         return std::fabs(std::sqrt(ring * ring + p[2] * p[2]) - 1.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(facet_solids::solid_kind_name(c.kind));
    free_v4_facet_set(&set);
    Test_block block;
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(block, c.kind);
    const int surface = static_cast<const FACE*>(block.block()->gco_data[ids.faces[0]].entity)->surfid;
    const auto add = [&](double u, double v, double out) {
      double p[3];
      c.at(u, v, out, p);
      return point(p[0], p[1], p[2]);
    };
    facet({add(0.1, 0.2, 0), add(0.1, 0.6, 0), add(0.5, 0.4, 0)});
    facet({add(-0.4, 1.0, 0), add(-0.4, 1.5, 0), add(0.1, 1.5, 0), add(0.1, 1.0, 0)});
    facet({add(0.6, 2.0, 0.05), add(0.6, 2.1, 0), add(0.7, 2.05, 0)});
    ASSERT_FALSE(HasFatalFailure());
    // The exact distance at the corners, side midpoints, centroid and the
    // quarter grid of each triangle of a facet's fan.
    const auto expected = [&](int f) {
      double worst = 0;
      const int* loop = set.facets[f].loops;
      for (int k = 1; k + 1 < loop[0]; ++k)
        for (int i = 0; i <= 12; ++i)
          for (int j = 0; i + j <= 12; ++j) {
            if ((i % 3 != 0 || j % 3 != 0) && (i % 4 != 0 || j % 4 != 0)) continue;
            double p[3];
            for (int d = 0; d < 3; ++d)
              p[d] = (i * set.points[loop[1]][d] + j * set.points[loop[1 + k]][d] +
                      (12 - i - j) * set.points[loop[2 + k]][d]) / 12;
            worst = std::max(worst, c.distance(p));
          }
      return worst;
    };
    for (int f = 0; f < set.nfacets; ++f) {
      SCOPED_TRACE(f);
      const double off = expected(f);
      EXPECT_GT(off, 1e-3);
      EXPECT_NEAR(facet_surface_deviation(block.block(), surface, &set, f, f + 1), off, 1e-6);
    }
    const double all = std::max({expected(0), expected(1), expected(2)});
    EXPECT_NEAR(facet_surface_deviation(block.block(), surface, &set, 0, set.nfacets), all, 1e-6);
    EXPECT_GE(all, 0.05);
    // An empty range, a range past the set and a point that is not in it.
    EXPECT_EQ(facet_surface_deviation(block.block(), surface, &set, 1, 1), 0.0);
    EXPECT_EQ(facet_surface_deviation(block.block(), surface, &set, 0, set.nfacets + 1), -1.0);
    set.facets[0].loops[2] = set.npoints;
    EXPECT_EQ(facet_surface_deviation(block.block(), surface, &set, 0, 1), -1.0);
  }
}

}  // namespace

namespace {

// A model of facetting: the deviation is `gain` times the tolerance an
// attempt runs at; attempts below `fails_below` fail (too many points), and
// the first one fails when `first_fails`.
struct Refinement_case {
  const char* name;
  double gain;
  double fails_below;
  bool first_fails;
  int result;
  int refinements;
  std::vector<double> runs;  // the tolerances the attempts ran at, as multiples of 0.01
  double kept;               // the kept tolerance, as a multiple of 0.01
};

}  // namespace

TEST(FacetRefinementTest, AttemptsRunFinerWhileTheirFacetsMissTheTolerance) {
  constexpr double kTol = 0.01;
  const Refinement_case cases[] = {
      {"within at once", 0.8, 0, false, 0, 0, {1}, 1},
      {"exactly at the tolerance", 1.0, 0, false, 0, 0, {1}, 1},
      {"one finer attempt", 2.0, 0, false, 0, 1, {1, 0.45}, 0.45},
      // 0.9 / 3 gives 0.3: its deviation 0.9 of the tolerance.
      {"three times the tolerance", 3.0, 0, false, 0, 1, {1, 0.3}, 0.3},
      // A facetting that does not improve runs three finer attempts only.
      {"never within", 1e9, 0, false, 0, 3, {1, 0.45, 0.2025, 0.091125}, 0.091125},
      {"a finer attempt that fails keeps the last that held", 2.0, 0.5, false, 0, 0, {1, 0.45, 1}, 1},
      {"the first attempt fails", 2.0, 0, true, -1, 0, {1}, 1},
  };
  for (const Refinement_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> runs;
    const auto attempt = [&](double at, double* worst) {
      runs.push_back(at / kTol);
      if ((c.first_fails && runs.size() == 1) || at < c.fails_below * kTol) return -1;
      // A model that never improves gives the same deviation at any tolerance.
      *worst = c.gain >= 1e9 ? 2 * kTol : c.gain * at;
      return 0;
    };
    Facet_refinement out;
    EXPECT_EQ(refine_facets_within_tolerance(kTol, attempt, &out), c.result);
    EXPECT_EQ(out.refinements, c.refinements);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_NEAR(runs[k], c.runs[k], 1e-9 * c.runs[k]) << k;
    EXPECT_NEAR(out.tolerance / kTol, c.kept, 1e-9 * c.kept);
    if (c.result == 0 && c.refinements == 0 && c.gain <= 1) {
      EXPECT_NEAR(out.worst, c.gain * kTol, 1e-15);
    }
  }
  EXPECT_EQ(refine_facets_within_tolerance(kTol, [](double, double*) { return -3; }, nullptr), -3);
}

// Solids prepared for facetting: faces on cylinders, cones, spheres, tori
// and ruled surfaces moved onto surfaces of revolution and psurfaces with
// their (u, v) curves still on their edges, a failed conversion reported
// while the other faces go on, and the block of a read leg grown first.
#include "geometry/brep/facets/facet_preparation.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_dispatch.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/curves/analytic_face_conversion.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class FacetPreparationTest : public Gcv_test {
 protected:
  void TearDown() override {
    unsetenv("VXC_VALIDATE");
    Gcv_test::TearDown();
  }
};

using Point = std::array<double, 3>;

// Points of the (u, v) curve at five even fractions of its range, on the
// face's surface as the block holds it now.
std::vector<Point> surface_points_of(Test_block& block, int surface, PCURVE* curve) {
  const double t[5] = {0, 0.25, 0.5, 0.75, 1};
  double uvw[15];
  EXPECT_EQ(eval_pcurve(curve, 5, t, 1, uvw), 0);
  std::vector<Point> points;
  for (int k = 0; k < 5; ++k) {
    const double uv[2] = {uvw[3 * k], uvw[3 * k + 1]};
    double p[3] = {0, 0, 0};
    EXPECT_EQ(eval_gco_surface(block.block(), surface, 1, uv, p), 0);
    points.push_back({p[0], p[1], p[2]});
  }
  return points;
}

double distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// For every use of every face of the solid: its curve's points on the
// face's surface (empty for a use without a curve).
std::vector<std::vector<Point>> use_points(Test_block& block, const Brep_fixture_ids& ids) {
  std::vector<std::vector<Point>> all;
  for (int face : ids.faces) {
    FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i)
      all.push_back(f->edgecurve[i] ? surface_points_of(block, f->surfid, f->edgecurve[i]) : std::vector<Point>{});
  }
  return all;
}

// The largest distance of a use's surface points from its edge's curve (a
// vertex loop: from its vertex).
double largest_gap_to_edges(Test_block& block, const Brep_fixture_ids& ids) {
  double worst = 0;
  for (int face : ids.faces) {
    FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
      if (!f->edgecurve[i] || f->edgeptr[i] == 0) continue;
      for (const Point& p : surface_points_of(block, f->surfid, f->edgecurve[i])) {
        if (f->edgeptr[i] < 0) {
          const VERTEX* v = brep_record<VERTEX>(block.block(), -f->edgeptr[i], GCO_VERTEX);
          worst = std::max(worst, distance(p, {v->org[0], v->org[1], v->org[2]}));
          continue;
        }
        const EDGE* e = brep_record<EDGE>(block.block(), f->edgeptr[i], GCO_EDGE);
        double foot[3], param = 0, d = 1e300;
        EXPECT_EQ(project_point_gco_curve(block.block(), e->curvid, p.data(), foot, &param, &d), 0);
        worst = std::max(worst, d);
      }
    }
  }
  return worst;
}

int surface_type(Test_block& block, int surface) { return block[surface].header->entity_type; }

TEST_F(FacetPreparationTest, CurvedFacesEndOnSurfacesOfRevolutionWithTheirCurvesOnTheirEdges) {
  struct Case {
    const char* name;
    Brep_fixture_ids (*build)(Test_block&);
    bool lists_given;  // the faces' lists made before, else by the preparation
  };
  const Case cases[] = {
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }, true},
      {"capped cylinder, lists made", [](Test_block& b) { return add_capped_cylinder_brep(b); }, false},
      {"cone with its apex loop", [](Test_block& b) { return add_capped_cone_brep(b); }, true},
      {"sphere through both poles", [](Test_block& b) { return add_seamed_sphere_brep(b); }, true},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }, true},
      {"torus, lists made", [](Test_block& b) { return add_torus_brep(b); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    Test_block block;
    const Brep_fixture_ids ids = c.build(block);
    std::vector<std::vector<Point>> before;
    if (c.lists_given) {
      for (int face : ids.faces) ASSERT_EQ(make_face_curvelist(block.block(), face), 0) << progress_text();
      before = use_points(block, ids);
    }
    std::vector<int> curved;
    for (size_t k = 0; k < ids.faces.size(); ++k)
      if (surface_type(block, ids.surfaces[k]) != GCO_PLANE) curved.push_back(ids.surfaces[k]);
    ASSERT_EQ(prepare_solid_for_facets(block.block(), ids.solid), 0) << progress_text();
    for (int s : curved) EXPECT_EQ(surface_type(block, s), GCO_SREVOLUTION) << "surface " << s;
    // The faces' (u, v) curves lie on the new surfaces where the old ones
    // put them (the cone's list is made again after its apex snap) and on
    // their edges.
    EXPECT_LT(largest_gap_to_edges(block, ids), 1e-6);
    // After the validation pass the faces are cut and their loops of one
    // edge halved: the (u, v) curves of every face of the solid, new ones
    // included, lie on their edges.
    {
      Brep_fixture_ids now = ids;
      const auto* s = static_cast<const BREPSOL*>(block[ids.solid].entity);
      now.faces.assign(s->faceid, s->faceid + sum_counts(s->nfaces, s->nshells));
      EXPECT_GT(now.faces.size(), 0u);
      EXPECT_LT(largest_gap_to_edges(block, now), 1e-6);
    }
    Brep_check_options o;
    o.closed = true;
    o.wrapping_loops = true;
    const auto faults = check_brep_consistency(block.block(), ids.solid, o);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
  }
}

// A face of one domain on the surface of slot `surface` whose uses (ids
// as given) get the straight (u, v) lines from (line[0], line[1]) to
// (line[2], line[3]).
int add_line_face(Test_block& block, int surface, const std::vector<std::array<double, 4>>& lines,
                  const std::vector<int>& uses) {
  const int n = static_cast<int>(lines.size());
  FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 1, n, 1);
  f->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    f->edgeptr[k] = uses[k];
    create_uv_line_pcurve(lines[k][0], lines[k][1], lines[k][2], lines[k][3], &f->edgecurve[k]);
  }
  return block.add(GCO_FACE, f);
}

// The rectangle [u0, u1] x [v0, v1] counter-clockwise.
std::vector<std::array<double, 4>> rectangle(double u0, double v0, double u1, double v1) {
  return {{u0, v0, u1, v0}, {u1, v0, u1, v1}, {u1, v1, u0, v1}, {u0, v1, u0, v0}};
}

const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};

TEST_F(FacetPreparationTest, StraightFacesAreCutToTheirRangesAndTheirCurvesMapped) {
  struct Case {
    const char* name;
    bool cone;
    double u0, u1, v0, v1;
    double from, to;  // the generator's ends as fractions of the full one
    bool cut_turn;
  };
  // The cone's generator is 5 long, the cylinder's five radii (10).
  const Case cases[] = {
      {"cone, u 2 to 4, half a turn", true, 2, 4, 0, kPi, 0.4, 0.8, true},
      {"cylinder, u 2 to 5, a full turn", false, 2, 5, 0, 2 * kPi, 0.2, 0.5, false},
      {"cylinder, u 1 to 3, 5.9 radians", false, 1, 3, 0.1, 6.0, 0.1, 0.3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int surface = c.cone ? block.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 2.0, 0.3, kOrigin, kX, kZ))
                               : block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kOrigin, kX, kZ));
    const int face = add_line_face(block, surface, rectangle(c.u0, c.v0, c.u1, c.v1), {1, 2, 3, 4});
    FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    const std::vector<Point> corner_before = surface_points_of(block, surface, f->edgecurve[0]);
    // The full generator for comparison.
    SREVOLUTION* full = nullptr;
    if (c.cone) {
      ASSERT_EQ(cone_to_srev(static_cast<CONE*>(block[surface].entity), &full), 0);
    } else {
      ASSERT_EQ(cylinder_to_srev(static_cast<CYLINDER*>(block[surface].entity), &full), 0);
    }
    const GCO_XYZ* whole = static_cast<STRING*>(full->generator->gen_entity)->sections[0].points;
    ASSERT_EQ((c.cone ? cone_face_to_srev : cylinder_face_to_srev)(block.block(), face, surface), 0);
    ASSERT_EQ(surface_type(block, surface), GCO_SREVOLUTION);
    const auto* srev = static_cast<const SREVOLUTION*>(block[surface].entity);
    const GCO_XYZ* cut = static_cast<STRING*>(srev->generator->gen_entity)->sections[0].points;
    const double fractions[2] = {c.from, c.to};
    for (int e = 0; e < 2; ++e) {
      EXPECT_NEAR(cut[e].x, whole[0].x + fractions[e] * (whole[1].x - whole[0].x), 1e-12) << "end " << e;
      EXPECT_NEAR(cut[e].y, whole[0].y + fractions[e] * (whole[1].y - whole[0].y), 1e-12) << "end " << e;
      EXPECT_NEAR(cut[e].z, whole[0].z + fractions[e] * (whole[1].z - whole[0].z), 1e-12) << "end " << e;
    }
    if (c.cut_turn) {
      EXPECT_DOUBLE_EQ(srev->start_angle, c.v0);
      EXPECT_DOUBLE_EQ(srev->end_angle, c.v1);
    } else {
      EXPECT_DOUBLE_EQ(srev->start_angle, full->start_angle);
      EXPECT_DOUBLE_EQ(srev->end_angle, full->end_angle);
    }
    // The curves' u now runs from 0 to 1, v as it was, and the bottom
    // curve still stands for the same points.
    double umin = 1e300, umax = -1e300;
    for (int k = 0; k < 4; ++k)
      for (int e = 0; e < 2; ++e) {
        double uv[2] = {};
        EXPECT_TRUE(uv_curve_pole(f->edgecurve[k], e == 0 ? 0 : -1, uv));
        umin = std::min(umin, uv[0]);
        umax = std::max(umax, uv[0]);
      }
    EXPECT_NEAR(umin, 0, 1e-12);
    EXPECT_NEAR(umax, 1, 1e-12);
    const std::vector<Point> corner_after = surface_points_of(block, surface, f->edgecurve[0]);
    for (size_t k = 0; k < corner_after.size(); ++k)
      EXPECT_LT(distance(corner_after[k], corner_before[k]), 1e-9) << "point " << k;
    void* record = full;
    free_record_by_type(GCO_SREVOLUTION, &record);
  }
}

TEST_F(FacetPreparationTest, RoundFacesAreTrimmedOnlyWhenTheirFirstLoopRunsCounterClockwise) {
  struct Case {
    const char* name;
    bool torus;
    bool counter_clockwise;
    bool trimmed;
  };
  const Case cases[] = {
      {"sphere patch, counter-clockwise", false, true, true},
      {"sphere patch, clockwise", false, false, false},
      {"torus patch, counter-clockwise", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int surface = c.torus ? block.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 5.0, 1.5, kOrigin, kX, kZ))
                                : block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, kOrigin, kX, kZ));
    auto lines = rectangle(-0.5, 1.0, 0.5, 2.0);
    if (!c.counter_clockwise) {
      for (auto& l : lines) l = {l[2], l[3], l[0], l[1]};
      std::swap(lines[1], lines[3]);
    }
    const int face = add_line_face(block, surface, lines, {1, 2, 3, 4});
    FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    const std::vector<Point> before = surface_points_of(block, surface, f->edgecurve[1]);
    ASSERT_EQ((c.torus ? torus_face_to_srev : sphere_face_to_srev)(block.block(), face, surface), 0);
    ASSERT_EQ(surface_type(block, surface), GCO_SREVOLUTION);
    const auto* srev = static_cast<const SREVOLUTION*>(block[surface].entity);
    const auto* arc = static_cast<const CONIC*>(srev->generator->gen_entity);
    if (c.trimmed) {
      EXPECT_DOUBLE_EQ(srev->start_angle, 1.0);
      EXPECT_DOUBLE_EQ(srev->end_angle, 2.0);
      EXPECT_DOUBLE_EQ(arc->start_angle, -0.5);
      EXPECT_DOUBLE_EQ(arc->end_angle, 0.5);
    } else {
      EXPECT_NEAR(srev->end_angle - srev->start_angle, 2 * kPi, 1e-12);
      EXPECT_NEAR(arc->end_angle - arc->start_angle, kPi, 1e-12);
    }
    const std::vector<Point> after = surface_points_of(block, surface, f->edgecurve[1]);
    for (size_t k = 0; k < after.size(); ++k) EXPECT_LT(distance(after[k], before[k]), 1e-9) << "point " << k;
  }
}

TEST_F(FacetPreparationTest, RuledFacesBecomePsurfacesWithTheirCurvesScaledOntoThem) {
  struct Case {
    const char* name;
    void* (*make)();
  };
  const Case cases[] = {
      {"straight rails", [] { return surface_fixtures::string_rsurface(0); }},
      {"cubic rails, jdir 1", [] { return surface_fixtures::jdir1_rsurface(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int surface = block.add(GCO_RSURFACE, c.make());
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 0, 1, 1};
    get_gco_surface_uv_range(block.block(), surface, &udegen, &vdegen, box);
    // The face's rectangle inside the ruled surface's box.
    const double du = box[2] - box[0], dv = box[3] - box[1];
    const int face = add_line_face(
        block, surface, rectangle(box[0] + 0.2 * du, box[1] + 0.1 * dv, box[0] + 0.7 * du, box[1] + 0.9 * dv),
        {1, 2, 3, 4});
    FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
    std::vector<std::vector<Point>> before;
    for (int k = 0; k < 4; ++k) before.push_back(surface_points_of(block, surface, f->edgecurve[k]));
    ASSERT_EQ(rsurface_face_to_psurface(block.block(), face, surface), 0);
    ASSERT_EQ(surface_type(block, surface), GCO_PSURFACE);
    for (int k = 0; k < 4; ++k) {
      const std::vector<Point> after = surface_points_of(block, surface, f->edgecurve[k]);
      for (size_t j = 0; j < after.size(); ++j)
        EXPECT_LT(distance(after[j], before[static_cast<size_t>(k)][j]), 1e-9) << "curve " << k << " point " << j;
    }
  }
}

TEST_F(FacetPreparationTest, ATorusThatCannotBeConvertedIsReportedAndTheOtherFacesGoOn) {
  open_progress();
  Test_block block;
  const Brep_fixture_ids torus = add_torus_brep(block);
  const Brep_fixture_ids cylinder = add_capped_cylinder_brep(block);
  for (int face : torus.faces) ASSERT_EQ(make_face_curvelist(block.block(), face), 0);
  for (int face : cylinder.faces) ASSERT_EQ(make_face_curvelist(block.block(), face), 0);
  // One solid of the torus face first, then the cylinder's.
  std::vector<int> faces = torus.faces;
  faces.insert(faces.end(), cylinder.faces.begin(), cylinder.faces.end());
  const int nfaces = static_cast<int>(faces.size());
  const int solid = block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, &nfaces, faces.data()));
  // A tube radius that gives no arc.
  static_cast<TORUS*>(block[torus.surfaces[0]].entity)->minor_radius = 0;
  EXPECT_EQ(prepare_solid_for_facets(block.block(), solid), -1);
  EXPECT_NE(progress_text().find("Error in conversion of torus to srev\n"), std::string::npos) << progress_text();
  EXPECT_EQ(surface_type(block, torus.surfaces[0]), GCO_TORUS);
  EXPECT_EQ(surface_type(block, cylinder.surfaces[0]), GCO_SREVOLUTION);
  EXPECT_EQ(progress_text().find("cylinder"), std::string::npos) << progress_text();
}

TEST_F(FacetPreparationTest, TheBlockOfAReadLegIsGrownBeforeAnyFace) {
  // The validation pass makes room of its own.
  setenv("VXC_VALIDATE", "OFF", 1);
  struct Case {
    int read_leg;
    bool grown;
  };
  for (const Case& c : {Case{5, true}, Case{10, true}, Case{1, false}, Case{7, false}}) {
    SCOPED_TRACE(c.read_leg);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    for (int face : ids.faces) ASSERT_EQ(make_face_curvelist(block.block(), face), 0);
    block.block()->read_leg = c.read_leg;
    const int count = block.count();
    ASSERT_LT(block.block()->n_alloc, 5 * count);
    ASSERT_EQ(prepare_solid_for_facets(block.block(), ids.solid), 0);
    EXPECT_EQ(block.block()->n_alloc >= 5 * count, c.grown) << block.block()->n_alloc << " slots for " << count;
    // Planes only: nothing converted, no entity added.
    EXPECT_EQ(block.count(), count);
    for (int s : ids.surfaces) EXPECT_EQ(surface_type(block, s), GCO_PLANE);
  }
}

TEST_F(FacetPreparationTest, AListMissingLaterCurvesIsCompletedAndAFaceWithoutOneGetsOne) {
  open_progress();
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  for (int face : ids.faces) ASSERT_EQ(make_face_curvelist(block.block(), face), 0);
  // Face 0 loses its third curve, face 1 all of them.
  FACE* f0 = brep_record<FACE>(block.block(), ids.faces[0], GCO_FACE);
  FACE* f1 = brep_record<FACE>(block.block(), ids.faces[1], GCO_FACE);
  PCURVE* kept = f0->edgecurve[0];
  free_pcurve(&f0->edgecurve[2]);
  for (int k = 0; k < 4; ++k) free_pcurve(&f1->edgecurve[k]);
  ASSERT_EQ(prepare_solid_for_facets(block.block(), ids.solid), 0) << progress_text();
  EXPECT_EQ(f0->edgecurve[0], kept);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(f0->edgecurve[k], nullptr) << k;
    EXPECT_NE(f1->edgecurve[k], nullptr) << k;
  }
  Brep_check_options o;
  o.closed = true;
  const auto faults = check_brep_consistency(block.block(), ids.solid, o);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(FacetPreparationTest, ValidatedCurvedSolidsEndCutOnSurfacesOfRevolutionAndSound) {
  // With the validation pass: the cylinder's and the torus's faces are cut
  // on their surfaces of revolution into faces of one cell, and the solids
  // stay sound.
  for (const char* name : {"capped cylinder", "torus"}) {
    SCOPED_TRACE(name);
    open_progress();
    Test_block block;
    const Validation_fixture& fixture = validation_fixture(name);
    const Brep_fixture_ids ids = add_validation_solid(block, fixture);
    ASSERT_EQ(prepare_solid_for_facets(block.block(), ids.solid), 0) << progress_text();
    const auto* s = static_cast<const BREPSOL*>(block[ids.solid].entity);
    const std::vector<int> faces(s->faceid, s->faceid + sum_counts(s->nfaces, s->nshells));
    EXPECT_GT(faces.size(), ids.faces.size());
    for (int face : faces) {
      const FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
      ASSERT_NE(f, nullptr);
      const int type = surface_type(block, f->surfid);
      EXPECT_TRUE(type == GCO_PLANE || type == GCO_SREVOLUTION) << type;
      const auto crossings = iso_line_crossings(block, face);
      EXPECT_TRUE(crossings.empty()) << crossings.front();
    }
    Brep_check_options o = validation_check_options(fixture);
    o.wrapping_loops = false;
    const auto faults = check_brep_consistency(block.block(), ids.solid, o);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

}  // namespace

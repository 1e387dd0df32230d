// The redefinition of a solid's surfaces before its vertices and edges are
// fixed: psurfaces recognised as tabulated cylinders and surfaces of
// revolution, ruled and analytic surfaces converted, plane origins moved
// to their faces, and the alignment records' allocation failure.
#include "geometry/solidfix/degenerate_surfaces.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/curves.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double PI = 3.14159265358979323846;

class DegenerateSurfacesTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    gco_alloc_faults_off();
    Gcv_test::TearDown();
  }
};

struct One_face {
  int solid;
  int face;
  int surface;
};

// An OPENSOL of one face without edges on the surface record.
One_face one_face_solid(Test_block& block, int type, void* surface) {
  One_face ids{};
  ids.surface = block.add(type, surface);
  ids.face = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, ids.surface, 0, 0, 1));
  const int nfaces[1] = {1};
  const int faceid[1] = {ids.face};
  ids.solid = block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, nfaces, faceid));
  static_cast<FACE*>(block[ids.face].entity)->solid = ids.solid;
  return ids;
}

// The distance of a point from the surface in slot `id`, found by the
// surface's own inversion.
double distance_from_surface(Test_block& block, int id, const double point[3]) {
  double eval[9];
  double uv[2] = {0.0, 0.0};
  if (surface_point_to_uv(point, block.block(), id, 1e-10, 0, 1, eval, uv) != 0) return 1e30;
  return point_distance(point, eval);
}

// A surface of revolution of the line from (r0, 0, 0) to (r1, 0, 1) about
// z over 0 to `sweep`.
SREVOLUTION* line_about_z(double r0, double r1, double sweep) {
  STRING* axis = create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, STRING_ITEM_END);
  void* line = create_string(STRING_ITEM_LINE, r0, 0.0, 0.0, r1, 0.0, 1.0, STRING_ITEM_END);
  GENERATOR* generator = create_generator(GENERATOR_MODE_COPY, int(GCO_STRING), &line);
  free_generator_entity(GCO_STRING, &line);
  SREVOLUTION* srev = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, sweep, &axis, &generator);
  free_string(&axis);
  free_generator(&generator);
  return srev;
}

PSURFACE* psurface_of_revolution(double r0, double r1, double sweep) {
  SREVOLUTION* srev = line_about_z(r0, r1, sweep);
  PSURFACE* psurface = nullptr;
  srev_to_psurface(srev, &psurface);
  free_srevolution(&srev);
  return psurface;
}

// A psurface that is a tabulated cylinder or a surface of revolution, or a
// ruled surface that becomes one through its psurface, is redefined in one
// call; every point of the old surface lies within y of the new one.
TEST_F(DegenerateSurfacesTest, PsurfacesThatAreSweptSurfacesAreRedefinedAsThem) {
  struct Case {
    const char* name;
    int type;
    std::function<void*()> make;
    int expected;
    const char* debug;
  };
  const std::vector<Case> cases = {
      // A cylinder made as a psurface is both: the tabulated cylinder wins.
      {"cylinder psurface", GCO_PSURFACE, [] { return psurface_of_revolution(2.0, 2.0, 1.5); },
       GCO_TCYLINDER, "Psurface %d defined as tcyl\n"},
      {"cone psurface", GCO_PSURFACE, [] { return psurface_of_revolution(1.0, 2.0, 1.5); },
       GCO_SREVOLUTION, "Psurface %d defined as srev\n"},
      {"ruled surface between translated lines", GCO_RSURFACE,
       [] { return surface_fixtures::string_rsurface(0); }, GCO_TCYLINDER, "Psurface %d defined as tcyl\n"},
  };
  const double y = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block reference;
    void* original = c.make();
    ASSERT_NE(original, nullptr);
    const int ref = reference.add(c.type, original);
    double box[4] = {0.0, 0.0, 1.0, 1.0};
    if (c.type == GCO_PSURFACE) get_psurface_extents(static_cast<PSURFACE*>(original), box);
    std::vector<double> uv;
    for (int i = 0; i <= 6; ++i) {
      for (int j = 0; j <= 6; ++j) {
        uv.push_back(box[0] + (box[2] - box[0]) * i / 6.0);
        uv.push_back(box[1] + (box[3] - box[1]) * j / 6.0);
      }
    }
    std::vector<double> points(uv.size() / 2 * 3);
    ASSERT_EQ(eval_gco_surface(reference.block(), ref, static_cast<int>(uv.size() / 2), uv.data(), points.data()), 0);

    Test_block block;
    const One_face ids = one_face_solid(block, c.type, c.make());
    fix_debug_flag = 1;
    progress_switches.debug = 1;
    open_progress();
    EXPECT_EQ(redefine_solid_surfaces(block.block(), ids.solid, y), 0);
    EXPECT_EQ(block[ids.surface].header->entity_type, c.expected);
    EXPECT_EQ(static_cast<FACE*>(block[ids.face].entity)->surfid, ids.surface);
    char line[64];
    std::snprintf(line, sizeof line, c.debug, ids.surface);
    EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
    double worst = 0.0;
    for (size_t p = 0; p < points.size(); p += 3) {
      worst = std::fmax(worst, distance_from_surface(block, ids.surface, &points[p]));
    }
    EXPECT_LT(worst, y);
  }
}

// Cylinders, cones, spheres and tori become surfaces of revolution through
// the same points; the faces of a cylinder, cone or torus get their (u, v)
// curves made for the range cut, a sphere's face is left without them.
TEST_F(DegenerateSurfacesTest, AnalyticSurfacesBecomeSurfacesOfRevolution) {
  struct Case {
    const char* name;
    std::function<Brep_fixture_ids(Test_block&)> add;
    const char* debug;
    bool curves;
  };
  const std::vector<Case> cases = {
      {"cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }, "Cylinder %d redefined as srev\n", true},
      {"cone", [](Test_block& b) { return add_capped_cone_brep(b); }, "Cone %d redefined as srev\n", true},
      {"sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }, "Sphere %d redefined as srev\n", false},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }, "Torus %d redefined as srev\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids = c.add(block);
    fix_debug_flag = 1;
    progress_switches.debug = 1;
    open_progress();
    redefine_solid_surfaces(block.block(), ids.solid, 1e-3);
    const int surface = ids.surfaces[0];
    ASSERT_EQ(block[surface].header->entity_type, GCO_SREVOLUTION);
    char line[64];
    std::snprintf(line, sizeof line, c.debug, surface);
    EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
    for (int vertex : ids.vertices) {
      const auto* v = static_cast<const VERTEX*>(block[vertex].entity);
      EXPECT_LT(distance_from_surface(block, surface, v->org), 1e-9) << vertex;
    }
    const auto* face = static_cast<const FACE*>(block[ids.faces[0]].entity);
    bool has_curves = false;
    for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i) has_curves = has_curves || face->edgecurve[i];
    EXPECT_EQ(has_curves, c.curves);
    if (std::string(c.name) == "cylinder") {
      // The profile cut to the face's heights, 0 to 5.
      const auto* srev = static_cast<const SREVOLUTION*>(block[surface].entity);
      ASSERT_EQ(srev->generator->gen_type, GCO_STRING);
      const auto* profile = static_cast<const STRING*>(srev->generator->gen_entity);
      const GCO_XYZ* p = profile->sections[0].points;
      const double low = std::fmin(p[0].z, p[profile->sections[0].npoints - 1].z);
      const double high = std::fmax(p[0].z, p[profile->sections[0].npoints - 1].z);
      EXPECT_NEAR(low, 0.0, 1e-9);
      EXPECT_NEAR(high, 5.0, 1e-9);
    }
    // The (u, v) curves are those of the new surface: each starts, on the
    // surface, at a vertex of the solid.
    for (int i = 0; i < sum_counts(face->nedges, face->ndom); ++i) {
      const PCURVE* curve = face->edgecurve[i];
      if (curve == nullptr) continue;
      const double uv[2] = {curve->poles[0][0] + curve->origin[0], curve->poles[0][1] + curve->origin[1]};
      double point[3];
      ASSERT_EQ(eval_gco_surface(block.block(), surface, 1, uv, point), 0);
      double nearest = 1e30;
      for (int vertex : ids.vertices) {
        nearest = std::fmin(nearest, point_distance(point, static_cast<const VERTEX*>(block[vertex].entity)->org));
      }
      EXPECT_LT(nearest, 1e-6) << i;
    }
  }
}

// A ruled surface as a psurface within the tolerance, its rails brought to
// one degree and the first reversed when the direction flag is 1.
TEST_F(DegenerateSurfacesTest, ARuledSurfaceBecomesAPsurfaceThroughItsPoints) {
  struct Case {
    const char* name;
    std::function<void*()> make;
  };
  const std::vector<Case> cases = {
      {"cubic and quadratic rails, jdir 1", [] { return surface_fixtures::jdir1_rsurface(); }},
      {"line rails, jdir 1", [] { return surface_fixtures::string_rsurface(1); }},
      {"line rails, jdir 0", [] { return surface_fixtures::string_rsurface(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const int ruled = block.add(GCO_RSURFACE, c.make());
    PSURFACE* psurface = nullptr;
    ASSERT_EQ(rsurf_to_psurface_tol(static_cast<RSURFACE*>(block[ruled].entity), 1e-6, &psurface), 0);
    const int made = block.add(GCO_PSURFACE, psurface);
    EXPECT_EQ(psurface->degree_v, 1);
    std::vector<double> uv;
    for (int i = 0; i <= 5; ++i) {
      for (int j = 0; j <= 5; ++j) uv.insert(uv.end(), {i / 5.0, j / 5.0});
    }
    std::vector<double> points(uv.size() / 2 * 3);
    ASSERT_EQ(eval_gco_surface(block.block(), ruled, static_cast<int>(uv.size() / 2), uv.data(), points.data()), 0);
    for (size_t p = 0; p < points.size(); p += 3) {
      EXPECT_LT(distance_from_surface(block, made, &points[p]), 1e-6) << p / 3;
    }
  }
}

// The origins of the plane faces whose (u, v) box lies off the origin move
// to the box's middle, their curves staying where they were.
TEST_F(DegenerateSurfacesTest, APlaneOriginMovesToTheMiddleOfAFaceOffIt) {
  struct Case {
    double u0, u1, v0, v1;
    bool moved;
  };
  for (const Case& c : {Case{5, 7, 5, 7, true}, Case{5, 7, -1, 1, true}, Case{-1, 1, -1, 1, false},
                        Case{-2, 3, 1.5, 2, true}}) {
    SCOPED_TRACE(c.u0 * 100 + c.v0);
    Test_block block;
    const double org[3] = {1, 2, 3};
    const double u[3] = {0.6, 0.8, 0};
    const double v[3] = {0, 0, 1};
    PLANE* plane = create_plane(PLANE_MODE_VALUES, 0.8, -0.6, 0.0, 0.4, org, u, v);
    const int surface = block.add(GCO_PLANE, plane);
    FACE* face = create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1);
    face->nedges[0] = 1;
    const double square[5][4] = {{c.u0, c.v0, 0, 1}, {c.u1, c.v0, 0, 1}, {c.u1, c.v1, 0, 1},
                                 {c.u0, c.v1, 0, 1}, {c.u0, c.v0, 0, 1}};
    face->edgecurve[0] = create_pcurve(PCURVE_MODE_BSPLINE, short(1), short(5), &square[0][0]);
    ASSERT_NE(face->edgecurve[0], nullptr);
    const int face_id = block.add(GCO_FACE, face);
    auto model_points = [&] {
      std::vector<double> points;
      const PCURVE* curve = face->edgecurve[0];
      for (int i = 0; i < curve->npoints; ++i) {
        const double pu = curve->poles[i][0] + curve->origin[0];
        const double pv = curve->poles[i][1] + curve->origin[1];
        for (int k = 0; k < 3; ++k) points.push_back(plane->org[k] + pu * plane->uvec[k] + pv * plane->vvec[k]);
      }
      return points;
    };
    const std::vector<double> before = model_points();
    EXPECT_EQ(centre_plane_origin(block.block(), face_id), 0);
    const double um = c.moved ? 0.5 * (c.u0 + c.u1) : 0.0;
    const double vm = c.moved ? 0.5 * (c.v0 + c.v1) : 0.0;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(plane->org[k], org[k] + um * u[k] + vm * v[k], 1e-14) << k;
    const std::vector<double> after = model_points();
    for (size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-13) << k;
  }
}

std::vector<double> plane_values(Test_block& block, const Brep_fixture_ids& ids) {
  std::vector<double> values;
  for (int surface : ids.surfaces) {
    const auto* p = static_cast<const PLANE*>(block[surface].entity);
    values.insert(values.end(), {p->a, p->b, p->c, p->d, p->org[0], p->org[1], p->org[2], p->uvec[0],
                                 p->uvec[1], p->uvec[2], p->vvec[0], p->vvec[1], p->vvec[2]});
  }
  return values;
}

// A solid of planes only: nothing is converted, the planes are aligned.
// When the alignment records cannot be had, the failure is reported, the
// result is non-zero and the solid stays as it was.
TEST_F(DegenerateSurfacesTest, AFailedAllocationOfTheAlignmentRecordsIsReported) {
  for (long skip : {0L, 1L}) {
    SCOPED_TRACE(skip);
    Test_block block;
    const Brep_fixture_ids ids = add_perturbed_cube_brep(block);
    // Tilt one plane by 1e-6 rad so that the alignment has work to do.
    auto* tilted = static_cast<PLANE*>(block[ids.surfaces[0]].entity);
    const double before_c = tilted->c;
    tilted->a += 1e-6;
    const std::vector<double> before = plane_values(block, ids);
    open_progress();
    gco_alloc_fail_after(skip);
    EXPECT_NE(redefine_solid_surfaces(block.block(), ids.solid, 1e-3), 0);
    gco_alloc_faults_off();
    EXPECT_NE(progress_text().find("Error in allocation of surface alignment records\n"), std::string::npos)
        << progress_text();
    EXPECT_EQ(plane_values(block, ids), before);

    EXPECT_EQ(redefine_solid_surfaces(block.block(), ids.solid, 1e-3), 0);
    EXPECT_EQ(tilted->a, 0.0);
    EXPECT_EQ(std::fabs(tilted->c), std::fabs(before_c));
  }
}

}  // namespace

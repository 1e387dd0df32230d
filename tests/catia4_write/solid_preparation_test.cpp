// The writer's preparation of solids and surfaces: surfaces as psurfaces,
// B-rep solids as facetted solids with the tolerance raised while they are
// too large, the sewing check and repair, and the passes over the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catia4/write/preparation/solid_preparation.h"
#include "catia4/write/preparation/solid_sewing.h"
#include "catia4/write/preparation/surface_conversions.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/topology/edge_angles.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/v4_facet_solids.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/brep/prep_solids.h"
#include "tests/catia4_write/preparation_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/scoped_env.h"


namespace {

constexpr double kPi = 3.14159265358979323846;

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". Callers that need one particular line must therefore pass enough text to make it
// unique.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A slot without a header gives -1, so the comparisons in the tests fail with a readable value
// instead of following a null pointer.
int type_of(Test_block& b, int id) { return b[id].header ? b[id].header->entity_type : -1; }

// The largest distance of the psurface's points on a 7 x 7 grid over its
// knot ranges from the sphere of `radius` about `centre`, as |distance -
// radius|; for a torus, the distance from the tube's circle.
double psurface_deviation(Test_block& b, int id, const double centre[3], double radius, double major = 0) {
  // The cast trusts the slot: callers must have converted it to a psurface first, which is why the
  // tests assert the conversion before they measure.
  const auto* p = static_cast<const PSURFACE*>(b[id].entity);
  // For a form other than 'n' the parameter range is one unit for each span, from 0 to the number
  // of points less the degree: 4 columns of degree 3 give 0 to 1. Form 'n' replaces this by its
  // own knots.
  double u0 = 0, u1 = p->ncols - p->degree_u, v0 = 0, v1 = p->nrows - p->degree_v;
  if (p->form == 'n') {
    u0 = p->uknots[0];
    // The last knot in use has index ncols + degree_u - 2, counted from 0: with 9 columns of
    // degree 2 that is uknots[9]. The v direction follows the same rule with its rows.
    u1 = p->uknots[p->ncols + p->degree_u - 2];
    v0 = p->vknots[0];
    v1 = p->vknots[p->nrows + p->degree_v - 2];
  }
  double worst = 0;
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      // Dividing by 6 with the index running from 0 to 6 includes both ends of each range, so the
      // borders of the surface are measured as well as its inside.
      const double uv[2] = {u0 + (u1 - u0) * i / 6.0, v0 + (v1 - v0) * j / 6.0};
      double xyz[3];
      EXPECT_EQ(eval_gco_surface(b.block(), id, 1, uv, xyz), 0);
      const double d[3] = {xyz[0] - centre[0], xyz[1] - centre[1], xyz[2] - centre[2]};
      double r = 0;
      // The torus branch takes the axis to be parallel to z. With major radius 10 and tube radius
      // 2, the point (12, 0, 0) from the centre has rho = 2 and r = 2, a deviation of 0. A point
      // at the top of the tube, (10, 0, 2), has rho = 0 and again r = 2.
      if (major > 0) {
        const double rho = std::hypot(d[0], d[1]) - major;
        r = std::hypot(rho, d[2]);
      } else {
        r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      }
      worst = std::max(worst, std::fabs(r - radius));
    }
  return worst;
}

TEST_F(CatiaPreparation, AnalyticSurfacesBecomePsurfacesOnTheSameSurfaceInBothModes) {
  for (const int mode : {SURFACE_CONVERT_STRICT, SURFACE_CONVERT_TOLERANT}) {
    SCOPED_TRACE(mode);
    Test_block b;
    // The tests rely on the order of this list: 0 is the cube, 1 the cylinder with its side
    // surface before its caps, 2 the sphere and 3 the torus.
    const std::vector<Prep_solid> solids = add_prep_solids(b);
    const int sphere = solids[2].ids.surfaces[0], torus = solids[3].ids.surfaces[0];
    const int side = solids[1].ids.surfaces[0];
    ASSERT_EQ(type_of(b, sphere), GCO_SPHERE);
    ASSERT_EQ(type_of(b, torus), GCO_TORUS);
    ASSERT_EQ(type_of(b, side), GCO_CYLINDER);
    for (const int id : {sphere, torus, side}) {
      // The conversion swaps the record inside the slot. The he_id has to survive, since -1 there
      // marks a deleted entity and messages print the value as the entity's id.
      const int he = b[id].he_id;
      ASSERT_EQ(surface_to_psurface_catia(b.block(), id, mode), 0) << progress_text();
      EXPECT_EQ(type_of(b, id), GCO_PSURFACE);
      EXPECT_EQ(b[id].he_id, he);
    }
    // The solids stand side by side along x, so each centre is an offset in x alone.
    const double sc[3] = {kPrepOffsets[2], 0, 0}, tc[3] = {kPrepOffsets[3], 0, 0};
    EXPECT_LT(psurface_deviation(b, sphere, sc, kPrepSphereRadius), 1e-7);
    EXPECT_LT(psurface_deviation(b, torus, tc, kPrepTorusMinor, kPrepTorusMajor), 1e-7);
    // The cylinder's points lie at its radius from its axis.
    const auto* p = static_cast<const PSURFACE*>(b[side].entity);
    // One point in the middle of both knot ranges is measured here. Its z is left out of the
    // distance because the cylinder's axis runs along z, and the x offset is taken off first.
    const double uv[2] = {0.5 * (p->uknots[0] + p->uknots[p->ncols + p->degree_u - 2]),
                          0.5 * (p->vknots[0] + p->vknots[p->nrows + p->degree_v - 2])};
    double xyz[3];
    ASSERT_EQ(eval_gco_surface(b.block(), side, 1, uv, xyz), 0);
    EXPECT_NEAR(std::hypot(xyz[0] - kPrepOffsets[1], xyz[1]), kPrepCylinderRadius, 1e-7);
  }
}

TEST_F(CatiaPreparation, SurfacesAndOtherEntitiesThatNeedNoConversionStayInTheTolerantMode) {
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  const int plane = solids[0].ids.surfaces[0];
  const int point = c4w::add_point(b, {1, 2, 3});
  const int face = solids[0].ids.faces[0];
  struct Case {
    int id;
    int mode;
    int result;
    int type_after;
  } cases[] = {
      {plane, SURFACE_CONVERT_STRICT, 0, GCO_PLANE},   {plane, SURFACE_CONVERT_TOLERANT, 0, GCO_PLANE},
      {point, SURFACE_CONVERT_TOLERANT, 0, GCO_POINT}, {face, SURFACE_CONVERT_TOLERANT, 0, GCO_FACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The address of the record is compared, not only its type: a conversion that replaced a plane
    // by an equal new plane would pass the type check but fail this one.
    void* before = b[c.id].entity;
    EXPECT_EQ(surface_to_psurface_catia(b.block(), c.id, c.mode), c.result);
    EXPECT_EQ(type_of(b, c.id), c.type_after);
    EXPECT_EQ(b[c.id].entity, before);
  }
  // A psurface made once is taken as it is.
  const int sphere = solids[2].ids.surfaces[0];
  ASSERT_EQ(surface_to_psurface_catia(b.block(), sphere, SURFACE_CONVERT_STRICT), 0);
  void* made = b[sphere].entity;
  // A second call on a finished psurface must succeed and keep the same record, so code that
  // reaches one surface by several routes need not remember what it has converted.
  EXPECT_EQ(surface_to_psurface_catia(b.block(), sphere, SURFACE_CONVERT_STRICT), 0);
  EXPECT_EQ(b[sphere].entity, made);
  EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
}

TEST_F(CatiaPreparation, AnUnsupportedEntityInTheStrictModeIsDeletedWithItsTypeAndId) {
  Test_block b;
  // This first point only takes up a slot, so that the id expected in the message below is not
  // that of the block's first entity.
  c4w::add_point(b, {0, 0, 0});
  const int point = c4w::add_point(b, {1, 2, 3});
  // The same kind of entity gives 0 and stays in the tolerant mode. In the strict mode it gives
  // -1, and its he_id of -1 marks the slot as deleted.
  EXPECT_EQ(surface_to_psurface_catia(b.block(), point, SURFACE_CONVERT_STRICT), -1);
  EXPECT_EQ(b[point].he_id, -1);
  const std::string expected = "Error: surface type 1 not supported - gco id " + std::to_string(point);
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
}

TEST_F(CatiaPreparation, AFailedConversionLeavesTheSlotAndNamesTheKind) {
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  const int torus = solids[3].ids.surfaces[0];
  auto* t = static_cast<TORUS*>(b[torus].entity);
  t->minor_radius = -1.0;  // no real angle range of the tube's arc
  EXPECT_EQ(surface_to_psurface_catia(b.block(), torus, SURFACE_CONVERT_STRICT), -1);
  // A supported kind that fails to convert is treated differently from an unsupported one: the
  // call returns -1 but the slot keeps both its type and its record. Deleting it is left to the
  // pass over the whole block, convert_surfaces_catia.
  EXPECT_EQ(type_of(b, torus), GCO_TORUS);
  EXPECT_EQ(b[torus].entity, t);
  const std::string expected = "Error in torus conversion - gco id " + std::to_string(torus);
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
}

TEST_F(CatiaPreparation, WithSurfoptASurfaceOfRevolutionIsApproximatedNotConvertedExactly) {
  // The sphere's exact psurface is rational; the approximation at the
  // surfopt tolerance is polynomial and still on the sphere within it.
  for (const bool surfopt : {false, true}) {
    SCOPED_TRACE(surfopt);
    run_settings.catia4_writer.surfopt = surfopt ? 1 : 0;
    // The tolerance is set together with the switch, and -1 stands for none given. The deviation
    // allowed at the end of the loop body follows it: 1e-3 with surfopt, 1e-7 without.
    run_settings.catia4_writer.surfopt_tol = surfopt ? 1e-3 : -1;
    Test_block b;
    const std::vector<Prep_solid> solids = add_prep_solids(b);
    const int sphere = solids[2].ids.surfaces[0];
    SREVOLUTION* srev = nullptr;
    ASSERT_EQ(sphere_to_srev(static_cast<const SPHERE*>(b[sphere].entity), &srev), 0);
    // The sphere's record is freed before its pointer is overwritten, and the header's type is
    // changed along with the record. If the two disagreed, later code would cast or free a surface
    // of revolution as a sphere.
    free_record_by_type(GCO_SPHERE, &b[sphere].entity);
    b[sphere].entity = srev;
    b[sphere].header->entity_type = GCO_SREVOLUTION;
    ASSERT_EQ(surface_to_psurface_catia(b.block(), sphere, SURFACE_CONVERT_STRICT), 0) << progress_text();
    const auto* p = static_cast<const PSURFACE*>(b[sphere].entity);
    // The rational flag tells which route was taken. Both results lie close to the sphere, so the
    // deviation alone could not show that the approximation replaced the exact conversion.
    EXPECT_EQ(p->rational != 0, !surfopt);
    const double c[3] = {kPrepOffsets[2], 0, 0};
    EXPECT_LT(psurface_deviation(b, sphere, c, kPrepSphereRadius), surfopt ? 1e-3 : 1e-7);
  }
}

// The faces of the fixture's solids as the face preparation leaves them
// for the facetting: analytic surfaces as surfaces of revolution, every
// face with its (u, v) curves.
void prepare_faces_for_facetting(Test_block& b, const Brep_fixture_ids& ids) {
  // Surfaces are replaced in their own slots, so the faces that refer to them by id need no
  // change. A failed ASSERT in here ends only this helper, not the calling test, although the test
  // is still reported as failed.
  for (const int s : ids.surfaces) {
    SREVOLUTION* srev = nullptr;
    void* rec = b[s].entity;
    switch (type_of(b, s)) {
      case GCO_CYLINDER:
        ASSERT_EQ(cylinder_to_srev(static_cast<const CYLINDER*>(rec), &srev), 0);
        break;
      case GCO_SPHERE:
        ASSERT_EQ(sphere_to_srev(static_cast<const SPHERE*>(rec), &srev), 0);
        break;
      case GCO_TORUS:
        ASSERT_EQ(torus_to_srev(static_cast<const TORUS*>(rec), &srev), 0);
        break;
      default:
        // Planes and other kinds skip the replacement below, where srev would still be null and
        // would wipe out their record.
        continue;
    }
    // The old type is read from the header here, so this must run before the header is changed two
    // lines further down. In the other order the analytic record would be freed as a surface of
    // revolution.
    free_record_by_type(type_of(b, s), &b[s].entity);
    b[s].entity = srev;
    b[s].header->entity_type = GCO_SREVOLUTION;
  }
  // The curves come last because they are (u, v) curves, in the parameters of the face's surface.
  // Made before the surfaces were replaced, they would belong to the parameters of the analytic
  // records.
  for (const int f : ids.faces) ASSERT_EQ(make_face_curvelist_checked(b.block(), f, 1e-6, 0), 0) << "face " << f;
}

// A negative ndom marks the first facet of a face, so the count equals the number of faces the
// facets came from: 6 for a cube, however many facets each side has. Code that reads ndom as a
// number of contours has to allow for the sign.
int negated_contour_counts(const FCETSOL& f) {
  int n = 0;
  for (int k = 0; k < f.nfac; ++k) n += f.facets[k].ndom < 0;
  return n;
}

// The largest distance from a facetted solid's facets to the closed-form
// surface `distance` gives (every loop fanned into triangles from its first
// point, measured at the corners, the side midpoints and the centroid).
template <typename Distance>
double fcetsol_surface_deviation(const FCETSOL& f, Distance distance) {
  double worst = 0;
  // The weights are barycentric and add up to 1: (0.5, 0.5, 0) is the middle of side ab. The
  // samples between the corners matter most, as the corners of a facet can lie on a curved surface
  // while its middle cuts through it.
  auto at = [&](const double* a, const double* b, const double* c, double wa, double wb, double wc) {
    const double p[3] = {wa * a[0] + wb * b[0] + wc * c[0], wa * a[1] + wb * b[1] + wc * c[1],
                         wa * a[2] + wb * b[2] + wc * c[2]};
    worst = std::max(worst, std::fabs(distance(p)));
  };
  for (int k = 0; k < f.nfac; ++k) {
    const std::vector<int> loop = fcetsol_loop(f.facets[k]);
    // The fan has size - 2 triangles: a loop of 4 points gives (0, 1, 2) and (0, 2, 3). Testing i
    // + 1 against the size, rather than i against size - 1, keeps an empty loop from wrapping the
    // unsigned size, and such a loop adds nothing.
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
      const double* a = f.points[loop[0]];
      const double* b = f.points[loop[i]];
      const double* c = f.points[loop[i + 1]];
      at(a, b, c, 1, 0, 0);
      at(a, b, c, 0, 1, 0);
      at(a, b, c, 0, 0, 1);
      at(a, b, c, 0.5, 0.5, 0);
      at(a, b, c, 0, 0.5, 0.5);
      at(a, b, c, 0.5, 0, 0.5);
      at(a, b, c, 1.0 / 3, 1.0 / 3, 1.0 / 3);
    }
  }
  return worst;
}

TEST_F(CatiaPreparation, TheWritersFacetsOfCurvedSolidsLieWithinTheTolerance) {
  // The sphere's cells, cut at the tolerance on a surface curved both
  // ways, strayed up to 2.76 times the tolerance from it: the facetting
  // makes them finer until they keep it, the torus's too.
  constexpr double kTol = 0.01;
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  for (const Prep_solid& s : solids) prepare_faces_for_facetting(b, s.ids);
  // Both functions return a signed distance, negative inside the surface. The absolute value is
  // taken in fcetsol_surface_deviation, so facets that cut inside and facets that bulge outside
  // count alike.
  const auto sphere = [](const double* p) {
    return std::hypot(p[0] - kPrepOffsets[2], p[1], p[2]) - kPrepSphereRadius;
  };
  const auto torus = [](const double* p) {
    return std::hypot(std::hypot(p[0] - kPrepOffsets[3], p[1]) - kPrepTorusMajor, p[2]) - kPrepTorusMinor;
  };
  // Only the sphere and the torus are measured, the two solids of the fixture whose surfaces curve
  // in both directions.
  for (const int which : {2, 3}) {
    const Prep_solid& s = solids[static_cast<std::size_t>(which)];
    SCOPED_TRACE(s.name);
    ASSERT_EQ(brep_to_facetted_solid(b.block(), s.ids.solid, kTol, FACET_NO_MAXIMUM), 0) << progress_text();
    ASSERT_EQ(type_of(b, s.ids.solid), GCO_FCETSOL);
    const auto* f = static_cast<const FCETSOL*>(b[s.ids.solid].entity);
    // The choice is made between two calls and not between two functions, because each lambda has
    // a type of its own and the template is instantiated once for each.
    const double worst = which == 2 ? fcetsol_surface_deviation(*f, sphere) : fcetsol_surface_deviation(*f, torus);
    EXPECT_LE(worst, kTol);
    // The lower bound keeps the refinement honest: at a tolerance of 0.01 the worst distance must
    // lie above 0.005 and not above 0.01. A facetting that simply split everything far too finely
    // would fail here.
    EXPECT_GT(worst, 0.5 * kTol);  // finer than needed is not asked for
    // Facets that stay within the tolerance of the surface can change the volume by about a layer
    // of that thickness over the whole area, hence area times tolerance as the allowance.
    EXPECT_NEAR(fcetsol_volume(*f), s.volume, s.area * kTol);
    EXPECT_EQ(negated_contour_counts(*f), static_cast<int>(s.ids.faces.size()));
    EXPECT_LE(f->npts, kV4MaxSolidPoints);
  }
  // Finer facets are no error.
  EXPECT_EQ(progress_text().find("Error"), std::string::npos) << progress_text();
}

TEST_F(CatiaPreparation, EachSolidFacettedEnclosesItsVolumeWithinItsAreaTimesTheTolerance) {
  constexpr double kTol = 0.01;
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  // All solids are prepared before the first is facetted, so the block holds a mixture of finished
  // and waiting solids while the second loop runs.
  for (const Prep_solid& s : solids) prepare_faces_for_facetting(b, s.ids);
  for (const Prep_solid& s : solids) {
    SCOPED_TRACE(s.name);
    const int he = b[s.ids.solid].he_id;
    ASSERT_EQ(brep_to_facetted_solid(b.block(), s.ids.solid, kTol, FACET_NO_MAXIMUM), 0) << progress_text();
    ASSERT_EQ(type_of(b, s.ids.solid), GCO_FCETSOL);
    EXPECT_EQ(b[s.ids.solid].he_id, he);
    const auto* f = static_cast<const FCETSOL*>(b[s.ids.solid].entity);
    EXPECT_NEAR(fcetsol_volume(*f), s.volume, s.area * kTol);
    EXPECT_GT(fcetsol_volume(*f), 0.9 * s.volume);
    // The first facet of every face carries the mark.
    EXPECT_EQ(negated_contour_counts(*f), static_cast<int>(s.ids.faces.size()));
    EXPECT_LE(f->npts, 32767);
    // The message names the solid by both ids. The first is its he_id, printed after whatever
    // label facet_id_label gives, and the second is its slot in the block.
    const std::string opening = "Solid conversion - brep solid " + std::string(facet_id_label()) + " " +
                                std::to_string(he) + " gco id " + std::to_string(s.ids.solid);
    EXPECT_NE(progress_text().find(opening), std::string::npos) << progress_text();
  }
  // No solid needed a second attempt: with FACET_NO_MAXIMUM the tolerance is not raised, so each
  // result above belongs to the tolerance that was asked for.
  EXPECT_EQ(count_of(progress_text(), "sol_tol increased"), 0);
}

// The tolerances the attempts ran at, with the probe's counts.
struct Attempt_record {
  std::vector<double> tolerances;
};

// One case of the retry loop. The probe forces sizes on a small cube, so the loop can be driven
// without building a solid that is really too large.
struct Retry_case {
  const char* name;
  double maxtol;
  // Counts the probe puts in place of the estimate (0: none) and of the
  // topology decision (0: none), on every attempt or only on the first.
  int estimate_points;
  // A positive count replaces the real sizes and fails the topology decision. A negative one fails
  // the decision but leaves the real, small sizes, so the failure cannot be put down to size and
  // no coarser attempt follows.
  int topology_points, topology_facets;
  // With this set only the first attempt is disturbed and the second runs on the real counts,
  // which lets the case end in success.
  bool first_only;
  // The tolerance of every attempt in order, the first included. There is thus one more entry than
  // there are increases: four attempts in the first case and three increases.
  std::vector<double> tolerances;
  int result;
  std::vector<std::string> messages;  // each once
  int increases;
};

TEST_F(CatiaPreparation, TooLargeSolidsAreTriedAgainAtCoarserTolerancesUpToTheMaximum) {
  // The factor is the square of the excess over 32768: 40000 / 32768 is about 1.2207 and its
  // square about 1.4901, which takes 0.01 to about 0.0149. When the facets are the larger count a
  // further 1.1 applies, giving about 0.0164. Too large an estimate instead multiplies by 5 and
  // stops at the maximum: 0.25 becomes 1.0, not 1.25.
  const double big = (40000.0 / 32768) * (40000.0 / 32768);
  const Retry_case cases[] = {
      {"250000 points every time, maximum 1", 1.0, 250000, 0, 0, false, {0.01, 0.05, 0.25, 1.0}, -1,
       {"  sol_tol increased to 0.050000", "  sol_tol increased to 0.250000", "  sol_tol increased to 1.000000",
        "Error in facetted model size - model too big"},
       3},
      {"250000 points, no maximum", FACET_NO_MAXIMUM, 250000, 0, 0, false, {0.01}, -1,
       {"Error in facetted model size - model too big"}, 0},
      {"topology of 40000 points and 30000 facets", 1.0, 0, 40000, 30000, true, {0.01, 0.01 * big}, 0,
       {"  sol_tol increased to"}, 1},
      {"topology of 30000 points and 40000 facets", 1.0, 0, 30000, 40000, true, {0.01, 0.01 * 1.1 * big}, 0,
       {"  sol_tol increased to"}, 1},
      {"topology too big without a maximum", FACET_NO_MAXIMUM, 0, 40000, 30000, true, {0.01}, -1,
       {"Error in solid facetting"}, 0},
      {"topology failing at a small size", 1.0, 0, -1, -1, false, {0.01}, -1,
       {"Error - Solid topology check failed", "Solid size  "}, 0},
      {"facetting tolerance already at the maximum", 0.01, 250000, 0, 0, false, {0.01}, -1,
       {"Error in facetted model size - model too big"}, 0},
  };
  for (const Retry_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The progress text is started afresh for each case, since several cases expect the same
    // message exactly once.
    open_progress();
    Test_block b;
    const Brep_fixture_ids ids = add_cube_brep(b);
    std::vector<double> seen;
    Facetting_probe probe;
    probe.estimate = [&](double tol, int* points, int*) {
      // The tolerance is recorded before the count is changed, so the length of the list is the
      // number of the current attempt and equals 1 during the first.
      seen.push_back(tol);
      if (c.estimate_points && (!c.first_only || seen.size() == 1)) *points = c.estimate_points;
    };
    probe.topology = [&](double, int* points, int* facets, int* topology) {
      // This relies on the estimate running before the topology decision within an attempt: seen
      // already holds the current tolerance, so a length above 1 means the second attempt or a
      // later one.
      if (c.topology_points == 0 || (c.first_only && seen.size() > 1)) return;
      if (c.topology_points > 0) {
        *points = c.topology_points;
        *facets = c.topology_facets;
      }
      *topology = -1;
    };
    EXPECT_EQ(brep_to_facetted_solid(b.block(), ids.solid, 0.01, c.maxtol, &probe), c.result);
    // On success the slot holds a facetted solid, and after any failure it is still the B-rep,
    // also when several coarser attempts were made in between.
    EXPECT_EQ(type_of(b, ids.solid), c.result == 0 ? GCO_FCETSOL : GCO_BREPSOL);
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(seen.size(), c.tolerances.size());
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_NEAR(seen[k], c.tolerances[k], 1e-12) << k;
    const std::string text = progress_text();
    for (const std::string& m : c.messages) EXPECT_EQ(count_of(text, m), 1) << m << "\n" << text;
    EXPECT_EQ(count_of(text, "sol_tol increased"), c.increases) << text;
  }
}

TEST_F(CatiaPreparation, ASolidThatCannotBeFacettedKeepsItsRecord) {
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  // A face of the solid deleted: the face records refuse the solid.
  b[ids.faces[2]].he_id = -1;
  void* before = b[ids.solid].entity;
  // The refusal has to come before the slot is touched: type and record are compared with their
  // state before the call, so a half-made facetted solid in the slot would show.
  EXPECT_EQ(brep_to_facetted_solid(b.block(), ids.solid, 0.01, 1.0), -1);
  EXPECT_EQ(type_of(b, ids.solid), GCO_BREPSOL);
  EXPECT_EQ(b[ids.solid].entity, before);
  EXPECT_NE(progress_text().find("invalid face"), std::string::npos) << progress_text();
}

// The cube with its top face (+z, the second) lifted by `lift` off its
// edges: its plane moved, its edges and vertices where they were.
Brep_fixture_ids add_lifted_top_cube(Test_block& b, double size, double lift) {
  const Brep_fixture_ids ids = add_cube_brep(b, size);
  auto* top = static_cast<PLANE*>(b[ids.surfaces[1]].entity);
  // A plane is stored twice over, as a point with directions and as the equation a x + b y + c z +
  // d = 0, and both must move together. For the plane z = 10 with c = 1 and d = -10, a lift of
  // 0.05 gives d = -10.05. Using c in the product keeps this right for a normal pointing down as
  // well.
  top->org[2] += lift;
  top->d -= top->c * lift;
  return ids;
}

int plane_at(Test_block& b, double z) {
  // Origin and axes describe the same plane as the coefficients (0, 0, 1, -z) below, and u cross v
  // is +z, so the two forms agree on the normal too.
  const double org[3] = {0, 0, z}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  return b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -z, org, u, v));
}

TEST_F(CatiaPreparation, AnEdgeBetweenParallelSurfacesIsAGapWhenItsWidthExceedsTheTolerance) {
  const struct {
    double gap, tol;
    int expected;
  } cases[] = {
      {0.0005, 0.001, SEW_CHECK_CLEAN}, {0.0009, 0.001, SEW_CHECK_CLEAN}, {0.0011, 0.001, SEW_CHECK_GAP},
      {0.02, 0.001, SEW_CHECK_GAP},     {0.05, 0.001, SEW_CHECK_GAP},     {0.05, 0.1, SEW_CHECK_CLEAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " at " << c.tol);
    Test_block b;
    c4w::add_point(b, {0, 0, 0});
    const int low = plane_at(b, 0), high = plane_at(b, c.gap);
    // The line lies halfway, so it is only gap / 2 from each plane. For a gap of 0.0011 that is
    // 0.00055, well below the tolerance of 0.001, yet a gap is expected: the whole width between
    // the surfaces counts, not the distance to the nearer one.
    const int line = c4w::add_line(b, {0, 0, c.gap / 2}, {10, 0, c.gap / 2});
    // An end of -1 means that the range is open there and runs to the end of the curve. The
    // distance is the same all along the line, so both ranges must give the same answer.
    for (const double r1 : {-1.0, 0.7}) {
      const double range[2] = {0.2, r1};
      EXPECT_EQ(check_edge_on_faces(b.block(), line, low, high, range, c.tol), c.expected);
    }
  }
}

TEST_F(CatiaPreparation, EdgeSamplesRunBetweenTheBreakpointsAndKeepToTheEdgesRange) {
  std::vector<double> p;
  const double two_spans[3] = {0, 1, 2};
  // Three breakpoints make two spans, and two samples a span give 2 * 2 + 3 = 7 parameters. The
  // range 0 to -1 asks for the whole curve.
  edge_check_parameters(two_spans, 3, 2, 0, -1, p);
  // The ends are drawn in by 0.0001. The first span therefore has steps of 0.49995 and its samples
  // start a third of a step in, at 0.16675 and 0.6667. In the last span the final inner sample is
  // moved to 1.5 + 0.333 = 1.833, ahead of 1.9999.
  const double h1 = (1 - 0.0001) / 2, s1 = 0.0001 + (1 - 0.0001) / 6;
  const std::vector<double> expected = {0.0001, s1, s1 + h1, 1, 1.5, 1.5 + 0.666 * 0.5, 1.9999};
  ASSERT_EQ(p.size(), expected.size());
  for (std::size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(p[k], expected[k], 1e-12) << k;
  // n m + 3 parameters over m spans of n samples.
  const double one_span[2] = {0, 1};
  edge_check_parameters(one_span, 2, 10, 0, -1, p);
  EXPECT_EQ(p.size(), 13u);
  EXPECT_NEAR(p.back(), 0.9999, 1e-12);
  const struct {
    // The three ranges cover an inner piece, which is kept exactly, an open start, which becomes
    // 0.0001, and an end beyond the curve, which is cut back to 0.9999.
    double r0, r1, first, last;
  } ranges[] = {{0.2, 0.6, 0.2, 0.6}, {-1, 0.5, 0.0001, 0.5}, {0.3, 2, 0.3, 0.9999}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.r0);
    edge_check_parameters(one_span, 2, 10, r.r0, r.r1, p);
    // front and back on an empty vector are undefined, so the test stops here if the range left no
    // samples.
    ASSERT_FALSE(p.empty());
    EXPECT_DOUBLE_EQ(p.front(), r.first);
    EXPECT_DOUBLE_EQ(p.back(), r.last);
    for (const double t : p) {
      EXPECT_GE(t, std::min(r.first, r.last));
      EXPECT_LE(t, std::max(r.first, 1.0));
    }
  }
}

TEST_F(CatiaPreparation, NeighbourEdgesNearlyTangentOrOppositeShowNoGapAtAVertex) {
  // Angles are in radians. Both must lie from 0.1 to 3.04, limits included, for a gap to show: 0.1
  // counts and 0.0999 does not, 3.04 counts and 3.0401 does not. One angle outside is enough to
  // deny it. The upper limit is 3.04 itself, slightly less than pi - 0.1, which is about 3.0416.
  const struct {
    double a1, a2;
    bool gap;
  } cases[] = {{0.0999, 1.5, false}, {0.1, 1.5, true},   {1.5, 3.04, true},
               {1.5, 3.0401, false}, {3.05, 0.05, false}, {kPi / 2, kPi / 2, true}};
  for (const auto& c : cases) EXPECT_EQ(vertex_angles_show_gap(c.a1, c.a2), c.gap) << c.a1 << " " << c.a2;
}

TEST_F(CatiaPreparation, TheAngleOfTwoEdgesIsMeasuredWhereTheyLeaveTheVertex) {
  // A prism over the triangle (0, 0), (10, 0), (0, 10): at (10, 0, 0) the
  // edge from the origin ends and the hypotenuse starts, 45 degrees apart.
  Test_block b;
  // The lists are the points, the edges as pairs of point indices, and the faces as loops of edge
  // indices. Edge 7 is thus the upright from point 1 to point 4, and face 3 the slanted side over
  // the hypotenuse.
  const Brep_fixture_ids ids = add_polyhedron_brep(
      b, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 5}, {10, 0, 5}, {0, 10, 5}},
      {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}},
      {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}});
  // Edge 0 runs towards vertex 1, so its direction has to be reversed there before the two are
  // compared. Taken along the edge as stored, the first case would give 135 degrees instead of 45.
  const struct {
    int vertex, e1, e2;
    double angle;
  } cases[] = {{1, 0, 1, kPi / 4}, {1, 0, 7, kPi / 2}, {2, 1, 2, kPi / 4}, {0, 0, 2, kPi / 2}, {1, 1, 7, kPi / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vertex << ": " << c.e1 << ", " << c.e2);
    // The start value of -1 is no possible angle, so a call that returned 0 without storing a
    // result would be noticed.
    double angle = -1;
    ASSERT_EQ(edge_angle_at_vertex(b.block(), ids.vertices[c.vertex], ids.edges[c.e1], ids.edges[c.e2], &angle), 0);
    EXPECT_NEAR(angle, c.angle, 1e-9);
  }
  double angle = 0;
  // Given a face where the second edge belongs, the function reports -1 instead of measuring
  // something.
  EXPECT_EQ(edge_angle_at_vertex(b.block(), ids.vertices[0], ids.edges[0], ids.faces[0], &angle), -1);
}

TEST_F(CatiaPreparation, AClosedCubePassesTheSewingCheckAndALiftedFaceDoesNot) {
  // The same lift of 0.05 is a gap at 0.01 and none at 0.1: the check judges the solid against the
  // tolerance and not against an exact fit.
  const struct {
    double lift, tol;
    int expected;
  } cases[] = {{0, 0.001, SEW_CHECK_CLEAN}, {0.05, 0.01, SEW_CHECK_GAP}, {0.05, 0.1, SEW_CHECK_CLEAN},
               {0.02, 0.001, SEW_CHECK_GAP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lift << " at " << c.tol);
    Test_block b;
    const Brep_fixture_ids ids = add_lifted_top_cube(b, 10, c.lift);
    EXPECT_EQ(check_solid_sewing(b.block(), ids.solid, c.tol), c.expected);
  }
  Test_block b;
  const int point = c4w::add_point(b, {0, 0, 0});
  // A slot that is no solid gives a result of its own, so a caller can tell a check that could not
  // run from one that found a gap.
  EXPECT_EQ(check_solid_sewing(b.block(), point, 0.01), SEW_CHECK_FAILED);
}

TEST_F(CatiaPreparation, ASolidThatPassesIsNeitherCopiedNorChanged) {
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  // Sewing appends its result to the block, so an unchanged number of slots shows that no copy was
  // made, not even one dropped again later.
  const int before = b.count();
  EXPECT_EQ(sew_solid_catia(b.block(), solids[0].ids.solid, 0.001), 0);
  EXPECT_EQ(b.count(), before);
  EXPECT_EQ(type_of(b, solids[0].ids.solid), GCO_BREPSOL);
  for (const int f : solids[0].ids.faces) EXPECT_GE(b[f].he_id, 0);
}

TEST_F(CatiaPreparation, ACubeWithALiftedFaceIsSewnAgainIntoOneSolidAppendedAfterTheOldOne) {
  Test_block b;
  const Brep_fixture_ids ids = add_lifted_top_cube(b, 10, 0.05);
  // The count taken here is also the id of the first slot appended later: ids from this number on
  // belong to the sewing, smaller ones to the old solid.
  const int before = b.count();
  ASSERT_EQ(sew_solid_catia(b.block(), ids.solid, 0.01), 0) << progress_text();
  ASSERT_GT(b.count(), before);
  // The old solid is gone, its faces, surfaces, edges and curves marked.
  EXPECT_EQ(b[ids.solid].he_id, -1);
  // The solid's own record is freed and its pointer cleared, while its faces, surfaces, edges and
  // curves are only required to be marked by a he_id of -1.
  EXPECT_EQ(b[ids.solid].entity, nullptr);
  for (const auto* list : {&ids.faces, &ids.surfaces, &ids.edges, &ids.curves})
    for (const int id : *list) EXPECT_EQ(b[id].he_id, -1) << id;
  // One closed solid of six faces among the new slots, with its own
  // twelve edges and eight vertices.
  std::vector<int> solids;
  int faces = 0, edges = 0, vertices = 0;
  for (int id = before; id < b.count(); ++id) {
    // Slots that the sewing appended and then dropped again may lie in between, so only the live
    // ones are counted.
    if (b[id].he_id == -1) continue;
    switch (type_of(b, id)) {
      case GCO_BREPSOL:
      // Open solids are collected as well, so that a shell left unclosed fails with its type below
      // and not with a puzzling count of zero.
      case GCO_OPENSOL:
        solids.push_back(id);
        break;
      case GCO_FACE:
        ++faces;
        break;
      case GCO_EDGE:
        ++edges;
        break;
      case GCO_VERTEX:
        ++vertices;
        break;
      default:
        break;
    }
  }
  ASSERT_EQ(solids.size(), 1u);
  const int sewn = solids[0];
  ASSERT_EQ(type_of(b, sewn), GCO_BREPSOL);
  const auto* rec = static_cast<const BREPSOL*>(b[sewn].entity);
  EXPECT_EQ(rec->complet, 0);
  EXPECT_EQ(sum_counts(rec->nfaces, rec->nshells), 6);
  // All faces must be new ones. A face id below the old count would point at a face that has just
  // been marked as deleted.
  for (int k = 0; k < sum_counts(rec->nfaces, rec->nshells); ++k) EXPECT_GE(rec->faceid[k], before);
  EXPECT_EQ(faces, 6);
  // Six separate squares have 24 sides and 24 corners. Twelve edges and eight vertices show that
  // every edge is shared by two faces and every vertex by three, so the faces are really joined
  // and not merely laid side by side.
  EXPECT_EQ(edges, 12);
  EXPECT_EQ(vertices, 8);
  // The check runs at 0.1, above the lift of 0.05, and not at the 0.01 used for the sewing. It
  // therefore asks only that no gap wider than the original lift has appeared.
  EXPECT_EQ(check_solid_sewing(b.block(), sewn, 0.1), SEW_CHECK_CLEAN);
  // Its facets enclose the cube's volume.
  ASSERT_EQ(brep_to_facetted_solid(b.block(), sewn, 0.01, FACET_NO_MAXIMUM), 0) << progress_text();
  // The allowance is the area of 600 times 0.01, which is 6. That also covers a top face left at
  // its lifted height, where the volume would be 10 * 10 * 10.05 = 1005.
  EXPECT_NEAR(fcetsol_volume(*static_cast<const FCETSOL*>(b[sewn].entity)), 1000.0, 600 * 0.01);
}

TEST_F(CatiaPreparation, ATinySolidThatCannotBeSewnStaysAsItWasWithAWarning) {
  // The cube's edges are shorter than the sewing tolerance: the sewing
  // takes them away and leaves nothing to sew.
  Test_block b;
  const Brep_fixture_ids ids = add_lifted_top_cube(b, 0.001, 0.05);
  const int before = b.count();
  void* record = b[ids.solid].entity;
  // This proves that the repair is really attempted. Were the check clean, sew_solid_catia would
  // leave the solid alone for another reason and the test would show nothing.
  ASSERT_EQ(check_solid_sewing(b.block(), ids.solid, 0.01), SEW_CHECK_GAP);
  // A solid that cannot be sewn is no error to the caller: the result is 0 as for a successful
  // repair, and only the warning tells the two apart.
  EXPECT_EQ(sew_solid_catia(b.block(), ids.solid, 0.01), 0);
  EXPECT_EQ(b.count(), before);
  EXPECT_EQ(b[ids.solid].entity, record);
  EXPECT_EQ(type_of(b, ids.solid), GCO_BREPSOL);
  for (const int f : ids.faces) EXPECT_GE(b[f].he_id, 0);
  const std::string warning = "Warning - solid gco id " + std::to_string(ids.solid) + " not sewn";
  EXPECT_NE(progress_text().find(warning), std::string::npos) << progress_text();
}

// The live solids among the slots from `first` on.
std::vector<int> live_solids_from(Test_block& b, int first) {
  // A solid counts as live when its slot is not marked as deleted and still has a record. Both are
  // tested because a deletion may leave the record in place.
  std::vector<int> out;
  for (int id = first; id < b.count(); ++id)
    if (b[id].he_id != -1 && b[id].entity && (type_of(b, id) == GCO_BREPSOL || type_of(b, id) == GCO_OPENSOL))
      out.push_back(id);
  return out;
}

TEST_F(CatiaPreparation, ARepairThatRunsOutOfMemoryKeepsEitherTheOldSolidOrTheSewnOne) {
  // Each allocation of the repair fails in turn: the block ends with the
  // old solid whole and nothing sewn appended, or with the old solid gone
  // and the one sewn solid in its place, never with both or neither.
  int replaced = 0, kept = 0;
  // skip is the number of allocations allowed to succeed before one fails. It grows by one each
  // round, and the loop ends in the first round that finishes without reaching its failure, so
  // each allocation of the repair has had its turn.
  for (long skip = 0;; ++skip) {
    Test_block b;
    const Brep_fixture_ids ids = add_lifted_top_cube(b, 10, 0.05);
    const int before = b.count();
    void* record = b[ids.solid].entity;
    // The fault is armed after the solid has been built, so that only allocations made by the
    // repair are counted.
    gco_alloc_fail_after(skip);
    const int rc = sew_solid_catia(b.block(), ids.solid, 0.01);
    // Whether the fault was used has to be read before the faults are switched off, and they are
    // switched off before the checks so that nothing below can run into one.
    const bool hit = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    const std::vector<int> sewn = live_solids_from(b, before);
    // The old solid counts as kept only with its very own record and an unmarked slot. Anything
    // else is treated as replaced and has to meet the stricter demands of the other branch.
    if (b[ids.solid].entity == record && b[ids.solid].he_id != -1) {
      ++kept;
      EXPECT_TRUE(sewn.empty()) << skip;
      for (const int f : ids.faces) EXPECT_GE(b[f].he_id, 0) << skip;
    } else {
      ++replaced;
      // Once the old solid is gone the call must report success, even if a later allocation
      // failed: the caller would otherwise take the solid for lost.
      EXPECT_EQ(rc, 0) << skip;
      ASSERT_EQ(sewn.size(), 1u) << skip;
      EXPECT_EQ(sum_counts(static_cast<const BREPSOL*>(b[sewn[0]].entity)->nfaces,
                           static_cast<const BREPSOL*>(b[sewn[0]].entity)->nshells),
                6)
          << skip;
    }
    // In the round without a failure the repair ran undisturbed, so here the solid must have been
    // replaced.
    if (!hit) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(b[ids.solid].he_id, -1);
      break;
    }
  }
  // Both outcomes must have occurred. If the failures all fell on one side of the exchange, the
  // loop would not have tested the other.
  EXPECT_GT(kept, 0);
  EXPECT_GT(replaced, 0);
}

// The order matters, as the first variable that is set decides: VXC_SOLID_FACES set to OFF hides
// an ON in VX_SOLID_FACE, which stands after it.
const char* const kSolidFaceVariables[] = {"VXC_SOLID_FACE", "VXC_SOLID_FACES", "VX_SOLID_FACE", "VX_SOLID_FACES"};
const char* const kPlanarFixVariables[] = {"VXC_PLANAR_SOLID_FIX", "VXC_FIX_PLANAR_SOLID", "VX_PLANAR_SOLID_FIX",
                                           "VX_FIX_PLANAR_SOLID"};

// Every listed variable unset, then the given ones set.
void set_variables(Scoped_env& env, const char* const* names, int count,
                   const std::vector<std::pair<const char*, const char*>>& values) {
  // All names are cleared first, because a variable inherited from the shell that runs the tests
  // could come earlier in the order and override the case.
  for (int k = 0; k < count; ++k) env.unset(names[k]);
  for (const auto& [name, value] : values) env.set(name, value);
}

void set_face_usage(Test_block& b, const Brep_fixture_ids& ids, char usage) {
  // The usage is set to a known letter beforehand, so that a later 'g' can only come from the
  // function under test.
  for (const int f : ids.faces) b[f].header->usage = usage;
}

TEST_F(CatiaPreparation, FacettedSolidsKeepTheirFacesOnlyWhenTheFirstSetVariableIsExactlyOn) {
  // Only the exact text ON keeps the faces; "on" in small letters counts as set but not as on.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    bool kept;
  } cases[] = {
      {"none set", {}, false},
      {"VX_SOLID_FACES on", {{"VX_SOLID_FACES", "on"}}, false},
      {"VX_SOLID_FACES ON", {{"VX_SOLID_FACES", "ON"}}, true},
      {"VXC_SOLID_FACE ON", {{"VXC_SOLID_FACE", "ON"}}, true},
      {"VXC_SOLID_FACES OFF before VX_SOLID_FACE ON", {{"VXC_SOLID_FACES", "OFF"}, {"VX_SOLID_FACE", "ON"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scoped_env env;
    set_variables(env, kSolidFaceVariables, 4, c.values);
    Test_block b;
    const std::vector<Prep_solid> solids = add_prep_solids(b);
    for (const Prep_solid& s : solids) prepare_faces_for_facetting(b, s.ids);
    int errors = 0;
    EXPECT_EQ(facet_solids_catia(b.block(), &errors), 0);
    EXPECT_EQ(errors, 0) << progress_text();
    for (const Prep_solid& s : solids) {
      SCOPED_TRACE(s.name);
      ASSERT_EQ(type_of(b, s.ids.solid), GCO_FCETSOL);
      EXPECT_NEAR(fcetsol_volume(*static_cast<const FCETSOL*>(b[s.ids.solid].entity)), s.volume,
                  s.area * solid_facet_tolerance());
      // A face that is not kept is marked as deleted once its solid has become facets. The
      // comparison covers both directions, so a face deleted in spite of ON fails too.
      for (const int f : s.ids.faces) EXPECT_EQ(b[f].he_id != -1, c.kept) << f;
      // The faces' surfaces, edges and curves stay.
      for (const int id : s.ids.edges) EXPECT_NE(b[id].he_id, -1);
      for (const int id : s.ids.surfaces) EXPECT_NE(b[id].he_id, -1);
    }
  }
}

TEST_F(CatiaPreparation, ASolidThatCannotBeFacettedStaysWithItsFacesAndCountsOneError) {
  Scoped_env env;
  set_variables(env, kSolidFaceVariables, 4, {});
  Test_block b;
  const Brep_fixture_ids bad = add_cube_brep(b);
  b[bad.faces[3]].he_id = -1;  // the face records refuse the solid
  // The good cube comes after the bad one, which shows that the pass goes on after a failure. The
  // failure is seen only in errors, as the return value stays 0.
  const Brep_fixture_ids good = add_cube_brep(b, 5);
  int errors = 0;
  EXPECT_EQ(facet_solids_catia(b.block(), &errors), 0);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(type_of(b, bad.solid), GCO_BREPSOL);
  for (const int f : bad.faces) {
    if (f == bad.faces[3]) continue;
    EXPECT_NE(b[f].he_id, -1) << f;
  }
  ASSERT_EQ(type_of(b, good.solid), GCO_FCETSOL);
  // A solid bounded by planes loses nothing when facetted, so its volume of 5 * 5 * 5 = 125 is
  // expected to rounding and not to the facet tolerance.
  EXPECT_NEAR(fcetsol_volume(*static_cast<const FCETSOL*>(b[good.solid].entity)), 125.0, 1e-9);
  for (const int f : good.faces) EXPECT_EQ(b[f].he_id, -1);
}

TEST_F(CatiaPreparation, ThePlanarFixMakesSolidsOfPlanesExactFacettedSolidsAndLeavesCurvedOnes) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    bool on;
  } cases[] = {
      {"none set", {}, false},
      {"VX_FIX_PLANAR_SOLID on", {{"VX_FIX_PLANAR_SOLID", "on"}}, false},
      {"VX_FIX_PLANAR_SOLID ON", {{"VX_FIX_PLANAR_SOLID", "ON"}}, true},
      {"VXC_PLANAR_SOLID_FIX ON", {{"VXC_PLANAR_SOLID_FIX", "ON"}}, true},
      {"VX_PLANAR_SOLID_FIX no before VX_FIX_PLANAR_SOLID ON",
       {{"VX_PLANAR_SOLID_FIX", "no"}, {"VX_FIX_PLANAR_SOLID", "ON"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scoped_env env;
    set_variables(env, kPlanarFixVariables, 4, c.values);
    Test_block b;
    const std::vector<Prep_solid> solids = add_prep_solids(b);
    // The cylinder mixes plane caps with a curved side. It is made ready for facetting here, so
    // that its staying a B-rep comes from its curved surface and not from missing curves.
    prepare_faces_for_facetting(b, solids[1].ids);
    for (const Prep_solid& s : solids) set_face_usage(b, s.ids, 'n');
    int errors = 0;
    EXPECT_EQ(fix_planar_solids_catia(b.block(), &errors), 0);
    EXPECT_EQ(errors, 0);
    // The cube alone is all planes.
    ASSERT_EQ(type_of(b, solids[0].ids.solid), c.on ? GCO_FCETSOL : GCO_BREPSOL);
    for (const int f : solids[0].ids.faces) {
      // Unlike facet_solids_catia with no variable set, this pass keeps the faces of the solid it
      // converts and only changes their usage to 'g'.
      EXPECT_EQ(b[f].header->usage, c.on ? 'g' : 'n');
      EXPECT_NE(b[f].he_id, -1);
    }
    if (c.on) {
      EXPECT_NEAR(fcetsol_volume(*static_cast<const FCETSOL*>(b[solids[0].ids.solid].entity)), 1000.0, 1e-9);
    }
    for (std::size_t k = 1; k < solids.size(); ++k) {
      EXPECT_EQ(type_of(b, solids[k].ids.solid), GCO_BREPSOL);
      for (const int f : solids[k].ids.faces) EXPECT_EQ(b[f].header->usage, 'n');
    }
  }
}

TEST_F(CatiaPreparation, FacesWithoutEdgesLeaveTheirShellAndEveryFaceOfASolidGetsUsageG) {
  const struct {
    const char* name;
    int debug_level;
  } cases[] = {{"quiet", 0}, {"debug level 11", 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    run_settings.debug_level = c.debug_level;
    progress_switches.debug = 1;
    Test_block b;
    const Brep_fixture_ids cube = add_cube_brep(b);
    const Brep_fixture_ids sheet = add_square_sheet(b);
    set_face_usage(b, cube, 'n');
    set_face_usage(b, sheet, 'n');
    // Face 1 keeps one domain whose uses have no edge; face 4 no domain.
    auto* no_edges = static_cast<FACE*>(b[cube.faces[1]].entity);
    // An edge id of 0 stands for no edge. The domain and its number of uses stay, so the face
    // looks filled until the uses themselves are examined.
    for (int u = 0; u < no_edges->nedges[0]; ++u) no_edges->edgeptr[u] = 0;
    auto* no_domain = static_cast<FACE*>(b[cube.faces[4]].entity);
    no_domain->ndom = 0;
    fix_solide_catia(b.block());
    no_domain->ndom = 1;  // so that the block frees its curves
    const auto* s = static_cast<const BREPSOL*>(b[cube.solid].entity);
    ASSERT_EQ(s->nshells, 1);
    // Of the six faces the two without edges are gone, and the shell's count has to shrink with
    // the list. The comparison below also requires the remaining four to keep their order.
    ASSERT_EQ(s->nfaces[0], 4);
    const std::vector<int> kept(s->faceid, s->faceid + 4);
    EXPECT_EQ(kept, (std::vector<int>{cube.faces[0], cube.faces[2], cube.faces[3], cube.faces[5]}));
    // This runs over all six faces, the removed ones included: leaving the shell does not delete a
    // face, and it gets the same usage as the others.
    for (const int f : cube.faces) {
      EXPECT_EQ(b[f].header->usage, 'g') << f;
      EXPECT_NE(b[f].he_id, -1) << f;
    }
    // An open solid is no BREPSOL: its face stays as it was.
    EXPECT_EQ(b[sheet.faces[0]].header->usage, 'n');
    const std::string text = progress_text();
    const bool debug = c.debug_level == 11;
    // The line break belongs to the searched text. Without it the longer messages that begin in
    // the same way would be counted too.
    EXPECT_EQ(count_of(text, "DEBUG in fix_solide_catia\n"), debug ? 1 : 0) << text;
    // The text after the id closes the number, so that an id such as 12 is not also found inside
    // 120.
    EXPECT_EQ(count_of(text, "DEBUG in fix_solide_catia gco id " + std::to_string(cube.solid) + " BREP"), debug ? 1 : 0);
    for (const int f : {cube.faces[1], cube.faces[4]})
      EXPECT_EQ(count_of(text, "DEBUG in fix_solide_catia fixing gco face " + std::to_string(f) + "\n"), debug ? 1 : 0);
    run_settings.debug_level = 0;
  }
}

TEST_F(CatiaPreparation, EverySurfaceOfTheBlockBecomesAPsurfaceAndAFailedOneIsDeleted) {
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  // A negative tube radius makes this one conversion fail, while the surfaces of the other solids
  // in the block stay convertible.
  static_cast<TORUS*>(b[solids[3].ids.surfaces[0]].entity)->minor_radius = -1.0;
  int errors = 0;
  // The pass returns 0 although one surface failed, so callers must look at errors to learn of it.
  EXPECT_EQ(convert_surfaces_catia(b.block(), &errors), 0);
  EXPECT_EQ(errors, 1);
  for (const int s : solids[0].ids.surfaces) EXPECT_EQ(type_of(b, s), GCO_PLANE);
  EXPECT_EQ(type_of(b, solids[1].ids.surfaces[0]), GCO_PSURFACE);
  EXPECT_EQ(type_of(b, solids[1].ids.surfaces[1]), GCO_PLANE);
  EXPECT_EQ(type_of(b, solids[2].ids.surfaces[0]), GCO_PSURFACE);
  // The single conversion leaves a failed surface in its slot. The pass goes further and marks it
  // as deleted, so no analytic torus is left live for the steps that follow.
  EXPECT_EQ(b[solids[3].ids.surfaces[0]].he_id, -1);
  // Faces, edges, curves and solids are no surfaces: left alone.
  for (const Prep_solid& s : solids) {
    EXPECT_EQ(type_of(b, s.ids.solid), GCO_BREPSOL);
    for (const int f : s.ids.faces) EXPECT_EQ(type_of(b, f), GCO_FACE);
  }
  const std::string expected = "Error in torus conversion - gco id " + std::to_string(solids[3].ids.surfaces[0]);
  EXPECT_NE(progress_text().find(expected), std::string::npos);
}

TEST_F(CatiaPreparation, TheSolidFacettingToleranceFollowsTheUnitsUnlessGiven) {
  // The general rule is 0.25 divided by the units: 10 gives 0.025 and 0.5 gives 0.5. Close to 25.4
  // and close to 1 the result is rounded to 0.01 and 0.25. So 25.45 gives 0.01 and not 0.00982,
  // while 25.8 is too far away and gives 0.00969.
  const struct {
    double units, tol;
  } cases[] = {{25.4, 0.01}, {25.45, 0.01}, {25.0, 0.25 / 25.0}, {25.8, 0.25 / 25.8},
               {1.0, 0.25},  {1.05, 0.25},  {10.0, 0.025},      {0.5, 0.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(default_solid_facet_tolerance(c.units), c.tol) << c.units;
  run_settings.units = 25.4;
  // A soltol of -1 means not given, which leaves the choice to the units. A given value such as
  // 0.3 is taken as it stands.
  run_settings.facet.soltol = -1;
  EXPECT_DOUBLE_EQ(solid_facet_tolerance(), 0.01);
  run_settings.facet.soltol = 0.3;
  EXPECT_DOUBLE_EQ(solid_facet_tolerance(), 0.3);
  // The maximum holds only if the switch is not zero and the value is set too. Either one at 0
  // gives FACET_NO_MAXIMUM, with which a solid that is too large is refused and not tried again
  // more coarsely.
  run_settings.catia4_writer.maxtol = 0;
  run_settings.catia4_writer.maxtol_value = 2;
  EXPECT_EQ(maximum_facet_tolerance(), FACET_NO_MAXIMUM);
  run_settings.catia4_writer.maxtol = 30696;
  EXPECT_EQ(maximum_facet_tolerance(), 2.0);
  run_settings.catia4_writer.maxtol_value = 0;
  EXPECT_EQ(maximum_facet_tolerance(), FACET_NO_MAXIMUM);
}

TEST_F(CatiaPreparation, AnInchModelsCubeIsFacettedAtItsDefaultTolerance) {
  // Units 25.4 without "soltol": the solids are facetted at 0.01 inch.
  run_settings.units = 25.4;
  run_settings.facet.soltol = -1;
  Scoped_env env;
  set_variables(env, kSolidFaceVariables, 4, {});
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  for (const Prep_solid& s : solids) prepare_faces_for_facetting(b, s.ids);
  int errors = 0;
  EXPECT_EQ(facet_solids_catia(b.block(), &errors), 0);
  EXPECT_EQ(errors, 0);
  for (const Prep_solid& s : solids) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(type_of(b, s.ids.solid), GCO_FCETSOL);
    const double volume = fcetsol_volume(*static_cast<const FCETSOL*>(b[s.ids.solid].entity));
    // The tolerance is written out as 0.01 and not read from solid_facet_tolerance, so a wrong
    // default would show in the volume and not cancel out.
    EXPECT_NEAR(volume, s.volume, s.area * 0.01);
  }
}

TEST_F(CatiaPreparation, TheFacettedSolidsOfTheFixtureReadBackWithTheirPointAndFacetCounts) {
  Scoped_env env;
  set_variables(env, kSolidFaceVariables, 4, {});
  Test_block b;
  c4w::add_design(b);
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  for (const Prep_solid& s : solids) prepare_faces_for_facetting(b, s.ids);
  int errors = 0;
  ASSERT_EQ(facet_solids_catia(b.block(), &errors), 0);
  ASSERT_EQ(errors, 0);
  // The counts are gathered in the order of the block, and the comparison at the end depends on
  // that order as well as on the numbers.
  std::vector<std::pair<int, int>> written;
  for (const Prep_solid& s : solids) {
    ASSERT_EQ(type_of(b, s.ids.solid), GCO_FCETSOL);
    const auto* f = static_cast<const FCETSOL*>(b[s.ids.solid].entity);
    written.emplace_back(f->npts, f->nfac);
  }
  GCO_block_struct read{nullptr, 0, 0, 0};
  const int rc = c4rt::write_and_read(*b.block(), temp_path("prep_solids.model"), {}, read);
  std::vector<std::pair<int, int>> back;
  int breps = 0;
  for (int id = 0; id < read.num_ents; ++id) {
    const HEntity_definition& slot = read.gco_data[id];
    // The block that was read may hold empty or deleted slots, and these are passed over before
    // the header and the record are used.
    if (!slot.header || slot.he_id == -1 || !slot.entity) continue;
    if (slot.header->entity_type == GCO_FCETSOL) {
      const auto* f = static_cast<const FCETSOL*>(slot.entity);
      back.emplace_back(f->npts, f->nfac);
    }
    breps += slot.header->entity_type == GCO_BREPSOL || slot.header->entity_type == GCO_OPENSOL;
  }
  // The block is freed before the assertion on rc, which would leave the test at once on failure
  // and leak what had been read.
  free_gco_block(&read);
  ASSERT_EQ(rc, 0) << progress_text();
  EXPECT_EQ(back, written);
  // No B-rep or open solid may come back: each solid is to be written as facets only and not in
  // both forms.
  EXPECT_EQ(breps, 0);
}

TEST_F(CatiaPreparation, AnAnalyticFaceSurfaceBecomesASurfaceOfRevolutionCutToTheFace) {
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  // The curves of the faces are made first, since the conversion cuts the new surface to the
  // extent of its face.
  for (const Prep_solid& s : {solids[1], solids[3]})
    for (const int f : s.ids.faces) ASSERT_EQ(make_face_curvelist(b.block(), f), 0) << f;
  const int side = solids[1].ids.faces[0], cap = solids[1].ids.faces[1];
  const int side_surface = solids[1].ids.surfaces[0], cap_surface = solids[1].ids.surfaces[1];
  EXPECT_EQ(convert_analytic_face_surface(b.block(), side), 0) << progress_text();
  EXPECT_EQ(type_of(b, side_surface), GCO_SREVOLUTION);
  // A plane needs no conversion, and the unchanged address shows that its record was not even
  // rebuilt.
  void* plane = b[cap_surface].entity;
  EXPECT_EQ(convert_analytic_face_surface(b.block(), cap), 0);
  EXPECT_EQ(type_of(b, cap_surface), GCO_PLANE);
  EXPECT_EQ(b[cap_surface].entity, plane);
  // A torus whose tube has no real radius cannot be turned.
  const int torus = solids[3].ids.surfaces[0];
  static_cast<TORUS*>(b[torus].entity)->minor_radius = -1.0;
  EXPECT_NE(convert_analytic_face_surface(b.block(), solids[3].ids.faces[0]), 0);
  const std::string expected = "Error in torus conversion - gco id " + std::to_string(torus);
  EXPECT_NE(progress_text().find(expected), std::string::npos) << progress_text();
  // A slot that is no face is left alone.
  EXPECT_EQ(convert_analytic_face_surface(b.block(), solids[0].ids.solid), 0);
}

TEST_F(CatiaPreparation, OnlyTheSewingCheckOfTheRunSewsSolidsAndAtItsTolerance) {
  // Without a tolerance of its own the check takes one from the model's dimension: below the lift
  // of 0.05 at 1000, so the cube is sewn, and no longer below it at 10000. A given 0.01 is used as
  // it is, even at a dimension of 1e6.
  const struct {
    const char* name;
    int sew_check;
    double tol;
    double model_dimension;
    bool sewn;
  } cases[] = {
      {"no sew_check", 0, -1, 1000, false},
      {"sew_check alone, dimension 1000", 1, -1, 1000, true},
      {"sew_check alone, dimension 10000", 1, -1, 10000, false},
      {"sew_check 0.01", 2, 0.01, 1e6, true},
      {"sew_check 0.1", 2, 0.1, 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.catia4_writer.sew_check = c.sew_check;
    run_settings.catia4_writer.sew_check_tol = c.tol;
    Test_block b;
    const Brep_fixture_ids lifted = add_lifted_top_cube(b, 10, 0.05);
    const Brep_fixture_ids exact = add_cube_brep(b, 5);
    const int before = b.count();
    // The result is 2 whenever the check is on, also in the cases where nothing is sewn, so it
    // must not be read as the number of repaired solids. The block holds two solids, one lifted
    // and one exact.
    EXPECT_EQ(sew_check_catia(b.block(), c.model_dimension), c.sew_check ? 2 : 0);
    EXPECT_EQ(b[lifted.solid].he_id == -1, c.sewn);
    EXPECT_EQ(live_solids_from(b, before).size(), c.sewn ? 1u : 0u);
    EXPECT_EQ(type_of(b, exact.solid), GCO_BREPSOL);
    EXPECT_EQ(b.count() > before, c.sewn);
  }
  // The settings are shared by the whole run, so they are put back to off and not given after the
  // last case.
  run_settings.catia4_writer.sew_check = 0;
  run_settings.catia4_writer.sew_check_tol = -1;
}

}  // namespace

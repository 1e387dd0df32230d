/*
 * Exercises the create, copy, print and free calls for PSURFACE and PLANE records. A surface is
 * made from a flat array of four-value poles, with knots, origin and flags added only in NURBS
 * mode; a plane is made from its equation, an origin and two directions that are repaired when
 * zero. Stdout is captured to compare error reports, while dumps are read with progress_text after
 * open_progress. Copies are tested by changing the source afterwards, and frees by checking that
 * the caller's pointer becomes null.
 */
#include "gco/records/psurface_plane.h"

#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"


class PsurfacePlaneTest : public Gcv_test {};

namespace {
// nrows x ncols poles numbered so that pole (r, c) is (c, r, r * 10 + c, 1).
std::vector<double> grid(int nrows, int ncols) {
  std::vector<double> poles;
  for (int r = 0; r < nrows; ++r) {
    // Columns vary fastest, so pole (r, c) starts at index (r * ncols + c) * 4. In grid(3, 4),
    // pole (2, 3) starts at 44 and is (3, 2, 23, 1).
    for (int c = 0; c < ncols; ++c) poles.insert(poles.end(), {double(c), double(r), r * 10.0 + c, 1});
  }
  return poles;
}
}  // namespace

// ---- PSURFACE ------------------------------------------------------------
TEST_F(PsurfacePlaneTest, UniformFormsKeepNoKnots) {
  const std::vector<double> poles = grid(3, 4);
  for (int mode : {PSURFACE_MODE_BSPLINE, PSURFACE_MODE_BEZIER}) {
    // After the mode come the u and v degrees, then ncols before nrows, although grid takes its
    // rows first. Swapping the two would lay the poles out wrongly.
    PSURFACE* s = create_psurface(mode, 2, 1, 4, 3, poles.data(), 0.5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->record_type, GCO_PSURFACE);
    EXPECT_EQ(s->form, mode == PSURFACE_MODE_BSPLINE ? 's' : 'z');
    EXPECT_EQ(s->uknots, nullptr);
    EXPECT_EQ(s->vknots, nullptr);
    EXPECT_EQ(s->aux_value, 0.5);
    EXPECT_EQ(s->ncols, 4);
    EXPECT_EQ(s->nrows, 3);
    // One block, each row pointing into it.
    EXPECT_EQ(s->rows[2], s->rows[0] + 8);
    // Indexed as row, column, coordinate: the z of pole (2, 3) is 2 * 10 + 3 = 23.
    EXPECT_EQ(s->rows[2][3][2], 23.0);
    EXPECT_EQ(s->rows[1][0][1], 1.0);
    free_psurface(&s);
    EXPECT_EQ(s, nullptr);
  }
}

TEST_F(PsurfacePlaneTest, NurbsModeCopiesEveryValue) {
  const std::vector<double> poles = grid(2, 3);
  // Each direction has poles + degree - 1 knots: 3 + 2 - 1 = 4 in u and 2 + 1 - 1 = 2 in v.
  const double uknots[4] = {0, 0, 1, 1}, vknots[2] = {0, 2}, origin[3] = {7, 8, 9};
  // The seven values after the origin are, in order, uniform_u, uniform_v, rational, uclosed,
  // vclosed and the two extra flags. Most have different values so that a mix-up would show.
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, 2, 1, 3, 2, poles.data(), 0.0, uknots, vknots,
                                origin, 1, 2, 1, 1, 0, 6, 7);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->form, 'n');
  // The record keeps knot arrays of its own, so the caller's local arrays may go out of scope.
  EXPECT_NE(s->uknots, uknots);
  EXPECT_EQ(s->uknots[2], 1.0);
  EXPECT_EQ(s->vknots[1], 2.0);
  EXPECT_EQ(s->origin[1], 8.0);
  EXPECT_EQ(s->uniform_u, 1);
  EXPECT_EQ(s->uniform_v, 2);
  EXPECT_EQ(s->rational, 1);
  EXPECT_EQ(s->uclosed, 1);
  EXPECT_EQ(s->vclosed, 0);
  EXPECT_EQ(s->extra_flags[0], 6);
  EXPECT_EQ(s->extra_flags[1], 7);
  // No create argument sets work_flags or pdegen, so a new surface starts with them at 0.
  EXPECT_EQ(s->work_flags[0], 0);
  EXPECT_EQ(s->pdegen, 0);
  free_psurface(&s);
}

TEST_F(PsurfacePlaneTest, DefaultEmptyAndBadModes) {
  PSURFACE* def = create_psurface(-1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->form, 'z');
  EXPECT_EQ(def->degree_u, 3);
  EXPECT_EQ(def->degree_v, 1);
  EXPECT_EQ(def->ncols, 4);
  EXPECT_EQ(def->nrows, 2);
  // Both rows hold the same x and y and differ only in z, 0 against 1. With degree 1 in v this is
  // a cubic curve swept straight along z.
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(def->rows[0][c][2], 0.0);
    EXPECT_EQ(def->rows[1][c][2], 1.0);
    EXPECT_EQ(def->rows[0][c][0], def->rows[1][c][0]);
    EXPECT_EQ(def->rows[0][c][1], def->rows[1][c][1]);
  }
  EXPECT_EQ(def->rows[0][3][1], -1.0);
  PSURFACE* empty = create_psurface(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->rows, nullptr);

  const std::vector<double> poles = grid(2, 2);
  const double knots[2] = {0, 1};
  testing::internal::CaptureStdout();
  // An unknown mode is reported but still yields a record with form 0, which has to be freed. The
  // three calls after it return null instead.
  PSURFACE* bad = create_psurface(803);
  EXPECT_EQ(create_psurface(PSURFACE_MODE_BSPLINE, 1, 1, 2, 2, static_cast<const double*>(nullptr),
                            0.0),
            nullptr);
  // Here only the v knots are missing; poles, u knots and origin are valid, so the code 7 comes
  // from that one argument.
  EXPECT_EQ(create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, poles.data(), 0.0, knots,
                            static_cast<const double*>(nullptr), knots, 0, 0, 0, 0, 0, 0, 0),
            nullptr);
  // The poles are valid but ncols is 0, which is reported as a bad value with code 2 and not as a
  // missing address.
  EXPECT_EQ(create_psurface(PSURFACE_MODE_BEZIER, 1, 1, 0, 2, poles.data(), 0.0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(2, "create_psurface") + gco_error_report(7, "create_psurface") +
                gco_error_report(7, "create_psurface") + gco_error_report(2, "create_psurface"));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->form, 0);
  for (PSURFACE** s : {&def, &empty, &bad}) free_psurface(s);
}

TEST_F(PsurfacePlaneTest, FailedAllocationsReportAndReturnNull) {
  const std::vector<double> poles = grid(2, 2);
  const double knots[2] = {0, 1}, origin[3] = {0, 0, 0};
  // The record, the pole block, the rows, the u knots, the v knots.
  EXPECT_EQ(expect_record_failures_reported(
                "create_psurface",
                [&] {
                  // NURBS mode is needed to reach all five allocations, since the uniform forms
                  // keep no knot arrays.
                  return create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, poles.data(), 0.0, knots,
                                         knots, origin, 0, 0, 0, 0, 0, 0, 0);
                },
                free_psurface, report_is(gco_error_report(6, "create_psurface"))),
            5);
}

TEST_F(PsurfacePlaneTest, CopyIsDeepAndCarriesWorkingValues) {
  const std::vector<double> poles = grid(2, 3);
  const double uknots[4] = {0, 0, 1, 1}, vknots[2] = {0, 2}, origin[3] = {7, 8, 9};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, 2, 1, 3, 2, poles.data(), 0.75, uknots,
                                vknots, origin, 1, 2, 1, 1, 0, 6, 7);
  // These three fields cannot be passed to create_psurface, so the copy has to transfer them
  // separately. Nonzero values tell a real transfer from the initial 0.
  s->work_flags[0] = 3;
  s->work_flags[1] = 4;
  s->pdegen = 5;
  PSURFACE* copy = copy_psurface(&s);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->rows[0], s->rows[0]);
  EXPECT_NE(copy->uknots, s->uknots);
  // The source is changed after the copy. In the copy, pole (1, 2) must keep its x of 2 and the
  // second v knot its 2, which shows that neither array is shared.
  s->rows[1][2][0] = -50;
  s->vknots[1] = -50;
  EXPECT_EQ(copy->rows[1][2][0], 2.0);
  EXPECT_EQ(copy->vknots[1], 2.0);
  EXPECT_EQ(copy->aux_value, 0.75);
  EXPECT_EQ(copy->extra_flags[1], 7);
  EXPECT_EQ(copy->work_flags[0], 3);
  EXPECT_EQ(copy->work_flags[1], 4);
  EXPECT_EQ(copy->pdegen, 5);
  free_psurface(&copy);

  PSURFACE* bezier = create_psurface(-1);
  // The working values have to be carried for the Bezier form too, not just for the NURBS form
  // tested above.
  bezier->pdegen = 6;
  PSURFACE* bezier_copy = copy_psurface(&bezier);
  ASSERT_NE(bezier_copy, nullptr);
  EXPECT_EQ(bezier_copy->form, 'z');
  EXPECT_EQ(bezier_copy->pdegen, 6);
  EXPECT_EQ(bezier_copy->rows[1][3][2], 1.0);

  // No create mode matches 'q', so the copy fails with code 4. The record can still be freed at
  // the end of the test.
  bezier->form = 'q';
  PSURFACE* missing = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_psurface(&bezier), nullptr);
  EXPECT_EQ(copy_psurface(&missing), nullptr);
  free_psurface(&missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(4, "copy_psurface") +
                                                        gco_error_report(1, "copy_psurface") +
                                                        gco_error_report(1, "free_psurface"));
  for (PSURFACE** p : {&s, &bezier, &bezier_copy}) free_psurface(p);
}

TEST_F(PsurfacePlaneTest, FreeReleasesTheCacheAndItsCurves) {
  PSURFACE* s = create_psurface(-1);
  // Built by hand with gco_calloc: the memory starts zeroed, so cache members not set here stay
  // null or 0, and the release has to cope with them.
  auto* cache = static_cast<PSURFACE_CACHE*>(gco_calloc(1, sizeof(PSURFACE_CACHE)));
  // This count must match the length of u_curves, because each entry up to it is a curve that the
  // release has to free or, if null, pass over.
  cache->nu_curves = 2;
  cache->u_params = static_cast<double*>(gco_calloc(2, sizeof(double)));
  cache->u_curves = static_cast<PCURVE**>(gco_calloc(2, sizeof(PCURVE*)));
  cache->u_curves[0] = create_pcurve(-1);  // the second entry stays null
  cache->u_knot_values = static_cast<double*>(gco_calloc(2, sizeof(double)));
  cache->u_knot_mults = static_cast<int*>(gco_calloc(2, sizeof(int)));
  // From here the surface owns the cache, its arrays and the curve. The test keeps no duty to free
  // them and must not do so.
  s->cache = cache;
  free_psurface(&s);  // the sanitizer build proves the release is complete
  EXPECT_EQ(s, nullptr);
}

TEST_F(PsurfacePlaneTest, PsurfaceDumps) {
  std::vector<double> poles = grid(2, 2);
  poles[3] = 0.5;  // the first pole's weight
  // Nine u knots follow from degree 8 and two columns (2 + 8 - 1). That is enough to make the dump
  // break the line after seven. Degree 0 with two rows leaves a single v knot.
  const double uknots[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, vknots[1] = {1}, origin[3] = {1, 2, 3};
  // The flags set rational and vclosed to 1. The dump of this surface shows the weight as a fourth
  // number, 0.500000 for the first pole, while the default surface prints three numbers and no
  // knot lines.
  PSURFACE* nurbs = create_psurface(PSURFACE_MODE_NURBS, 8, 0, 2, 2, poles.data(), 0.0, uknots,
                                    vknots, origin, 0, 0, 1, 0, 1, 0, 0);
  PSURFACE* bezier = create_psurface(-1);
  ASSERT_TRUE(nurbs && bezier);
  open_progress();
  print_psurface(nurbs);
  print_psurface(bezier);
  EXPECT_EQ(progress_text(),
            "----------- GCO PSURFACE OBJECT STRUCTURE -----------\n"
            "psurface  degree u 8,  v 0\n"
            "psurface  ncols 2,  nrows 2\n"
            "psurface  uclosed 0,  vclosed 1\n"
            "      origin 1.000000000 2.000000000 3.000000000\n"
            "Row 0\n"
            "      0   0.000000000 0.000000000 0.000000000 0.500000\n"
            "      1   1.000000000 0.000000000 1.000000000 1.000000\n"
            "Row 1\n"
            "      0   0.000000000 1.000000000 10.000000000 1.000000\n"
            "      1   1.000000000 1.000000000 11.000000000 1.000000\n"
            " \nU knots  0.000000 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000\n"
            " 7.000000 8.000000"
            " \nV knots  1.000000\n"
            "---------------------- END ---------------------------\n"
            "----------- GCO PSURFACE OBJECT STRUCTURE -----------\n"
            "psurface  degree u 3,  v 1\n"
            "psurface  ncols 4,  nrows 2\n"
            "psurface  uclosed 0,  vclosed 0\n"
            "      origin 0.000000000 0.000000000 0.000000000\n"
            "Row 0\n"
            "      0   0.000000000 0.000000000 0.000000000\n"
            "      1   1.000000000 1.000000000 0.000000000\n"
            "      2   1.000000000 0.000000000 0.000000000\n"
            "      3   1.000000000 -1.000000000 0.000000000\n"
            "Row 1\n"
            "      0   0.000000000 0.000000000 1.000000000\n"
            "      1   1.000000000 1.000000000 1.000000000\n"
            "      2   1.000000000 0.000000000 1.000000000\n"
            "      3   1.000000000 -1.000000000 1.000000000\n"
            "---------------------- END ---------------------------\n");
  free_psurface(&nurbs);
  free_psurface(&bezier);
}

// ---- PLANE ---------------------------------------------------------------
TEST_F(PsurfacePlaneTest, PlaneDirectionsAreMadeUnitAndRepaired) {
  struct Case {
    const char* what;
    double n[3];
    double u[3], v[3];
    double expect_u[3], expect_v[3];
  };
  // A missing direction comes from a cross product with the normal. For "v zero", u becomes (0, 1,
  // 0) and n x u = (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). For "u zero", v x n gives (1, 0, 0). With
  // both zero, u is (1, 0, 0) unless the normal lies along it, as in the last row, where (0, 1, 0)
  // is used.
  const Case cases[] = {
      {"both given", {0, 0, 1}, {2, 0, 0}, {0, 0, 3}, {1, 0, 0}, {0, 0, 1}},  // not made orthogonal
      {"u zero", {0, 0, 2}, {0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}},
      {"v zero", {0, 0, 1}, {0, 3, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      {"both zero, first try", {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"both zero, second try", {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  const double org[3] = {1, 2, 3};
  for (const Case& c : cases) {
    PLANE* plane = create_plane(PLANE_MODE_VALUES, c.n[0], c.n[1], c.n[2], -4.0, org, c.u, c.v);
    ASSERT_NE(plane, nullptr) << c.what;
    EXPECT_EQ(plane->record_type, GCO_PLANE);
    EXPECT_EQ(plane->c, c.n[2]) << c.what;  // the equation is kept as given
    EXPECT_EQ(plane->d, -4.0);
    EXPECT_EQ(plane->org[2], 3.0);
    for (int i = 0; i < 3; ++i) {
      // Scaling to unit length involves a square root and a division, so these checks allow a few
      // units of rounding, while the stored equation is compared exactly.
      EXPECT_DOUBLE_EQ(plane->uvec[i], c.expect_u[i]) << c.what << " u" << i;
      EXPECT_DOUBLE_EQ(plane->vvec[i], c.expect_v[i]) << c.what << " v" << i;
    }
    free_plane(&plane);
    EXPECT_EQ(plane, nullptr);
  }
}

TEST_F(PsurfacePlaneTest, PlaneModesAndFailures) {
  const double zero[3] = {0, 0, 0}, u[3] = {0, 0, 1};
  testing::internal::CaptureStdout();
  // With a zero normal and two zero directions there is nothing to derive an axis from, so the
  // result is code 2 and null.
  EXPECT_EQ(create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 0.0, 0.0, zero, zero, zero), nullptr);
  // The array u is passed in the place of v. It is parallel to the normal, so the cross product
  // that should supply the missing u is zero.
  EXPECT_EQ(create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, zero, zero, u), nullptr);  // v along n
  PLANE* bad = create_plane(7);
  // A null address is not treated like a zero vector: it is reported with code 7 and no direction
  // is derived.
  EXPECT_EQ(create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, zero, static_cast<const double*>(nullptr), u),
            nullptr);
  gco_alloc_fail_after(0);
  EXPECT_EQ(create_plane(-1), nullptr);
  gco_alloc_faults_off();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(2, "create_plane") + gco_error_report(2, "create_plane") +
                gco_error_report(2, "create_plane") + gco_error_report(7, "create_plane") +
                gco_error_report(6, "create_plane"));
  ASSERT_NE(bad, nullptr);
  PLANE* xy = create_plane(0);
  // A bad mode falls back to the same plane that mode 0 gives: normal (0, 0, 1), u along x and v
  // along y. Only the report tells them apart.
  for (PLANE* p : {bad, xy}) {
    EXPECT_EQ(p->a, 0.0);
    EXPECT_EQ(p->c, 1.0);
    EXPECT_EQ(p->uvec[0], 1.0);
    EXPECT_EQ(p->vvec[1], 1.0);
  }
  PLANE* copy = copy_plane(&xy);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, xy);
  EXPECT_EQ(copy->vvec[1], 1.0);
  PLANE* missing = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_plane(&missing), nullptr);
  free_plane(&missing);  // nothing for a missing record
  // Only the copy reports the missing record. free_psurface reports code 1 in the same situation,
  // so the two frees differ here.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(1, "copy_plane"));
  // Any record that owns no array goes through the untyped release.
  void* record = xy;
  free_plane(&record);
  EXPECT_EQ(record, nullptr);
  free_plane(&bad);
  free_plane(&copy);
}

TEST_F(PsurfacePlaneTest, PlaneDump) {
  const double org[3] = {1, 2, 3}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  PLANE* plane = create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -3.0, org, u, v);
  open_progress();
  print_plane(plane);
  // The null plane adds nothing, so the expected text ends with the closing line of the first
  // dump.
  print_plane(nullptr);
  EXPECT_EQ(progress_text(),
            "----------- GCO PLANE OBJECT STRUCTURE -----------\n"
            "<double>\tplane->a\t\t= 0.000000\n"
            "<double>\tplane->b\t\t= 0.000000\n"
            "<double>\tplane->c\t\t= 1.000000\n"
            "<double>\tplane->d\t\t= -3.000000\n"
            "<double>\tplane->org[0]\t= 1.000000\n"
            "<double>\tplane->org[1]\t= 2.000000\n"
            "<double>\tplane->org[2]\t= 3.000000\n"
            "<double>\tplane->uvec[0]\t= 1.000000\n"
            "<double>\tplane->uvec[1]\t= 0.000000\n"
            "<double>\tplane->uvec[2]\t= 0.000000\n"
            "<double>\tplane->vvec[0]\t= 0.000000\n"
            "<double>\tplane->vvec[1]\t= 1.000000\n"
            "<double>\tplane->vvec[2]\t= 0.000000\n"
            "---------------------------------------------------\n");
  free_plane(&plane);
}

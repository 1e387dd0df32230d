/*
 * Exercises the life of a PCURVE: creation in each mode, deep copy, release and text dump. Curves
 * come from create_pcurve or the nurbs_pcurve fixture, and each one is handed back to free_pcurve
 * by address. Error reports go to stdout, so those tests capture it around a call and compare it
 * with gco_error_report, whereas the dumps go to the progress channel, which must be opened before
 * print_pcurve. Allocation faults are switched on through shared state and have to be switched off
 * again before normal work continues in the same test.
 */
#include "gco/records/pcurve.h"

#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "runtime/core/gco_error.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

using curve_fixtures::nurbs_pcurve;
using curve_fixtures::pcurve_knots;

class PcurveTest : public Gcv_test {};

TEST_F(PcurveTest, UniformFormsGenerateClampedKnotsAndExtents) {
  struct Case {
    int mode;
    short degree;
    short npoints;
    char form;
    std::vector<double> knots;
    double end;
  };
  // A curve has npoints + degree - 1 knots, with the end values repeated degree times. For degree
  // 3 and 6 poles that is 8 knots, 0 0 0 1 2 3 3 3, and the range ends at npoints - degree = 3. A
  // Bezier curve with degree + 1 poles has no inner knots, so it ends at 1.
  const Case cases[] = {
      {PCURVE_MODE_BSPLINE, 3, 6, 's', {0, 0, 0, 1, 2, 3, 3, 3}, 3},
      {PCURVE_MODE_BEZIER, 3, 4, 'z', {0, 0, 0, 1, 1, 1}, 1},
      {PCURVE_MODE_BSPLINE, 1, 3, 's', {0, 1, 2}, 2},
      {PCURVE_MODE_BSPLINE, 2, 5, 's', {0, 0, 1, 2, 3, 3}, 3},
  };
  for (const Case& c : cases) {
    // Each pole takes four doubles, x, y, z and weight, so the array must hold 4 * npoints values.
    std::vector<double> poles(4 * c.npoints, 1.0);
    PCURVE* curve = create_pcurve(c.mode, c.degree, c.npoints, poles.data());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->record_type, GCO_PCURVE);
    EXPECT_EQ(curve->form, c.form);
    EXPECT_EQ(pcurve_knots(curve), c.knots) << "mode " << c.mode << " degree " << c.degree;
    EXPECT_EQ(curve->extents[0], 0.0);
    EXPECT_EQ(curve->extents[1], c.end);
    EXPECT_EQ(curve->trim_flag, 0);
    EXPECT_EQ(curve->origin[0], 0.0);
    EXPECT_EQ(curve->cache, nullptr);
    // Takes the address of the pointer and clears it, so the caller keeps no dangling pointer.
    free_pcurve(&curve);
    EXPECT_EQ(curve, nullptr);
  }
}

TEST_F(PcurveTest, NurbsModeCopiesEveryValueAndTakesExtentsByTrimFlag) {
  const std::vector<std::vector<double>> poles = {{0, 0, 0, 1}, {1, 2, 0, 0.5}, {3, 0, 0, 1}};
  // Three poles of degree 2 need 3 + 2 - 1 = 4 knots. The inner step is 4 rather than 1, so
  // generated knots could not pass for these.
  const std::vector<double> knots = {0, 0, 4, 4};
  const double origin[3] = {5, 6, 7};
  const std::vector<double> flat = curve_fixtures::flat_poles(poles);
  const double extents[2] = {1, 2};
  // The same extents, 1 and 2, are passed both times. With trim 0 they are ignored and the range
  // is taken from the first and last knot, 0 and 4; with trim 1 they are stored as given.
  for (short trim : {0, 1}) {
    PCURVE* curve = create_pcurve(PCURVE_MODE_NURBS, 2, 3, flat.data(), knots.data(), origin,
                                  trim, extents, 1, 1, 7, 8, 9);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->form, 'n');
    EXPECT_EQ(pcurve_knots(curve), knots);
    EXPECT_EQ(curve->poles[1][1], 2.0);
    EXPECT_EQ(curve->poles[1][3], 0.5);
    // The curve owns its own knot array; the caller's vector stays the caller's.
    EXPECT_NE(curve->knots, knots.data());
    EXPECT_EQ(curve->origin[2], 7.0);
    EXPECT_EQ(curve->trim_flag, trim);
    EXPECT_EQ(curve->extents[0], trim ? 1.0 : 0.0);
    EXPECT_EQ(curve->extents[1], trim ? 2.0 : 4.0);
    EXPECT_EQ(curve->uniform, 1);
    EXPECT_EQ(curve->rational, 1);
    EXPECT_EQ(curve->extra_flags[0], 7);
    EXPECT_EQ(curve->extra_flags[2], 9);
    free_pcurve(&curve);
  }
}

TEST_F(PcurveTest, DefaultAndEmptyModes) {
  // The default curve has degree 2 but four poles, and no knot array. Form 'z' therefore
  // guarantees neither npoints == degree + 1 nor non-null knots.
  PCURVE* def = create_pcurve(-1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->form, 'z');
  EXPECT_EQ(def->degree, 2);
  EXPECT_EQ(def->npoints, 4);
  EXPECT_EQ(def->knots, nullptr);
  const double expected[4][4] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, -1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(def->poles[i][k], expected[i][k]);
  }
  // Mode 0 gives a real record without arrays, which must still be freed.
  PCURVE* empty = create_pcurve(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->form, 0);
  EXPECT_EQ(empty->npoints, 0);
  EXPECT_EQ(empty->poles, nullptr);
  EXPECT_EQ(empty->knots, nullptr);
  free_pcurve(&def);
  free_pcurve(&empty);
}

TEST_F(PcurveTest, BadArgumentsAreReported) {
  const double poles[8] = {0, 0, 0, 1, 1, 0, 0, 1};
  const double knots[2] = {0, 1};
  const double origin[3] = {0, 0, 0};
  const double extents[2] = {0, 1};

  testing::internal::CaptureStdout();
  // An unknown mode is reported but still returns a record, unlike the bad arguments below, which
  // return null. The caller has to free it.
  PCURVE* bad_mode = create_pcurve(703);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_pcurve"));
  ASSERT_NE(bad_mode, nullptr);  // the empty record
  EXPECT_EQ(bad_mode->form, 0);
  free_pcurve(&bad_mode);

  // The lambdas capture nothing, so they convert to plain function pointers; the valid arrays
  // reach them as parameters, and each case spoils a single argument. Null arrays report code 7, a
  // count or degree out of range code 2.
  struct Case {
    const char* what;
    int code;
    PCURVE* (*make)(const double*, const double*, const double*, const double*);
  };
  const Case cases[] = {
      {"null poles", 7,
       [](const double*, const double*, const double*, const double*) {
         return create_pcurve(PCURVE_MODE_BSPLINE, 1, 2, static_cast<const double*>(nullptr));
       }},
      {"null knots", 7,
       [](const double* p, const double*, const double* o, const double* e) {
         return create_pcurve(PCURVE_MODE_NURBS, 1, 2, p, static_cast<const double*>(nullptr), o,
                              0, e, 0, 0, 0, 0, 0);
       }},
      {"null origin", 7,
       [](const double* p, const double* k, const double*, const double* e) {
         return create_pcurve(PCURVE_MODE_NURBS, 1, 2, p, k, static_cast<const double*>(nullptr),
                              0, e, 0, 0, 0, 0, 0);
       }},
      {"null extents", 7,
       [](const double* p, const double* k, const double* o, const double*) {
         return create_pcurve(PCURVE_MODE_NURBS, 1, 2, p, k, o, 0,
                              static_cast<const double*>(nullptr), 0, 0, 0, 0, 0);
       }},
      {"no poles", 2,
       [](const double* p, const double*, const double*, const double*) {
         return create_pcurve(PCURVE_MODE_BEZIER, 1, 0, p);
       }},
      {"negative degree", 2,
       [](const double* p, const double*, const double*, const double*) {
         return create_pcurve(PCURVE_MODE_BSPLINE, -2, 2, p);
       }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    PCURVE* curve = c.make(poles, knots, origin, extents);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(c.code, "create_pcurve"))
        << c.what;
    EXPECT_EQ(curve, nullptr) << c.what;
  }
}

TEST_F(PcurveTest, FailedAllocationsReportAndReturnNull) {
  // Three poles of degree 2, enough for generated knots, so that creation passes through all three
  // allocations and each can be made to fail in turn.
  const double poles[12] = {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1};
  // Allocations: the record, the poles, the knots.
  EXPECT_EQ(expect_record_failures_reported(
                "create_pcurve", [&] { return create_pcurve(PCURVE_MODE_BSPLINE, 2, 3, poles); },
                free_pcurve, report_is(gco_error_report(6, "create_pcurve"))),
            3);
  // The number of failures is not compared here: the default curve has no knot array, so the count
  // of three does not carry over.
  expect_record_failures_reported(
      "create_pcurve default", [] { return create_pcurve(-1); }, free_pcurve,
      report_is(gco_error_report(6, "create_pcurve")));
  // A NURBS curve copies its knots into the room made for them.
  const double knots[4] = {0, 0, 1, 1}, origin[3] = {1, 2, 3}, extents[2] = {0.2, 0.9};
  EXPECT_EQ(expect_record_failures_reported(
                "create_pcurve nurbs",
                [&] {
                  return create_pcurve(PCURVE_MODE_NURBS, 2, 3, poles, knots, origin, 1, extents, 0, 1,
                                       0, 0, 0);
                },
                free_pcurve, report_is(gco_error_report(6, "create_pcurve"))),
            3);
}

TEST_F(PcurveTest, CopyIsDeepAndRegeneratesUniformKnots) {
  PCURVE* nurbs = nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 2, 0, 0.5}, {3, 0, 0, 1}}, {0, 0, 4, 4},
                               {1, 2, 3}, 1, {1, 3}, 1);
  ASSERT_NE(nurbs, nullptr);
  // The source goes in by address but is left in place; both records must be freed separately.
  PCURVE* copy = copy_pcurve(&nurbs);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->poles, nurbs->poles);
  EXPECT_NE(copy->knots, nurbs->knots);
  EXPECT_EQ(pcurve_knots(copy), pcurve_knots(nurbs));
  EXPECT_EQ(copy->extents[0], 1.0);
  EXPECT_EQ(copy->extents[1], 3.0);
  EXPECT_EQ(copy->trim_flag, 1);
  EXPECT_EQ(copy->rational, 1);
  EXPECT_EQ(copy->origin[1], 2.0);
  // Changing the source after the copy shows that no array is shared: the copy keeps 1.0 and 4.0
  // while the source holds 99 and 98.
  nurbs->poles[1][0] = 99;
  nurbs->knots[2] = 98;
  EXPECT_EQ(copy->poles[1][0], 1.0);
  EXPECT_EQ(copy->knots[2], 4.0);
  free_pcurve(&nurbs);
  free_pcurve(&copy);

  const double poles[24] = {};
  PCURVE* bspline = create_pcurve(PCURVE_MODE_BSPLINE, 3, 6, poles);
  ASSERT_NE(bspline, nullptr);
  // Overwrites all 6 + 3 - 1 = 8 knots with 10 to 17. The copy of an 's' curve builds its knots
  // anew from degree and pole count, so hand-edited knots are lost in copying; only the NURBS form
  // carries them over.
  for (int i = 0; i < 8; ++i) bspline->knots[i] = 10 + i;
  PCURVE* fresh = copy_pcurve(&bspline);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->form, 's');
  EXPECT_EQ(pcurve_knots(fresh), (std::vector<double>{0, 0, 0, 1, 2, 3, 3, 3}));
  free_pcurve(&bspline);
  free_pcurve(&fresh);

  // An empty record can be copied too, and the result is another empty record, not null.
  PCURVE* empty = create_pcurve(0);
  PCURVE* empty_copy = copy_pcurve(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->poles, nullptr);
  EXPECT_EQ(empty_copy->form, 0);
  free_pcurve(&empty);
  free_pcurve(&empty_copy);
}

TEST_F(PcurveTest, CopyAndFreeFailures) {
  PCURVE* missing = nullptr;
  testing::internal::CaptureStdout();
  // The address is valid but the pointer behind it is null. Both calls report code 1, in the order
  // they are made, so the expected text is the two reports joined.
  EXPECT_EQ(copy_pcurve(&missing), nullptr);
  free_pcurve(&missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(1, "copy_pcurve") + gco_error_report(1, "free_pcurve"));

  PCURVE* odd = create_pcurve(-1);
  // A form that copy_pcurve does not know stops the copy with code 4 and a null result.
  odd->form = 'q';
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_pcurve(&odd), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(4, "copy_pcurve"));

  // The form has to be valid again, or the copy would stop at code 4 before it reached an
  // allocation.
  odd->form = 'z';
  // The first allocation fails inside create_pcurve, which reports code 6; copy_pcurve then gets
  // null and adds its own code 1. One failure thus prints two reports, the inner one first.
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_pcurve(&odd), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(6, "create_pcurve") + gco_error_report(1, "copy_pcurve"));
  gco_alloc_faults_off();
  free_pcurve(&odd);
}

TEST_F(PcurveTest, FreeReleasesTheCacheWithAnAliasedArray) {
  PCURVE* curve = nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1});
  ASSERT_NE(curve, nullptr);
  // The cache and its arrays come from gco_calloc because free_pcurve takes them over together
  // with the curve.
  auto* cache = static_cast<PCURVE_CACHE*>(gco_calloc(1, sizeof(PCURVE_CACHE)));
  cache->nknots = 2;
  cache->knot_values = static_cast<double*>(gco_calloc(2, sizeof(double)));
  cache->knot_mults = static_cast<int*>(gco_calloc(2, sizeof(int)));
  cache->nsamples = 2;
  // sample_params may point to the same memory as knot_values, so the release has to compare the
  // two pointers before freeing; otherwise this block would be freed twice.
  cache->sample_params = cache->knot_values;  // the same allocation
  // Two samples at six doubles each.
  cache->sample_points = static_cast<double*>(gco_calloc(12, sizeof(double)));
  curve->cache = cache;
  free_pcurve(&curve);  // the sanitizer build proves every array went once
  EXPECT_EQ(curve, nullptr);
  // A null cache is accepted and stays null, so a curve without a cache needs no special case.
  PCURVE_CACHE* none = nullptr;
  free_pcurve_cache(&none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(PcurveTest, DumpOfNurbsCurvePrintsKnotsInLinesOfFiveAndSix) {
  std::vector<std::vector<double>> poles;
  for (int i = 0; i < 10; ++i) poles.push_back({double(i), 0.5, 0, 2});
  // Ten poles of degree 3 need 10 + 3 - 1 = 12 knots. They print as 5 + 6 + 1: five after the
  // label, six on the next line, one left over, which covers both line breaks and a partial last
  // line.
  std::vector<double> knots = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9};  // 12 knots
  PCURVE* curve = nurbs_pcurve(3, poles, knots, {1, 2, 3}, 1, {0.5, 8.5}, 1);
  ASSERT_NE(curve, nullptr);
  open_progress();
  print_pcurve(curve);
  std::string expected =
      "----------- GCO PCURVE OBJECT STRUCTURE -----------\n"
      "Nurbs curve\n"
      "pcurve  degree u 3\n"
      "pcurve  npoints 10\n"
      "      origin 1.000000000 2.000000000 3.000000000\n"
      "Control points\n";
  // Index and x are the same number here, hence i twice. The weight 2 is printed last with six
  // decimals where the coordinates have nine; the non-rational Bezier dump in the next test prints
  // no weight.
  for (int i = 0; i < 10; ++i) {
    expected += "      " + std::to_string(i) + "   " + std::to_string(i) +
                ".000000000 0.500000000 0.000000000 2.000000\n";
  }
  expected +=
      " \nknots      0.000000000 0.000000000 1.000000000 2.000000000 3.000000000 \n"
      " 4.000000000 5.000000000 6.000000000 7.000000000 8.000000000 9.000000000 \n"
      " 9.000000000 \n"
      "  trim flag set\n"
      "  extents 0.500000000 8.500000000\n"
      " \n"
      " \n"
      "---------------------- END ---------------------------\n";
  EXPECT_EQ(progress_text(), expected);
  free_pcurve(&curve);
}

TEST_F(PcurveTest, DumpOfBezierAndUnknownForms) {
  PCURVE* curve = create_pcurve(-1);
  open_progress();
  print_pcurve(curve);
  // An unknown form shortens the dump to the heading, one message and the end line, without
  // degree, poles or extents.
  curve->form = 'x';
  print_pcurve(curve);
  // Null prints nothing, so the expected text holds just the two dumps before it.
  print_pcurve(nullptr);
  EXPECT_EQ(progress_text(),
            "----------- GCO PCURVE OBJECT STRUCTURE -----------\n"
            "Bezier curve\n"
            "pcurve  degree u 2\n"
            "pcurve  npoints 4\n"
            "      origin 0.000000000 0.000000000 0.000000000\n"
            "Control points\n"
            "      0   0.000000000 0.000000000 0.000000000\n"
            "      1   1.000000000 1.000000000 0.000000000\n"
            "      2   1.000000000 0.000000000 0.000000000\n"
            "      3   1.000000000 -1.000000000 0.000000000\n"
            " \n"
            " \n"
            "---------------------- END ---------------------------\n"
            "----------- GCO PCURVE OBJECT STRUCTURE -----------\n"
            "Unknown curve type\n"
            " \n"
            "---------------------- END ---------------------------\n");
  free_pcurve(&curve);
}

/*
 * Exercises the create, copy, modify, print and free calls for POINT, CONIC and STRING records,
 * plus make_axis_system. The first argument of a create call is a mode or item that settles which
 * arguments follow it. Error reports arrive on stdout, so they are captured and compared with
 * gco_error_report(code, function name). Allocation failures are staged with
 * gco_alloc_fail_after(n), which lets n allocations through before one fails. Dumps are read
 * through progress_text instead, and open_progress has to run before the print calls. Copy, modify
 * and free take the address of the record pointer, which lets a free set it to null.
 */
#include "gco/records/point_conic_string.h"

#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"


// Adds nothing to Gcv_test; TEST_F takes the suite name from the fixture class, so the derived
// class gives these tests a name of their own.
class PointConicStringTest : public Gcv_test {};

namespace {
// Nine values in row order. They live at namespace scope so that the captureless lambdas in
// ConicFailures can use them.
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kVertex[3] = {1, 2, 3};
}  // namespace

// ---- POINT ---------------------------------------------------------------
TEST_F(PointConicStringTest, PointModes) {
  const double xyz[3] = {4, 5, 6};
  // The three modes get their coordinates in different ways: as three values, from an array of
  // three, or, for -1, from the built-in default at the origin.
  POINT* by_values = create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0);
  POINT* by_address = create_point(POINT_MODE_ADDRESS, xyz);
  POINT* origin = create_point(-1);
  ASSERT_TRUE(by_values && by_address && origin);
  EXPECT_EQ(by_values->record_type, GCO_POINT);
  EXPECT_EQ(by_values->z, 3.0);
  EXPECT_EQ(by_address->y, 5.0);
  EXPECT_EQ(origin->x, 0.0);

  // googletest allows one stdout capture at a time, so each CaptureStdout needs its
  // GetCapturedStdout before the next one starts.
  testing::internal::CaptureStdout();
  POINT* bad = create_point(102);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_point"));
  ASSERT_NE(bad, nullptr);  // still returned

  // With 0, the very first allocation fails, which for a point is the record itself. The faults
  // are switched off again before the copy below, which has to succeed.
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_point(0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_point"));
  gco_alloc_faults_off();

  // The copy has to be a separate record, since both pointers are freed in the loop that follows.
  POINT* copy = vx_copy_point(&by_values);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, by_values);
  EXPECT_EQ(copy->y, 2.0);
  // Each free gets the address of the caller's own variable, so the variable itself becomes null.
  // The calls after the loop depend on this: they use copy as their missing record.
  for (POINT** p : {&by_values, &by_address, &origin, &bad, &copy}) {
    free_point(p);
    EXPECT_EQ(*p, nullptr);
  }
  testing::internal::CaptureStdout();
  free_point(&copy);
  // Both calls share one capture, so the expected text is the two reports joined in call order,
  // the free first and then the copy.
  EXPECT_EQ(vx_copy_point(&copy), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(1, "free_point") + gco_error_report(1, "vx_copy_point"));
}

TEST_F(PointConicStringTest, PointDump) {
  POINT* point = create_point(POINT_MODE_VALUES, 1.5, -2.0, 0.25);
  open_progress();
  print_point(point);
  // A null record adds no text: the expected dump holds the block of the first call and nothing
  // after it.
  print_point(nullptr);
  EXPECT_EQ(progress_text(),
            "----------- GCO POINT OBJECT STRUCTURE -----------\n"
            "<int>\tpoint->x\t\t= 1.500000\n"
            "<int>\tpoint->y\t\t= -2.000000\n"
            "<int>\tpoint->z\t\t= 0.250000\n"
            "---------------------------------------------------\n");
  free_point(&point);
}

// ---- CONIC ---------------------------------------------------------------
TEST_F(PointConicStringTest, ConicModesSetTheirFormAndValues) {
  // The argument list differs by form. An arc takes vertex, hmajor, the two angles and the
  // orientation; ellipse and hyperbola add theta before hmajor and hminor after it; a parabola has
  // theta but no hminor.
  CONIC* arc = create_conic(CONIC_MODE_ARC, kVertex, 2.0, 0.5, 1.5, kIdentity);
  CONIC* ellipse = create_conic(CONIC_MODE_ELLIPSE, kVertex, 0.3, 4.0, 2.0, -1.0, 1.0, kIdentity);
  CONIC* hyperbola = create_conic(CONIC_MODE_HYPERBOLA, kVertex, 0.3, 4.0, 2.0, -1.0, 1.0, kIdentity);
  CONIC* parabola = create_conic(CONIC_MODE_PARABOLA, kVertex, 0.3, 4.0, -2.0, 2.0, kIdentity);
  ASSERT_TRUE(arc && ellipse && hyperbola && parabola);
  EXPECT_EQ(arc->type, 'a');
  // Fields for which the mode has no argument read 0: theta and hminor for the arc, and hminor
  // alone for the parabola further down.
  EXPECT_EQ(arc->theta, 0.0);
  EXPECT_EQ(arc->hminor, 0.0);
  EXPECT_EQ(arc->hmajor, 2.0);
  EXPECT_EQ(arc->start_angle, 0.5);
  EXPECT_EQ(arc->vertex.z, 3.0);
  EXPECT_EQ(ellipse->type, 'e');
  EXPECT_EQ(ellipse->hminor, 2.0);
  EXPECT_EQ(hyperbola->type, 'h');
  EXPECT_EQ(hyperbola->theta, 0.3);
  EXPECT_EQ(parabola->type, 'p');
  EXPECT_EQ(parabola->hminor, 0.0);
  EXPECT_EQ(parabola->end_angle, 2.0);
  for (CONIC** c : {&arc, &ellipse, &hyperbola, &parabola}) free_conic(c);
}

TEST_F(PointConicStringTest, ConicOrientationIsCleanedAndMadeOrthonormal) {
  // 1e-16 off the diagonal is taken as 0; a wrong second column is rebuilt
  // as Z x X from the first and third.
  const double noisy[9] = {1, 7, 1e-16, 0, 7, 0, 0, 7, 1};
  // Read row by row, the columns are X = (1, 0, 0), (7, 7, 7) and Z = (1e-16, 0, 1). Once the tiny
  // value is cleared, Z x X = (0, 0, 1) x (1, 0, 0) = (0, 1, 0), which replaces the column of
  // sevens.
  CONIC* conic = create_conic(CONIC_MODE_ARC, kVertex, 1.0, 0.0, 1.0, noisy);
  ASSERT_NE(conic, nullptr);
  const double expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    // The comparison is exact, so a leftover 1e-16 in orient[0][2] would fail here.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(conic->orient[i][j], expected[i][j]) << i << j;
  }
  free_conic(&conic);

  // Parallel first and third columns: null, and no message.
  const double parallel[9] = {1, 0, 1, 0, 1, 0, 0, 0, 0};
  // Both columns are (1, 0, 0), so their cross product is zero and no second axis can be formed.
  // The caller learns of this from the null result alone, unlike the failures in the next test.
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_conic(CONIC_MODE_ARC, kVertex, 1.0, 0.0, 1.0, parallel), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PointConicStringTest, ConicFailures) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each call is stored
    // and not run at once, so that it executes inside the capture of its own row.
    CONIC* (*make)();
    std::string report;
  };
  const Case cases[] = {
      {"bad mode", [] { return create_conic(202); }, gco_error_report(2, "create_conic")},
      {"null orientation",
       [] {
         return create_conic(CONIC_MODE_ARC, kVertex, 1.0, 0.0, 1.0,
                             static_cast<const double*>(nullptr));
       },
       gco_error_report(7, "create_conic")},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.make(), nullptr) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << c.what;
  }
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  // Even the default mode, which needs no further arguments, has to allocate its record, so it
  // shows the allocation report on its own.
  EXPECT_EQ(create_conic(-1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_conic"));
}

TEST_F(PointConicStringTest, ConicCopyGoesThroughTheCreateModeOfItsForm) {
  CONIC* arc = create_conic(CONIC_MODE_ARC, kVertex, 2.0, 0.5, 1.5, kIdentity);
  arc->theta = 0.7;  // an arc carries no rotation: the copy drops it
  // Both fields are planted after creation. The copy is made again from the arguments an arc
  // takes, so neither 0.7 nor 3.0 reaches it, while hmajor and the angles do.
  arc->hminor = 3.0;
  CONIC* copy = copy_conic(&arc);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, arc);
  EXPECT_EQ(copy->type, 'a');
  EXPECT_EQ(copy->theta, 0.0);
  EXPECT_EQ(copy->hminor, 0.0);
  EXPECT_EQ(copy->hmajor, 2.0);
  EXPECT_EQ(copy->end_angle, 1.5);
  free_conic(&copy);

  // Type 0 marks a conic without a form. Copying it succeeds and gives another empty record,
  // whereas the unknown type 'x' below is refused with code 4.
  CONIC* empty = create_conic(0);
  CONIC* empty_copy = copy_conic(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->type, 0);

  arc->type = 'x';
  CONIC* missing = nullptr;
  // One capture covers three failures: an unknown form, a missing record to copy and a missing
  // record to free. The reports must appear in that order.
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_conic(&arc), nullptr);
  EXPECT_EQ(copy_conic(&missing), nullptr);
  free_conic(&missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(4, "copy_conic") +
                                                        gco_error_report(1, "copy_conic") +
                                                        gco_error_report(1, "free_conic"));
  for (CONIC** c : {&arc, &empty, &empty_copy}) free_conic(c);
}

TEST_F(PointConicStringTest, UnitCircleDump) {
  // Mode -1 gives an arc of hmajor 1 about the origin. Its end angle is 2 * pi, printed as
  // 6.28318531, and hminor is 0 as for any conic made in arc mode.
  CONIC* circle = create_conic(-1);
  ASSERT_NE(circle, nullptr);
  open_progress();
  print_conic(circle);
  EXPECT_EQ(progress_text(),
            "----------- GCO CONIC OBJECT STRUCTURE -----------\n"
            "<char>\t\t conic->type = 'a'\n"
            "<double>\t conic->vertex.x = 0.00000000\n"
            "<double>\t conic->vertex.y = 0.00000000\n"
            "<double>\t conic->vertex.z = 0.00000000\n"
            "<double>\t conic->theta = 0.00000000\n"
            "<double>\t conic->hmajor = 1.00000000\n"
            "<double>\t conic->hminor = 0.00000000\n"
            "<double>\t conic->start_angle = 0.00000000\n"
            "<double>\t conic->end_angle = 6.28318531\n"
            "<double>\t conic->orient[0][0] = 1.00000000\n"
            "<double>\t conic->orient[0][1] = 0.00000000\n"
            "<double>\t conic->orient[0][2] = 0.00000000\n"
            "<double>\t conic->orient[1][0] = 0.00000000\n"
            "<double>\t conic->orient[1][1] = 1.00000000\n"
            "<double>\t conic->orient[1][2] = 0.00000000\n"
            "<double>\t conic->orient[2][0] = 0.00000000\n"
            "<double>\t conic->orient[2][1] = 0.00000000\n"
            "<double>\t conic->orient[2][2] = 1.00000000\n"
            "---------------------- END ---------------------------\n");
  free_conic(&circle);
}

TEST_F(PointConicStringTest, AxisSystemFromModelAxes) {
  const double p[3] = {1, 2, 3};
  double x[3] = {0, 2, 0};
  double y[3] = {-1, 1, 0};  // only a hint in the plane
  double local[3], orient[3][3];
  ASSERT_EQ(make_axis_system(p, x, y, local, orient), 0);
  // X = (0, 1, 0), Z = unit(X x Y) = (0, 0, 1), Y = Z x X = (-1, 0, 0).
  const double expected[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(orient[i][j], expected[i][j]);
  }
  // The y argument is also an output: the hint (-1, 1, 0) comes back as the true axis (-1, 0, 0),
  // so callers must not expect their own vector to survive.
  EXPECT_EQ(y[0], -1.0);
  EXPECT_EQ(y[1], 0.0);
  // local holds p measured along each axis: p.X = 2, p.Y = -1 and p.Z = 3 for p = (1, 2, 3).
  EXPECT_EQ(local[0], 2.0);
  EXPECT_EQ(local[1], -1.0);
  EXPECT_EQ(local[2], 3.0);

  double zero[3] = {0, 0, 0};
  double parallel[3] = {0, 5, 0};
  double x2[3] = {0, 1, 0};
  // The 42 is a marker. A zero X, or a Y parallel to X, leaves no plane to build from, and both
  // failures must return -1 before writing to local.
  local[0] = 42;
  EXPECT_EQ(make_axis_system(p, zero, y, local, orient), -1);
  EXPECT_EQ(make_axis_system(p, x2, parallel, local, orient), -1);
  EXPECT_EQ(local[0], 42.0);
}

// ---- STRING --------------------------------------------------------------
TEST_F(PointConicStringTest, StringItemsBuildSections) {
  // Three points of x, y, z each, laid end to end. Point i starts at index 3 * i, so points[2].y
  // comes from three[7], which is 1.
  const double three[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  // The arguments form a list: an item, the values that belong to it, then the next item, up to
  // STRING_ITEM_END. Each points or line item adds one section, in list order.
  STRING* string = create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_LINE, 5.0, 5.0,
                                 5.0, 6.0, 6.0, 6.0, STRING_ITEM_END);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->record_type, GCO_STRING);
  ASSERT_EQ(string->nsections, 2);
  EXPECT_EQ(string->sections[0].npoints, 3);
  EXPECT_EQ(string->sections[0].points[2].y, 1.0);
  EXPECT_EQ(string->sections[1].npoints, 2);
  EXPECT_EQ(string->sections[1].points[1].z, 6.0);

  const double line[6] = {1, 2, 3, 4, 5, 6};
  // An item of points needs a count first, here 2 followed by six coordinates. A line item has no
  // count because it holds exactly two points, so its address must lead to six values.
  STRING* by_values = create_string(STRING_ITEM_POINTS, 2, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0,
                                    STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END);
  ASSERT_NE(by_values, nullptr);
  ASSERT_EQ(by_values->nsections, 2);
  EXPECT_EQ(by_values->sections[0].points[1].x, 4.0);
  EXPECT_EQ(by_values->sections[1].points[0].z, 3.0);

  // An item -1 or 0 after others ends the list and drops what was built.
  STRING* def = create_string(STRING_ITEM_LINE_ADDRESS, line, -1);
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(def->nsections, 1);
  // The dropped line would give x = 1 here and y = 5 in the next check, so 0 and 1 can only come
  // from the default section.
  EXPECT_EQ(def->sections[0].points[0].x, 0.0);
  EXPECT_EQ(def->sections[0].points[1].y, 1.0);
  STRING* none = create_string(STRING_ITEM_LINE_ADDRESS, line, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->nsections, 0);
  EXPECT_EQ(none->sections, nullptr);

  // An unknown item is reported; the next value is the next item.
  testing::internal::CaptureStdout();
  STRING* skipped = create_string(999, STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_string"));
  ASSERT_NE(skipped, nullptr);
  EXPECT_EQ(skipped->nsections, 1);
  for (STRING** s : {&string, &by_values, &def, &none, &skipped}) free_string(s);
}

TEST_F(PointConicStringTest, StringFailuresReleaseThePartlyBuiltRecord) {
  const double line[6] = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    // Counted from 0 within one call: 0 is the record, 1 the points of the first section, and 3
    // falls in the work for the second section.
    long fail_at;  // allocation to fail, -1 none
    STRING* (*make)(const double*);
    int code;
  };
  // The null address and the zero count need no failing allocation, hence -1. They report
  // different codes: 7 for a missing address, 2 for a count of 0.
  const Case cases[] = {
      {"record", 0, [](const double* l) { return create_string(STRING_ITEM_LINE_ADDRESS, l, 304); }, 6},
      {"points", 1, [](const double* l) { return create_string(STRING_ITEM_LINE_ADDRESS, l, 304); }, 6},
      {"second section", 3,
       [](const double* l) { return create_string(303, l, STRING_ITEM_LINE_ADDRESS, l, 304); }, 6},
      {"null address", -1,
       [](const double*) {
         return create_string(STRING_ITEM_POINTS_ADDRESS, 2, static_cast<const double*>(nullptr), 304);
       },
       7},
      {"no points", -1,
       [](const double* l) { return create_string(STRING_ITEM_POINTS_ADDRESS, 0, l, 304); }, 2},
  };
  for (const Case& c : cases) {
    if (c.fail_at >= 0) gco_alloc_fail_after(c.fail_at);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.make(line), nullptr) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(c.code, "create_string"))
        << c.what;
    // Switched off after every row, so that the rows with -1 run with working allocation and fail
    // for their own reason.
    gco_alloc_faults_off();
  }
}

TEST_F(PointConicStringTest, ModifyStringAppendsAndReplaces) {
  const double line[6] = {1, 2, 3, 4, 5, 6};
  const double three[9] = {7, 7, 7, 8, 8, 8, 9, 9, 9};
  STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END);
  // Appending works in place: the same record pointer comes back, now with one more section.
  EXPECT_EQ(modify_string(&string, STRING_MODIFY_APPEND, 3, three), string);
  ASSERT_EQ(string->nsections, 2);
  EXPECT_EQ(string->sections[1].points[2].x, 9.0);

  STRING* missing = nullptr;
  EXPECT_EQ(modify_string(&missing, STRING_MODIFY_APPEND, 3, three), nullptr);
  EXPECT_EQ(missing, nullptr);

  // Failures leave the record as it was.
  testing::internal::CaptureStdout();
  modify_string(&string, STRING_MODIFY_APPEND, 3, static_cast<const double*>(nullptr));
  // An append needs more than one allocation. Failing the first and then the second shows that the
  // section count does not change even when the work stops halfway.
  gco_alloc_fail_after(0);
  modify_string(&string, STRING_MODIFY_APPEND, 3, three);
  gco_alloc_fail_after(1);
  modify_string(&string, STRING_MODIFY_APPEND, 3, three);
  gco_alloc_faults_off();
  modify_string(&string, 2);
  modify_string(&string, STRING_MODIFY_REPLACE, &missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(7, "modify_string") + gco_error_report(6, "modify_string") +
                gco_error_report(6, "modify_string") + gco_error_report(3, "modify_string") +
                gco_error_report(1, "modify_string"));
  EXPECT_EQ(string->nsections, 2);

  STRING* other = create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_END);
  // Replace keeps the address of the target and fills it with a copy of the source. The source
  // still belongs to the caller, which is why both are freed at the end.
  STRING* replaced = modify_string(&string, STRING_MODIFY_REPLACE, &other);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced, string);
  EXPECT_NE(replaced, other);
  EXPECT_EQ(string->nsections, 1);
  EXPECT_EQ(string->sections[0].points[0].x, 7.0);
  // A record replaced by a copy of itself survives.
  EXPECT_NE(modify_string(&other, STRING_MODIFY_REPLACE, &other), nullptr);
  EXPECT_EQ(other->sections[0].points[1].y, 8.0);
  free_string(&string);
  free_string(&other);
}

TEST_F(PointConicStringTest, CopyStringIsDeep) {
  const double line[6] = {1, 2, 3, 4, 5, 6};
  const double three[9] = {7, 7, 7, 8, 8, 8, 9, 9, 9};
  STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_POINTS_ADDRESS, 3,
                                 three, STRING_ITEM_END);
  STRING* copy = copy_string(&string);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->nsections, 2);
  EXPECT_NE(copy->sections[1].points, string->sections[1].points);
  // Changing the source after the copy shows that the points are not shared: the copy still reads
  // 7.
  string->sections[1].points[0].x = -1;
  EXPECT_EQ(copy->sections[1].points[0].x, 7.0);
  EXPECT_EQ(copy->sections[1].npoints, 3);

  STRING* empty = create_string(0);
  STRING* empty_copy = copy_string(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->nsections, 0);
  EXPECT_EQ(empty_copy->sections, nullptr);

  // A failure while appending the second section gives no copy at all.
  gco_alloc_fail_after(3);
  testing::internal::CaptureStdout();
  // The extra section is added through modify_string, so its allocation report comes first and
  // copy_string then adds its own code 1. The caller gets null, not a copy with one section.
  EXPECT_EQ(copy_string(&string), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(6, "modify_string") + gco_error_report(1, "copy_string"));
  gco_alloc_faults_off();
  for (STRING** s : {&string, &copy, &empty, &empty_copy}) free_string(s);
}

TEST_F(PointConicStringTest, StringDumpNumbersSegmentsWhenThereAreSeveral) {
  const double three[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  STRING* string = create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_LINE, 5.0, 5.0,
                                 5.0, 6.0, 6.0, 6.0, STRING_ITEM_END);
  // A string with one section prints its points without a "Segment" heading. Point numbers start
  // at 1 again in each section.
  STRING* single = create_string(STRING_ITEM_LINE, 0.5, 0.0, 0.0, 1.5, 0.0, 0.0, STRING_ITEM_END);
  open_progress();
  print_string(string);
  print_string(single);
  EXPECT_EQ(progress_text(),
            "----------- GCO STRING OBJECT STRUCTURE -----------\n"
            "number of sections 2\n"
            "Segment 1\n"
            "      1   0.00000000 0.00000000 0.00000000\n"
            "      2   1.00000000 0.00000000 0.00000000\n"
            "      3   1.00000000 1.00000000 0.00000000\n"
            " \n"
            "Segment 2\n"
            "      1   5.00000000 5.00000000 5.00000000\n"
            "      2   6.00000000 6.00000000 6.00000000\n"
            " \n"
            "---------------------- END ---------------------------\n"
            "----------- GCO STRING OBJECT STRUCTURE -----------\n"
            "number of sections 1\n"
            "      1   0.50000000 0.00000000 0.00000000\n"
            "      2   1.50000000 0.00000000 0.00000000\n"
            " \n"
            "---------------------- END ---------------------------\n");
  free_string(&string);
  free_string(&single);
}

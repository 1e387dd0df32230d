/*
 * Checks how four related record types, generators and the tabulated, revolved and ruled surfaces
 * built on them, are created, copied, dumped and freed. A mode argument picks the kind of record:
 * -1 gives a filled default, 0 an empty record, and a values or copy mode duplicates what the
 * caller passes by address. The tests therefore release their inputs separately from the records
 * and compare pointers to prove that nothing is shared. Failure tests capture stdout and compare
 * it with the expected error reports in call order. Injected allocation faults must be switched
 * off again before further records are built.
 */
#include "gco/records/swept_surfaces.h"

#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"


class SweptSurfacesTest : public Gcv_test {};

namespace {
// Makes a string of one section with two points. The double parameters convert the integer
// literals used by callers before they reach create_string, and the item list must end with
// STRING_ITEM_END. The caller owns the result.
STRING* line(double x0, double y0, double z0, double x1, double y1, double z1) {
  return create_string(STRING_ITEM_LINE, x0, y0, z0, x1, y1, z1, STRING_ITEM_END);
}

// Casts without checking, so the generator must hold a string with at least one section. The
// reference points into the generator's own data and dies with it.
const STRING_SECTION& section(const GENERATOR* g) {
  return static_cast<const STRING*>(g->gen_entity)->sections[0];
}
}  // namespace

// ---- GENERATOR -----------------------------------------------------------
TEST_F(SweptSurfacesTest, GeneratorModesHoldAPrivateCopy) {
  // The default generator is a point at the origin, not an empty holder.
  GENERATOR* def = create_generator(-1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->record_type, GCO_GENERATOR);
  EXPECT_EQ(def->gen_type, GCO_POINT);
  ASSERT_NE(def->gen_entity, nullptr);
  EXPECT_EQ(static_cast<POINT*>(def->gen_entity)->x, 0.0);

  GENERATOR* empty = create_generator(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->gen_type, 0);
  EXPECT_EQ(empty->gen_entity, nullptr);

  // The entity travels as the address of a void pointer, which is why the string is kept in a
  // void* and cast back before free_string can take it.
  void* held = line(0, 0, 0, 1, 2, 3);
  GENERATOR* copy = create_generator(GENERATOR_MODE_COPY, GCO_STRING, &held);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->gen_entity, held);
  auto* original = static_cast<STRING*>(held);
  free_string(&original);  // the generator keeps its own copy
  // Read after the original has been freed, so the value 3 can come only from points the generator
  // copied, not from a shared point array.
  EXPECT_EQ(section(copy).points[1].z, 3.0);

  GENERATOR* again = copy_generator(&copy);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->gen_entity, copy->gen_entity);
  EXPECT_EQ(section(again).points[1].y, 2.0);
  // Each free call takes the address of the pointer and resets it to null. The list includes the
  // generator without an entity, which must be freed like the others.
  for (GENERATOR** g : {&def, &empty, &copy, &again}) {
    free_generator(g);
    EXPECT_EQ(*g, nullptr);
  }
}

TEST_F(SweptSurfacesTest, GeneratorFailures) {
  // A real record, so the refusal of type 4 below comes from the type and not from a null entity.
  void* held = create_pcurve(-1);
  void* none = nullptr;
  GENERATOR* empty = create_generator(0);
  GENERATOR* missing = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_generator(1201), nullptr);
  EXPECT_EQ(create_generator(GENERATOR_MODE_COPY, 4, &held), nullptr);
  // A supported type with a null entity is treated differently from an unsupported type:
  // copy_conic and then create_generator report code 1, yet a generator comes back with gen_entity
  // null.
  GENERATOR* without = create_generator(GENERATOR_MODE_COPY, GCO_CONIC, &none);
  // An empty generator can be created and freed but not copied. Copying it gives null and the same
  // report as copying a null pointer.
  EXPECT_EQ(copy_generator(&empty), nullptr);
  EXPECT_EQ(copy_generator(&missing), nullptr);
  free_generator(&missing);
  // Six calls give seven reports, because the null conic is reported once by the copy and once by
  // its caller. The order of the terms must follow the order of the calls above.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(2, "create_generator") + gco_error_report(2, "create_generator") +
                gco_error_report(1, "copy_conic") + gco_error_report(1, "create_generator") +
                gco_error_report(1, "copy_generator") + gco_error_report(1, "copy_generator") +
                gco_error_report(1, "free_generator"));
  ASSERT_NE(without, nullptr);  // returned without its record
  EXPECT_EQ(without->gen_entity, nullptr);
  // A count of 0 makes the very first allocation fail, so no record exists and the result is null
  // with code 6.
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_generator(-1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_generator"));
  gco_alloc_faults_off();
  auto* curve = static_cast<PCURVE*>(held);
  free_pcurve(&curve);
  free_generator(&without);
  free_generator(&empty);
}

// ---- TCYLINDER -----------------------------------------------------------
TEST_F(SweptSurfacesTest, TabulatedCylinderModes) {
  // The default has a straight string as directrix and a conic as generator, with bounds running
  // from 0 to 1. No cache exists until something attaches one.
  TCYLINDER* def = create_tcylinder(-1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->record_type, GCO_TCYLINDER);
  EXPECT_EQ(def->low_bound, 0.0);
  EXPECT_EQ(def->high_bound, 1.0);
  ASSERT_NE(def->directrix, nullptr);
  EXPECT_EQ(def->directrix->gen_type, GCO_STRING);
  EXPECT_EQ(section(def->directrix).points[1].z, 1.0);
  ASSERT_NE(def->generator, nullptr);
  EXPECT_EQ(def->generator->gen_type, GCO_CONIC);
  EXPECT_EQ(static_cast<CONIC*>(def->generator->gen_entity)->hmajor, 1.0);
  EXPECT_EQ(def->cache, nullptr);

  // Mode 0 leaves out the member curves but still sets the high bound to 1, so an empty cylinder
  // is not an all-zero record.
  TCYLINDER* empty = create_tcylinder(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->directrix, nullptr);
  EXPECT_EQ(empty->high_bound, 1.0);

  void* directrix = line(0, 0, 0, 0, 0, 5);
  void* surface = create_psurface(-1);  // a generator may hold a psurface
  // The arguments are the low and high bounds, then a type and address pair for the directrix,
  // then the same pair for the generator.
  TCYLINDER* full = create_tcylinder(TCYLINDER_MODE_VALUES, 2.0, 7.0, GCO_STRING, &directrix,
                                     GCO_PSURFACE, &surface);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->low_bound, 2.0);
  EXPECT_EQ(full->high_bound, 7.0);
  EXPECT_NE(full->directrix->gen_entity, directrix);
  EXPECT_EQ(full->generator->gen_type, GCO_PSURFACE);
  EXPECT_NE(full->generator->gen_entity, surface);

  TCYLINDER* copy = copy_tcylinder(&full);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->generator->gen_entity, full->generator->gen_entity);
  // The 4 columns come from the default psurface and have passed through two copies, first into
  // full and then into copy.
  EXPECT_EQ(static_cast<PSURFACE*>(copy->generator->gen_entity)->ncols, 4);
  EXPECT_EQ(copy->high_bound, 7.0);
  // Unlike copy_generator, which refuses an empty generator, copy_tcylinder accepts an empty
  // cylinder and leaves the copy's members null.
  TCYLINDER* empty_copy = copy_tcylinder(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->generator, nullptr);

  auto* s = static_cast<STRING*>(directrix);
  auto* p = static_cast<PSURFACE*>(surface);
  free_string(&s);
  free_psurface(&p);
  for (TCYLINDER** t : {&def, &empty, &full, &copy, &empty_copy}) {
    free_tcylinder(t);
    EXPECT_EQ(*t, nullptr);
  }
}

TEST_F(SweptSurfacesTest, TabulatedCylinderFailures) {
  void* directrix = line(0, 0, 0, 0, 0, 5);
  TCYLINDER* missing = nullptr;
  testing::internal::CaptureStdout();
  // An unknown mode still returns a record, whereas create_generator returns null for one. The
  // caller has to free it.
  TCYLINDER* bad_mode = create_tcylinder(1101);
  // The unsupported directrix type ends the construction early: the generator stays null too,
  // although its type and entity are valid.
  TCYLINDER* bad_directrix =
      create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, 4, &directrix, GCO_STRING, &directrix);
  // Here the directrix is already in place when the generator type is refused, so it is kept.
  TCYLINDER* bad_generator =
      create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, GCO_STRING, &directrix, 5, &directrix);
  EXPECT_EQ(copy_tcylinder(&missing), nullptr);
  free_tcylinder(&missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(2, "create_tcylinder") + gco_error_report(2, "create_tcylinder") +
                gco_error_report(2, "create_tcylinder") + gco_error_report(1, "copy_tcylinder") +
                gco_error_report(1, "free_tcylinder"));
  ASSERT_TRUE(bad_mode && bad_directrix && bad_generator);
  EXPECT_EQ(bad_directrix->directrix, nullptr);
  EXPECT_EQ(bad_directrix->generator, nullptr);
  EXPECT_NE(bad_generator->directrix, nullptr);
  EXPECT_EQ(bad_generator->generator, nullptr);

  // A member that cannot be made is reported with the surface's name.
  gco_alloc_fail_after(1);
  // With a count of 1 the cylinder itself is allocated and the next request, for the directrix
  // generator, fails.
  testing::internal::CaptureStdout();
  TCYLINDER* partial =
      create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, GCO_STRING, &directrix, GCO_STRING, &directrix);
  const std::string out = testing::internal::GetCapturedStdout();
  gco_alloc_faults_off();
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->directrix, nullptr);
  // The fault strikes once, and a failed directrix does not stop the work: the generator is still
  // made. This differs from the unsupported type above, which stops at once.
  EXPECT_NE(partial->generator, nullptr);
  EXPECT_EQ(out, gco_error_report(6, "create_generator") + gco_error_report(1, "create_tcylinder"));

  // When the cylinder's own allocation fails there is nothing to return, so the result is null and
  // code 6 carries the surface's name.
  gco_alloc_fail_after(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_tcylinder(-1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_tcylinder"));
  gco_alloc_faults_off();
  auto* s = static_cast<STRING*>(directrix);
  free_string(&s);
  for (TCYLINDER** t : {&bad_mode, &bad_directrix, &bad_generator, &partial}) free_tcylinder(t);
}

TEST_F(SweptSurfacesTest, TabulatedCylinderDump) {
  TCYLINDER* def = create_tcylinder(-1);
  // The dump goes to the progress channel, so that must be opened before printing for
  // progress_text to return it.
  open_progress();
  print_tcylinder(def);
  const std::string text = progress_text();
  // The dump is compared at both ends only. Most of the conic's fields, which lie between head and
  // tail, are not pinned by this test.
  const std::string head =
      "----------- GCO TCYL OBJECT STRUCTURE -----------\n \n"
      "   low bound 0.000000   high bound 1.000000\n"
      "Directrix \n"
      "----------- GCO STRING OBJECT STRUCTURE -----------\n"
      "number of sections 1\n"
      "      1   0.00000000 0.00000000 0.00000000\n"
      "      2   0.00000000 0.00000000 1.00000000\n"
      " \n"
      "---------------------- END ---------------------------\n"
      "Generator curve \n"
      "----------- GCO CONIC OBJECT STRUCTURE -----------\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::string tail =
      "<double>\t conic->orient[2][2] = 1.00000000\n"
      "---------------------- END ---------------------------\n"
      "----- TCYLINDER   ---- END ---------------------------\n";
  // Guards the subtraction below: sizes are unsigned, so a text shorter than the tail would wrap
  // round to a huge offset.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  free_tcylinder(&def);
}

// ---- SREVOLUTION ---------------------------------------------------------
TEST_F(SweptSurfacesTest, SurfaceOfRevolutionModes) {
  // The default sweeps a full turn, 0 to two pi, about an axis running along y.
  SREVOLUTION* def = create_srevolution(-1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->record_type, GCO_SREVOLUTION);
  EXPECT_EQ(def->start_angle, 0.0);
  EXPECT_EQ(def->end_angle, 6.283185307179586);
  ASSERT_NE(def->axis, nullptr);
  EXPECT_EQ(def->axis->sections[0].points[1].y, 1.0);
  ASSERT_NE(def->generator, nullptr);
  EXPECT_EQ(section(def->generator).points[1].x, 1.0);

  STRING* axis = line(0, 0, 0, 0, 0, 1);
  GENERATOR* generator = create_generator(-1);
  // The generator is handed over ready made, by the address of its pointer, while create_tcylinder
  // takes a type and a raw entity and builds the generator itself.
  SREVOLUTION* full = create_srevolution(SREVOLUTION_MODE_VALUES, 0.5, 1.5, &axis, &generator);
  ASSERT_NE(full, nullptr);
  // Its own copies: releasing what was passed in leaves it intact.
  free_string(&axis);
  free_generator(&generator);
  EXPECT_EQ(full->axis->sections[0].points[1].z, 1.0);
  EXPECT_EQ(full->generator->gen_type, GCO_POINT);
  EXPECT_NE(full->generator->gen_entity, nullptr);
  EXPECT_EQ(full->end_angle, 1.5);

  SREVOLUTION* copy = copy_srevolution(&full);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->axis, full->axis);
  EXPECT_EQ(copy->start_angle, 0.5);
  SREVOLUTION* empty = create_srevolution(0);
  SREVOLUTION* empty_copy = copy_srevolution(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->axis, nullptr);

  STRING* no_axis = nullptr;
  testing::internal::CaptureStdout();
  // A null axis is reported by copy_string and then by create_srevolution, but the generator is
  // still copied. It is borrowed from copy, and both surfaces are freed below, so partial must own
  // a separate one.
  SREVOLUTION* partial = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 1.0, &no_axis, &copy->generator);
  SREVOLUTION* bad = create_srevolution(3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(1, "copy_string") + gco_error_report(1, "create_srevolution") +
                gco_error_report(2, "create_srevolution"));
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->axis, nullptr);
  EXPECT_NE(partial->generator, nullptr);
  for (SREVOLUTION** s : {&def, &full, &copy, &empty, &empty_copy, &partial, &bad}) {
    free_srevolution(s);
    EXPECT_EQ(*s, nullptr);
  }
}

TEST_F(SweptSurfacesTest, SurfaceOfRevolutionDumpAndCacheRelease) {
  SREVOLUTION* def = create_srevolution(-1);
  // The cache is built by hand with gco_calloc because free_srevolution takes it over once it is
  // attached. The count must agree with the two entries in both arrays.
  auto* cache = static_cast<SREVOLUTION_CACHE*>(gco_calloc(1, sizeof(SREVOLUTION_CACHE)));
  cache->count = 2;
  cache->params = static_cast<double*>(gco_calloc(2, sizeof(double)));
  cache->circles = static_cast<CONIC**>(gco_calloc(2, sizeof(CONIC*)));
  cache->circles[0] = create_conic(-1);
  cache->circles[1] = create_conic(-1);
  def->cache = cache;
  open_progress();
  print_srevolution(def);
  // The attached cache leaves no trace in the dump. Angles print with six decimals, so two pi
  // appears as 6.283185.
  EXPECT_EQ(progress_text(),
            "----------- GCO SREV OBJECT STRUCTURE -----------\n"
            "   start angle 0.000000   end angle 6.283185\n"
            "Axis \n"
            "----------- GCO STRING OBJECT STRUCTURE -----------\n"
            "number of sections 1\n"
            "      1   0.00000000 0.00000000 0.00000000\n"
            "      2   0.00000000 1.00000000 0.00000000\n"
            " \n"
            "---------------------- END ---------------------------\n"
            "Generator curve \n"
            "----------- GCO STRING OBJECT STRUCTURE -----------\n"
            "number of sections 1\n"
            "      1   0.00000000 0.00000000 0.00000000\n"
            "      2   1.00000000 1.00000000 1.00000000\n"
            " \n"
            "---------------------- END ---------------------------\n"
            "----- SREVOLUTION ---- END ---------------------------\n");
  free_srevolution(&def);  // with its circles: the sanitizer build checks
}

// ---- RSURFACE ------------------------------------------------------------
TEST_F(SweptSurfacesTest, RuledSurfaceModes) {
  // Both V limits are 0 even in the default, unlike the 0 to 1 bounds of the default cylinder. The
  // two curves run at y = 0 and y = 1.
  RSURFACE* def = create_rsurface(-1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->record_type, GCO_RSURFACE);
  EXPECT_EQ(def->Vstart, 0.0);
  EXPECT_EQ(def->Vend, 0.0);
  ASSERT_NE(def->point_string, nullptr);
  EXPECT_EQ(def->point_string->sections[0].npoints, 4);
  EXPECT_EQ(def->point_string->sections[0].points[3].y, 1.0);
  ASSERT_NE(def->curves, nullptr);
  EXPECT_EQ(section(def->curves[0]).points[1].x, 1.0);
  EXPECT_EQ(section(def->curves[1]).points[0].y, 1.0);

  // The curves are passed in swapped order, so curves[0] of the new surface must start at y = 1.
  // Passing them in order could not show that the positions are kept.
  RSURFACE* full = create_rsurface(RSURFACE_MODE_VALUES, 1, 0, 0.25, 0.75, &def->point_string,
                                   &def->curves[1], &def->curves[0]);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->jdir, 1);
  EXPECT_EQ(full->pform, 0);
  EXPECT_EQ(full->Vend, 0.75);
  EXPECT_NE(full->point_string, def->point_string);
  EXPECT_EQ(section(full->curves[0]).points[0].y, 1.0);

  RSURFACE* copy = copy_rsurface(&full);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->curves[1], full->curves[1]);
  EXPECT_EQ(copy->Vstart, 0.25);

  RSURFACE* empty = create_rsurface(0);
  ASSERT_NE(empty, nullptr);
  // An empty surface has no curve pair at all, so curves must be tested for null before it is
  // indexed.
  EXPECT_EQ(empty->curves, nullptr);
  RSURFACE* empty_copy = copy_rsurface(&empty);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->point_string, nullptr);

  gco_alloc_fail_after(1);  // the curve pair
  testing::internal::CaptureStdout();
  // The record is allocated but its pair is not, and the call gives up with null. A cylinder that
  // loses a member is instead returned incomplete.
  EXPECT_EQ(create_rsurface(-1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(6, "create_rsurface"));
  gco_alloc_faults_off();
  for (RSURFACE** r : {&def, &full, &copy, &empty, &empty_copy}) {
    free_rsurface(r);
    EXPECT_EQ(*r, nullptr);
  }
}

TEST_F(SweptSurfacesTest, RuledSurfaceDump) {
  RSURFACE* def = create_rsurface(-1);
  // Set directly on the record to reach both kinds of text: 2 has no description and prints as
  // unknown, while 1 has one.
  def->jdir = 2;
  def->pform = 1;
  open_progress();
  print_rsurface(def);
  const std::string string1 =
      "----------- GCO STRING OBJECT STRUCTURE -----------\n"
      "number of sections 1\n"
      "      1   0.00000000 0.00000000 0.00000000\n"
      "      2   1.00000000 0.00000000 0.00000000\n"
      " \n"
      "---------------------- END ---------------------------\n";
  const std::string string2 =
      "----------- GCO STRING OBJECT STRUCTURE -----------\n"
      "number of sections 1\n"
      "      1   0.00000000 1.00000000 0.00000000\n"
      "      2   1.00000000 1.00000000 0.00000000\n"
      " \n"
      "---------------------- END ---------------------------\n";
  // The four-point point_string does not appear in the dump, only the two curves do. The blank
  // line and the lines holding a single space are part of the format.
  EXPECT_EQ(progress_text(),
            "----------- GCO RSURFACE OBJECT STRUCTURE -----------\n"
            "   jdir = 2 unknown type\n"
            "   pform = 1 => relative distance on each curve joined\n"
            "   Vstart 0.000000  Vend 0.000000\n\n"
            "Generator curve 1\n" +
                string1 + " \nGenerator curve 2\n" + string2 +
                " \n----- RSURFACE ---- END ---------------------------\n");
  free_rsurface(&def);
}

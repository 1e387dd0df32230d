// The NX writer's surface creators: PSURFACE, SREVOLUTION, TCYLINDER and
// PLANE records written into a part, saved, opened again and measured.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/eval/psurface_eval.h"
#include "nx/writer/geometry/surfaces_ug.h"
#include "nx/writer/geometry/curves.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/curve_records.h"
#include "tests/support/scoped_env.h"
#include "tests/support/surface_fixtures.h"

namespace {

// Surface and plane records are built in memory, handed to create_ug_surface or create_ug_plane,
// and the resulting NX part is then queried for what arrived. Small builders make the records, and
// Surface_slot owns one while wrapping it in the header and slot form the writer takes. Successful
// objects are named by number, so that they can be found again after the part is saved and
// reopened, and are then compared with points or frames known from the record. Refused records and
// injected NX failures must give a null tag, a fixed return code and, with one marked exception,
// an unchanged object count.
constexpr double kPi = 3.14159265358979323846;

class SurfacesUgTest : public Nx_geometry_test {};

// A slot holding the record, for create_ug_surface; the record is freed by
// its type when the holder goes.
struct Surface_slot {
  // slot.header points at this member, so a copied holder would refer to the original's header and
  // both destructors would free the same record. The case tables hand holders over by pointer.
  ENTITY_HEADER header{};
  HEntity_definition slot{};
  Surface_slot(int type, void* record) {
    header.entity_type = type;
    slot.header = &header;
    slot.entity = record;
    slot.he_id = 7;
  }
  ~Surface_slot() {
    // The pointer is taken from the slot at the end, so the record freed is the one the slot holds
    // then. The local copy gives the free routines an address of their own to work on.
    void* record = slot.entity;
    switch (header.entity_type) {
      case GCO_PSURFACE: free_psurface(reinterpret_cast<PSURFACE**>(&record)); break;
      case GCO_TCYLINDER: free_tcylinder(reinterpret_cast<TCYLINDER**>(&record)); break;
      case GCO_SREVOLUTION: free_srevolution(reinterpret_cast<SREVOLUTION**>(&record)); break;
      case GCO_PLANE: free_plane(reinterpret_cast<PLANE**>(&record)); break;
      // A type without a branch frees nothing; the unknown-type case relies on this with a null
      // record.
      default: break;
    }
  }
};

// Revolves a generator about the z axis, given by a line from (0, 0, 0) to (0, 0, 2), with angles
// in radians. The generator record is handed over: the caller neither keeps nor frees it.
SREVOLUTION* srevolution(double start, double end, int generator_type, void* generator_record) {
  STRING* axis = gco_polyline({{0, 0, 0}, {0, 0, 2}});
  GENERATOR* generator = gco_generator(generator_type, generator_record);
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, start, end, &axis, &generator);
  free_string(&axis);
  free_generator(&generator);
  return s;
}

// The line runs parallel to the axis at distance 2 from z = 0 to z = 3, so a whole turn is a
// cylinder of radius 2 and height 3.
SREVOLUTION* line_srevolution(double end) {
  return srevolution(0, end, GCO_STRING, gco_polyline({{2, 0, 0}, {2, 0, 3}}));
}

// Takes over both curve records and frees them once the cylinder is built, each by its own type.
// Callers must pass freshly made records and not use them afterwards.
TCYLINDER* tcylinder(void* directrix, int generator_type, void* generator_record) {
  TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 1.0, int(GCO_STRING), &directrix, generator_type,
                                  &generator_record);
  free_generator_entity(GCO_STRING, &directrix);
  free_generator_entity(generator_type, &generator_record);
  return t;
}

// Sweeps the line from (0, 0, 0) to (4, 1, 0) along the given directrix. The directrix start
// counts as an offset: from (0, 0, 0.5) to (0, 0, 2.5) the sheet begins at z = 0.5, not at 0.
TCYLINDER* line_tcylinder(const std::vector<Point>& directrix) {
  return tcylinder(gco_polyline(directrix), GCO_STRING, gco_polyline({{0, 0, 0}, {4, 1, 0}}));
}

CONIC* quarter_arc() {
  CONIC* c = create_conic(-1);
  c->vertex = {3, 0, 0};
  c->start_angle = 0;
  c->end_angle = kPi / 2;
  return c;
}

// A form 's' surface of degrees 3 and 1 over 4 x 2 poles, origin (1, 2, 3).
PSURFACE* cubic_linear_psurface() {
  double poles[32];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      // Poles lie row by row, four doubles each: row 1, column 2 starts at 4 * (4 * 1 + 2) = 24,
      // and the last pole ends at 32, the size of the array.
      double* p = poles + 4 * (4 * r + c);
      p[0] = c;
      p[1] = 2.0 * r;
      // The two middle columns are lifted to 1.5 in both rows while the end columns stay at 0 and
      // 0.25, so the surface is curved along the cubic direction.
      p[2] = c == 1 || c == 2 ? 1.5 : 0.25 * r;
      p[3] = 1;
    }
  PSURFACE* s = create_psurface(PSURFACE_MODE_BSPLINE, short(3), short(1), short(4), short(2), poles, 0.0);
  s->origin[0] = 1;
  s->origin[1] = 2;
  s->origin[2] = 3;
  return s;
}

// Samples come from evaluating the record itself, not from NX, so the later distance check
// compares the written sheet with an independent source.
std::vector<Point> psurface_points(PSURFACE* s, const std::vector<std::array<double, 2>>& uv) {
  std::vector<Point> points;
  for (const auto& p : uv) {
    Point out{};
    eval_psurface_point(s, 1, p.data(), out.data());
    points.push_back(out);
  }
  return points;
}

TEST_F(SurfacesUgTest, KnotVectorsAreClampedAndMappedOntoTheUnitRange) {
  struct Case {
    char form;
    int degree, poles;
    std::vector<double> stored, expected;
  };
  // A full vector has poles + degree + 1 knots. Form 's' with degree 2 and 5 poles has 5 - 2 - 1 =
  // 2 inner knots, at 1/3 and 2/3. Form 'n' stores two fewer than the full count: 2, 2, 3, 4, 4
  // becomes 0, 0, 0.5, 1, 1 after subtracting 2 and halving, and each end is then repeated once
  // more to make 7.
  const Case cases[] = {
      {'s', 3, 4, {}, {0, 0, 0, 0, 1, 1, 1, 1}},
      {'s', 1, 2, {}, {0, 0, 1, 1}},
      {'z', 2, 3, {}, {0, 0, 0, 1, 1, 1}},
      {'s', 2, 5, {}, {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}},
      {'n', 2, 4, {2, 2, 3, 4, 4}, {0, 0, 0, 0.5, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.form) + " degree " + std::to_string(c.degree));
    // The fill of -1 lies outside the unit range, so a knot left unwritten fails the comparison.
    std::vector<double> knots(c.expected.size(), -1);
    ASSERT_TRUE(ug_knot_vector(c.form, c.degree, c.poles, c.stored.empty() ? nullptr : c.stored.data(), knots.data()));
    for (std::size_t k = 0; k < knots.size(); ++k) EXPECT_NEAR(knots[k], c.expected[k], 1e-15) << k;
  }
  // Form 'n' has no default spacing, so it is refused when no stored knots are given.
  double knots[4];
  EXPECT_FALSE(ug_knot_vector('n', 1, 2, nullptr, knots));
}

TEST_F(SurfacesUgTest, SheetsOpenAgainThroughTheirSurfacePoints) {
  struct Case {
    const char* what;
    // The record is built only when its case runs, and the caller owns the returned holder.
    std::function<Surface_slot*()> make;
    const char* name;
    std::vector<Point> samples;
  };
  // The sample records are separate from those written and are freed here; only the points go on
  // into the table.
  std::vector<Point> bicubic_samples, cubic_samples;
  {
    PSURFACE* s = static_cast<PSURFACE*>(surface_fixtures::bicubic_psurface(true));
    bicubic_samples = psurface_points(s, {{0, 0}, {0.3, 0.7}, {1.2, 0.4}, {2, 2}, {1.9, 0.1}});
    free_psurface(&s);
    s = cubic_linear_psurface();
    cubic_samples = psurface_points(s, {{0, 0}, {0.25, 0.5}, {0.8, 1}, {1, 0.3}});
    free_psurface(&s);
  }
  std::vector<Point> cylinder;
  for (double a : {0.0, 1.0, 2.5, 4.0, 6.0})
    for (double z : {0.0, 1.3, 3.0}) cylinder.push_back({2 * std::cos(a), 2 * std::sin(a), z});
  // Generator parameter t and directrix parameter s add up independently: t = 0.4, s = 0.5 gives
  // (1.6, 0.4, 1.5).
  std::vector<Point> swept;
  for (double t : {0.0, 0.4, 1.0})
    for (double s : {0.0, 0.5, 1.0}) swept.push_back({4 * t, 1 * t, 0.5 + 2 * s});
  // Only the two ends of the generator are sampled, at x = 0 and x = 4, each moved along the
  // directrix by (0.2, 0, 2) in total.
  std::vector<Point> swept_pcurve;
  for (double s : {0.0, 0.5, 1.0}) {
    swept_pcurve.push_back({0.2 * s, 0, 2 * s});
    swept_pcurve.push_back({4 + 0.2 * s, 0, 2 * s});
  }
  // The revolved line overshoots a whole turn by 1e-5 radians and must still be accepted as a
  // closed cylinder; an overshoot of a full degree is refused in the next test.
  const Case cases[] = {
      {"rational bicubic", [] { return new Surface_slot(GCO_PSURFACE, surface_fixtures::bicubic_psurface(true)); },
       "psurf", bicubic_samples},
      {"form s, 3 x 1", [] { return new Surface_slot(GCO_PSURFACE, cubic_linear_psurface()); }, "psurf", cubic_samples},
      {"revolved line, 2 pi + 1e-5", [] { return new Surface_slot(GCO_SREVOLUTION, line_srevolution(2 * kPi + 1e-5)); },
       "srev", cylinder},
      {"tabulated line", [] { return new Surface_slot(GCO_TCYLINDER, line_tcylinder({{0, 0, 0.5}, {0, 0, 2.5}})); },
       "tcyl", swept},
      {"tabulated pcurve",
       [] { return new Surface_slot(GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder()); }, "tcyl", swept_pcurve},
  };
  std::vector<tag_t> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Surface_slot> holder(c.make());
    ASSERT_NE(holder->slot.entity, nullptr);
    tag_t sheet = NULL_TAG;
    char name[8] = "?";
    ASSERT_EQ(create_ug_surface(&holder->slot, &sheet, name, sizeof name), 0) << progress_text();
    EXPECT_STREQ(name, c.name);
    ASSERT_NE(sheet, NULL_TAG);
    // The size before the push is the case's index. An ASSERT ends the test at the first failure,
    // so the numbers cannot slip against the table.
    name_object(sheet, static_cast<int>(made.size()));
    made.push_back(sheet);
  }
  // Only the sheets stay: the generators are gone.
  int bodies = 0, curves = 0;
  // The cycle starts from NULL_TAG and reports its end with NULL_TAG again, so the tag must be
  // reset before any second pass.
  for (tag_t object = NULL_TAG; UF_OBJ_cycle_all(part, &object) == 0 && object != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
    bodies += type == UF_solid_type && subtype == UF_solid_body_subtype;
    curves += type == UF_line_type || type == UF_circle_type || type == UF_spline_type;
  }
  EXPECT_EQ(bodies, static_cast<int>(made.size()));
  EXPECT_EQ(curves, 0);
  // The pcurve case succeeds by way of a conversion, which has to be announced in the log although
  // the name returned is still "tcyl".
  EXPECT_NE(progress_text().find("*** tcylinder with pcurve generator curve converted to psurface\n"), std::string::npos);

  save_and_reopen();
  for (std::size_t k = 0; k < made.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    // Sheets are looked up by name because the tags in made belong to the session before the part
    // was reopened.
    const tag_t sheet = find_named(static_cast<int>(k));
    ASSERT_NE(sheet, NULL_TAG);
    int body_type = 0;
    ASSERT_EQ(UF_MODL_ask_body_type(sheet, &body_type), 0);
    EXPECT_EQ(body_type, UF_MODL_SHEET_BODY);
    for (const Point& p : cases[k].samples)
      EXPECT_NEAR(distance_to_sheet(sheet, p), 0, 1e-9) << p[0] << " " << p[1] << " " << p[2];
    // A point off the surface is not on the sheet.
    const Point off = {cases[k].samples[1][0] + 0.5, cases[k].samples[1][1] + 0.5, cases[k].samples[1][2] + 5};
    EXPECT_GT(distance_to_sheet(sheet, off), 1e-3);
  }
}

TEST_F(SurfacesUgTest, RefusedSheetsLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::function<Surface_slot*()> make;
    int result;
    const char* message;
  };
  // An empty message means that the refusal must not log an "Error". The pcurve revolution alone
  // returns -99, which keeps it distinct from the ordinary -1. The short directrix of 5e-5 is
  // logged with six decimals, as 0.000050.
  const Case cases[] = {
      {"revolved to 361 degrees", [] { return new Surface_slot(GCO_SREVOLUTION, line_srevolution(361 * kPi / 180)); },
       -1, "creating solid of revolution - "},
      {"revolved point", [] {
         return new Surface_slot(GCO_SREVOLUTION, srevolution(0, kPi, GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 0.0, 0.0)));
       }, -1, "Srev unsupported generator type 1\n"},
      {"revolved pcurve", [] { return new Surface_slot(GCO_SREVOLUTION, surface_fixtures::pcurve_srevolution()); }, -99,
       ""},
      {"revolved across the axis", [] {
         // This profile meets the z axis at (0, 0, 0.5), halfway along, so its two halves lie on
         // opposite sides of the axis.
         return new Surface_slot(GCO_SREVOLUTION, srevolution(0, kPi, GCO_STRING, gco_polyline({{-1, 0, 0}, {1, 0, 1}})));
       }, -1, "creating solid of revolution - "},
      {"tabulated, 5e-5 long", [] { return new Surface_slot(GCO_TCYLINDER, line_tcylinder({{0, 0, 0}, {0, 0, 5e-5}})); },
       -1, "Tcyl - length of tcyl too small (0.000050)\n"},
      {"tabulated, two sections", [] {
         STRING* d = gco_polyline({{0, 0, 0}, {0, 0, 1}});
         const double more[6] = {0, 0, 1, 0, 0, 2};
         // Appending two more points as a second piece gives the directrix two segments of two
         // locations each, which is what the expected message counts.
         modify_string(&d, STRING_MODIFY_APPEND, 2, more);
         return new Surface_slot(GCO_TCYLINDER, tcylinder(d, GCO_STRING, gco_polyline({{0, 0, 0}, {1, 0, 0}})));
       }, -1, "Tcyl unsupported directrix definition nsegs 2 nlocs 2\n"},
      {"tabulated arc", [] {
         return new Surface_slot(GCO_TCYLINDER, tcylinder(gco_polyline({{0, 0, 0}, {0, 0, 1}}), GCO_CONIC, quarter_arc()));
       }, -1, ""},
      {"tabulated point", [] {
         return new Surface_slot(GCO_TCYLINDER, tcylinder(gco_polyline({{0, 0, 0}, {0, 0, 1}}), GCO_POINT,
                                                           create_point(POINT_MODE_VALUES, 1.0, 0.0, 0.0)));
       }, -1, "Tcyl unsupported generator type 1\n"},
      {"B-surface of weight 0", [] {
         PSURFACE* s = cubic_linear_psurface();
         // Index 3 is the weight, after x, y and z, so only one pole of the otherwise valid
         // surface is spoilt.
         s->rows[1][2][3] = 0;
         return new Surface_slot(GCO_PSURFACE, s);
       }, -1, "creating bsurf data - "},
      {"unknown type", [] { return new Surface_slot(GCO_POINT, nullptr); }, -1, ""},
  };
  // Taken once for the whole table: an object left by one refusal would fail that case and the
  // later ones too.
  const int before = object_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Surface_slot> holder(c.make());
    // The progress log keeps growing across cases, so only the text added after this point is
    // searched.
    const std::string log_before = progress_text();
    // A value other than NULL_TAG shows that the writer resets the output itself when it refuses.
    tag_t sheet = 99;
    char name[8];
    EXPECT_EQ(create_ug_surface(&holder->slot, &sheet, name, sizeof name), c.result);
    EXPECT_EQ(sheet, NULL_TAG);
    EXPECT_EQ(object_count(), before);
    const std::string added = progress_text().substr(log_before.size());
    if (*c.message) {
      EXPECT_NE(added.find(c.message), std::string::npos) << added;
    } else {
      EXPECT_EQ(added.find("Error"), std::string::npos) << added;
    }
  }
}

TEST_F(SurfacesUgTest, NxFailuresAreLoggedAndLeaveNothingBehind) {
  struct Case {
    const char* routine;
    int type;
    const char* message;
    bool clean;  // false: NX made the sheet but cannot say which
  };
  const Case cases[] = {
      {"UF_MODL_create_bsurf", GCO_PSURFACE, "Error 650005 creating bsurf data - ", true},
      {"UF_MODL_create_revolved", GCO_SREVOLUTION, "Error 650005 creating solid of revolution - ", true},
      {"UF_MODL_ask_list_item", GCO_SREVOLUTION, "Error 650005 creating solid of revolution - ", false},
      {"UF_MODL_put_list_item", GCO_SREVOLUTION, "Error 650005 putting item ", true},
      {"UF_MODL_create_list", GCO_SREVOLUTION, "Error 650005 creating object list ", true},
      {"uf5340", GCO_TCYLINDER, "", true},
      {"UF_CURVE_create_line", GCO_TCYLINDER, "Failure to create tcyl generator curve\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    // Counted anew in each case, because the one that is not clean may leave a sheet behind.
    const int before = object_count();
    // The casts give the branches a common type; the three record pointers are unrelated and could
    // not share one conditional expression.
    Surface_slot holder(c.type, c.type == GCO_PSURFACE     ? static_cast<void*>(cubic_linear_psurface())
                                : c.type == GCO_SREVOLUTION ? static_cast<void*>(line_srevolution(kPi))
                                                            : static_cast<void*>(line_tcylinder({{0, 0, 0}, {0, 0, 1}})));
    // The fault is armed only after the record and the first count are ready, so it strikes inside
    // the writer.
    nx_fault_set(c.routine, 1, UF_ERR_BAD_VALUE);
    const std::string log_before = progress_text();
    tag_t sheet = 5;
    char name[8];
    EXPECT_EQ(create_ug_surface(&holder.slot, &sheet, name, sizeof name), -1);
    // Faults go off before the count and the second attempt, which must both reach a working NX.
    nx_faults_off();
    EXPECT_EQ(sheet, NULL_TAG);
    if (c.clean) {
      EXPECT_EQ(object_count(), before);
    }
    if (*c.message) {
      EXPECT_NE(progress_text().find(c.message, log_before.size()), std::string::npos) << progress_text();
    }
    // The same record is written once NX no longer fails.
    EXPECT_EQ(create_ug_surface(&holder.slot, &sheet, name, sizeof name), 0);
    EXPECT_NE(sheet, NULL_TAG);
    UF_OBJ_delete_object(sheet);
  }
}

TEST_F(SurfacesUgTest, PlanesGoThroughTheirFrameAndAreBlankedOnlyInQzdMode) {
  // u x v = (1, 0, 0), which agrees with the plane's coefficients: 1 * x - 1 = 0 holds at the
  // origin's x = 1.
  const double org[3] = {1, 2, 3}, u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
  PLANE* plane = create_plane(PLANE_MODE_VALUES, 1.0, 0.0, 0.0, -1.0, org, u, v);
  ASSERT_NE(plane, nullptr);
  struct Case {
    bool env, qzd, blanked;
  };
  // Blanking needs the environment variable and the qzd mode together; either one alone leaves the
  // plane visible.
  const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  int key = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(key));
    Scoped_env env;
    env.assign("VX_BLANK_PLANES", c.env ? "" : nullptr);
    env.set("VXL_DEBUG", "1");
    run_settings.qzd = c.qzd;
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create_ug_plane(plane, &tag), 0);
    ASSERT_NE(tag, NULL_TAG);
    name_object(tag, key++);
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(tag, &props), 0);
    EXPECT_EQ(props.blank_status, c.blanked ? UF_OBJ_BLANKED : UF_OBJ_NOT_BLANKED);
    int found = 0;
    UF_ATTR_find_attribute(tag, UF_ATTR_any, "VX_BLANKED", &found);
    // A blanked plane also carries the VX_BLANKED attribute, of the null type and so without a
    // value; 0 means that it was not found.
    EXPECT_EQ(found, c.blanked ? UF_ATTR_null : 0);
  }
  // run_settings is global, so the mode is put back before anything else runs.
  run_settings.qzd = 0;
  free_plane(&plane);
  save_and_reopen();
  for (int k = 0; k < key; ++k) {
    const tag_t tag = find_named(k);
    ASSERT_NE(tag, NULL_TAG);
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
    EXPECT_EQ(type, UF_plane_type);
    double origin[3], normal[3];
    ASSERT_EQ(UF_MODL_ask_plane(tag, origin, normal), 0);
    for (int q = 0; q < 3; ++q) {
      EXPECT_NEAR(origin[q], org[q], 1e-12);
      // The sign is checked too: swapping u and v would give -1 for the first component.
      EXPECT_NEAR(normal[q], q == 0 ? 1 : 0, 1e-12);
    }
  }
  // Points on one line make no plane.
  const double zero[3] = {0, 0, 0};
  // With a zero v vector, the origin and the tips of u and v are only two distinct points. The
  // record is a local variable, so it is not passed to free_plane.
  PLANE flat{};
  std::copy(org, org + 3, flat.org);
  std::copy(u, u + 3, flat.uvec);
  std::copy(zero, zero + 3, flat.vvec);
  tag_t none = 3;
  EXPECT_EQ(create_ug_plane(&flat, &none), -1);
  EXPECT_EQ(none, NULL_TAG);
}

}  // namespace

// The NX curve, surface, traceline and datum plane readers on objects made
// through the NX layer: the records trace NX's own curves, lengths take
// the part scale, the multi-entity readers count what they make and leave
// nothing half made behind.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/services/feature_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

using Nx_curve_read = Nx_read_test;

// NX arcs and conics refer to their orientation by the tag of a matrix object, so the axes are
// first completed to a 3 x 3 matrix. For x = (0.6, 0.8, 0) and y = (0, 0, 1) the third axis is
// (0.8, -0.6, 0).
tag_t matrix_of(const double x[3], const double y[3]) {
  double m[9];
  EXPECT_EQ(UF_MTX3_initialize(x, y, m), 0);
  tag_t matrix = NULL_TAG;
  EXPECT_EQ(UF_CSYS_create_matrix(m, &matrix), 0);
  return matrix;
}

// Returns the first value of the first attribute with code 1001, or null when the slot has no such
// attribute. The text still belongs to the slot, so it must not be freed or used after the slot
// is.
const char* text_of(const HEntity_definition& slot) {
  for (int k = 0; slot.attributes && k < slot.attributes->count; ++k)
    if (slot.attributes->items[k].code == 1001) return slot.attributes->items[k].values[0].t;
  return nullptr;
}

// Every one of nine evenly spaced points of the record lies on NX's curve
// (closest point within tol), and the ends of both coincide.
void expect_traces(tag_t curve, void* record, int type, double scale, double tol, const char* what) {
  UF_EVAL_p_t eval = nullptr;
  ASSERT_EQ(UF_EVAL_initialize(curve, &eval), 0);
  double limits[2];
  ASSERT_EQ(UF_EVAL_ask_limits(eval, limits), 0);
  std::vector<double> params(9), out(27);
  // The record is evaluated over 0 to 1 whatever its own range is, so 0 and 1 have to match the
  // lower and upper limit NX gives for the curve.
  for (int k = 0; k < 9; ++k) params[k] = k / 8.0;
  ASSERT_EQ(eval_curve_points(record, type, 1, params.data(), 1, out.data()), 0);
  for (int k = 0; k < 9; ++k) {
    ASSERT_EQ(eval_curve_points(record, type, 1, &params[k], 1, &out[0]), 0);
    // Dividing by the scale brings the record's point back to NX's part units. The tolerance is
    // therefore in part units too.
    const double p[3] = {out[0] / scale, out[1] / scale, out[2] / scale};
    double t = 0, closest[3];
    ASSERT_EQ(UF_EVAL_evaluate_closest_point(eval, p, &t, closest), 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], closest[c], tol) << what << " sample " << k;
    // The closest point test alone would accept a record that covers only part of the curve or
    // runs backwards. Comparing both ends, in order, rules that out.
    if (k == 0 || k == 8) {
      double end[3];
      ASSERT_EQ(UF_EVAL_evaluate(eval, 0, limits[k == 0 ? 0 : 1], end, nullptr), 0);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], end[c], tol) << what << " end " << k;
    }
  }
  UF_EVAL_free(eval);
}

TEST_F(Nx_curve_read, PointsAndLinesTakeThePartScale) {
  struct Case {
    const char* what;
    // The factor is part units over model units: 1 / 25.4 = 0.03937 for a metric part in an inch
    // model. Part units of 0 mean not known, and then lengths stay as they are.
    double part_units, model_units, factor;
  } cases[] = {{"metric part, metric model", 1.0, 1.0, 1.0},
               {"metric part, inch model", 1.0, 25.4, 0.03937007874015748},
               {"inch part, metric model", 25.4, 1.0, 25.4},
               {"units not known", 0.0, 25.4, 1.0}};
  const double p[3] = {10, -4, 2.5};
  tag_t point, line;
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  UF_CURVE_line_t l = {{0, 0, 0}, {10, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  for (const Case& c : cases) {
    nx_read_state.part_units = c.part_units;
    nx_read_state.model_units = c.model_units;
    // The readers take the stored part_scale and not the two units, so it has to be worked out
    // again after each change.
    update_part_scale();
    EXPECT_EQ(nx_read_state.part_scale, c.factor) << c.what;
    const int a = take_slot(), b = take_slot();
    ASSERT_EQ(dr_ug_point(point, &block.gco_data[a]), 0) << c.what;
    ASSERT_EQ(dr_ug_line(line, &block.gco_data[b]), 0) << c.what;
    const auto* pt = static_cast<POINT*>(block.gco_data[a].entity);
    EXPECT_DOUBLE_EQ(pt->x, 10 * c.factor) << c.what;
    EXPECT_DOUBLE_EQ(pt->z, 2.5 * c.factor) << c.what;
    const auto* s = static_cast<STRING*>(block.gco_data[b].entity);
    ASSERT_EQ(s->nsections, 1);
    ASSERT_EQ(s->sections[0].npoints, 2);
    EXPECT_DOUBLE_EQ(s->sections[0].points[1].x - s->sections[0].points[0].x, 10 * c.factor) << c.what;
  }
}

TEST_F(Nx_curve_read, ArcsAndConicsTraceTheirNxCurves) {
  // An upright, turned frame is used so that exchanged rows and columns or a dropped axis show up,
  // which the identity would hide.
  const double x[3] = {0.6, 0.8, 0}, y[3] = {0, 0, 1};
  struct Case {
    const char* what;
    int kind;  // 0 arc, else the conic subtype
    // For an arc k1 is the radius and k2 is not used; for a conic they are NX's two shape values.
    // Only the conics have a rotation.
    double start, end, k1, k2, rotation;
  } cases[] = {
      {"arc across 2 pi", 0, -1.0, -1.0 + 2 * pi, 5, 0, 0},
      {"part arc", 0, 0.5, 2.0, 3, 0, 0},
      {"ellipse", UF_conic_ellipse_subtype, 0.2, 4.0, 6, 2, 0.3},
      {"parabola", UF_conic_parabola_subtype, -3, 4, 1.5, 0, 0.2},
      {"hyperbola", UF_conic_hyperbola_subtype, -1.2, 0.9, 2, 3, -0.4},
  };
  for (double scale : {1.0, 25.4}) {
    nx_read_state.part_units = scale == 1.0 ? 1.0 : 25.4;
    nx_read_state.model_units = 1.0;
    update_part_scale();
    for (const Case& c : cases) {
      tag_t curve = NULL_TAG;
      const double centre[3] = {3, -2, 7};
      if (c.kind == 0) {
        UF_CURVE_arc_t arc{matrix_of(x, y), c.start, c.end, {centre[0], centre[1], centre[2]}, c.k1};
        ASSERT_EQ(UF_CURVE_create_arc(&arc, &curve), 0) << c.what;
      } else {
        UF_CURVE_conic_t conic{c.kind, matrix_of(x, y), {centre[0], centre[1], centre[2]}, c.rotation, c.start, c.end,
                               c.k1, c.k2};
        ASSERT_EQ(UF_CURVE_create_conic(&conic, &curve), 0) << c.what;
      }
      const int id = take_slot();
      HEntity_definition& slot = block.gco_data[id];
      ASSERT_EQ(c.kind == 0 ? dr_ug_arc(curve, &slot) : dr_ug_conic(curve, &slot), 0) << c.what;
      const auto* conic = static_cast<CONIC*>(slot.entity);
      const char form = c.kind == 0 ? 'a' : c.kind == 2 ? 'e' : c.kind == 3 ? 'p' : 'h';
      EXPECT_EQ(conic->type, form) << c.what;
      // orient holds NX's axes as columns.
      EXPECT_NEAR(conic->orient[0][0], x[0], 1e-12) << c.what;
      EXPECT_NEAR(conic->orient[1][0], x[1], 1e-12) << c.what;
      EXPECT_NEAR(conic->orient[2][1], y[2], 1e-12) << c.what;
      // A parabola's parameter is a length, so its range takes the scale: -3 to 4 is 7 in NX and
      // 177.8 at 25.4. The angles of arcs and ellipses do not. The hyperbola's range is left to
      // the trace check.
      if (c.kind != UF_conic_hyperbola_subtype) {
        EXPECT_DOUBLE_EQ(conic->end_angle - conic->start_angle,
                         (c.end - c.start) * (c.kind == UF_conic_parabola_subtype ? scale : 1.0))
            << c.what;
      }
      expect_traces(curve, slot.entity, GCO_CONIC, scale, 1e-9, c.what);
    }
  }
}

TEST_F(Nx_curve_read, SplinesKeepWeightsAndTrimRanges) {
  struct Case {
    const char* what;
    std::vector<double> weights;
    bool trim;
    // Only differing weights make a curve rational. Five weights of 2 cancel out, so that record
    // must say 0 just as with weights of 1.
    short rational;
  } cases[] = {{"uniform weights", {1, 1, 1, 1, 1}, false, 0},
               {"uniform weights of 2", {2, 2, 2, 2, 2}, false, 0},
               {"one weight differs", {1, 1, 3, 1, 1}, false, 1},
               {"trimmed", {1, 1, 1, 1, 1}, true, 0},
               {"rational and trimmed", {1, 2, 0.5, 1, 1}, true, 1}};
  const double xyz[5][3] = {{0, 0, 0}, {2, 3, 0}, {5, 3, 1}, {7, 0, 2}, {9, 1, 4}};
  // Five poles of order 4 need 5 + 4 = 9 knots. The single inner knot at 1 gives two spans over
  // the range 0 to 2, so the parameter range is not already 0 to 1.
  const std::vector<double> knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  for (const Case& c : cases) {
    std::vector<double> poles;
    for (int i = 0; i < 5; ++i) {
      const double w = c.weights[i];
      poles.insert(poles.end(), {w * xyz[i][0], w * xyz[i][1], w * xyz[i][2], w});
    }
    tag_t spline = NULL_TAG;
    int kf = 0, pf = 0;
    ASSERT_EQ(UF_MODL_create_spline(5, 4, knots.data(), poles.data(), &spline, &kf, &pf), 0) << c.what;
    if (c.trim) {
      // The end to cut is named by its position, here the last pole (9, 1, 4), and the point at
      // (6, 2, 1.5) bounds the cut.
      const double end[3] = {9, 1, 4}, bound[3] = {6, 2, 1.5};
      tag_t point = NULL_TAG;
      ASSERT_EQ(UF_CURVE_create_point(bound, &point), 0);
      ASSERT_EQ(UF_CURVE_edit_trim_curve(spline, point, end, bound, 0), 0) << c.what;
    }
    const int id = take_slot();
    ASSERT_EQ(dr_ug_spline(spline, &block.gco_data[id]), 0) << c.what;
    const auto* curve = static_cast<PCURVE*>(block.gco_data[id].entity);
    EXPECT_EQ(curve->rational, c.rational) << c.what;
    EXPECT_EQ(curve->degree, 3) << c.what;
    // NX's limits are now those of the trimmed curve, so a record that kept the whole spline would
    // miss at its last sample.
    expect_traces(spline, block.gco_data[id].entity, GCO_PCURVE, 1.0, 1e-9, c.what);
  }
}

TEST_F(Nx_curve_read, BcurveTrimsOnlyWhenTheRangeDiffersFromTheKnots) {
  const double knots[] = {0, 0, 0, 1, 1, 1};
  const double poles[] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
  PCURVE* whole = nullptr;
  // The range 0 to 1 equals the knot range, so no trim is recorded. The curve returned belongs to
  // the caller, who frees it through its address.
  ASSERT_EQ(dr_ug_bcurve(3, 3, 0, 1, knots, poles, &whole), 0);
  EXPECT_EQ(whole->trim_flag, 0);
  free_pcurve(&whole);
  PCURVE* part = nullptr;
  ASSERT_EQ(dr_ug_bcurve(3, 3, 0.25, 0.75, knots, poles, &part), 0);
  double ends[6];
  ASSERT_EQ(get_pcurve_end_points(part, ends), 0);
  // (t,  2t(1-t) , 0) over [0, 1] at t = 0.25: x = 0.5.
  EXPECT_NEAR(ends[0], 0.5, 1e-12);
  // With poles at x = 0, 1, 2 the curve is x = 2t(1 - t) + 2t² = 2t, so t = 0.75 gives 1.5. ends
  // holds the start's x, y, z and then the end's, which makes index 3 the end's x.
  EXPECT_NEAR(ends[3], 1.5, 1e-12);
  free_pcurve(&part);
}

TEST_F(Nx_curve_read, PlanesAndBsurfaces) {
  const double origin[3] = {1, 2, 3}, normal[3] = {0, 0.6, 0.8};
  tag_t plane = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_plane(origin, normal, &plane), 0);
  int kind = 0, nx_type = 0;
  const char* name = nullptr;
  const int id = take_slot();
  ASSERT_EQ(dr_ug_surface(plane, &block.gco_data[id], &kind, &name, &nx_type), 0);
  EXPECT_EQ(kind, GCO_PLANE);
  EXPECT_STREQ(name, "plane");
  EXPECT_EQ(nx_type, UF_plane_type);
  const auto* p = static_cast<PLANE*>(block.gco_data[id].entity);
  EXPECT_NEAR(p->a, 0, 1e-15);
  EXPECT_NEAR(p->b, 0.6, 1e-15);
  EXPECT_NEAR(p->c, 0.8, 1e-15);
  // The plane satisfies ax + by + cz + d = 0, so d is minus the normal's dot product with the
  // origin: -(1.2 + 2.4) = -3.6.
  EXPECT_NEAR(p->d, -(2 * 0.6 + 3 * 0.8), 1e-14);

  // A weighted 3 x 2 B-surface: the record's points are NX's rational
  // surface, worked out here from the poles.
  const double ku[] = {0, 0, 0, 1, 1, 1}, kv[] = {0, 0, 2, 2};
  const double w[6] = {1, 0.5, 1, 2, 1, 1};
  const double xyz[6][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 1}, {1, 1, 2}, {2, 1, 1}};
  double poles[24];
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = w[i] * xyz[i][k];
    poles[4 * i + 3] = w[i];
  }
  tag_t surface = NULL_TAG;
  ASSERT_EQ(nx_create_bsurface(3, 2, 3, 2, ku, kv, poles, &surface), 0);
  const int s = take_slot();
  ASSERT_EQ(dr_ug_surface(surface, &block.gco_data[s], &kind, &name, &nx_type), 0);
  EXPECT_EQ(kind, GCO_PSURFACE);
  EXPECT_STREQ(name, "bsurface");
  auto* ps = static_cast<PSURFACE*>(block.gco_data[s].entity);
  EXPECT_EQ(ps->rational, 1);
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.5, 2.0}) {
      // Across v the surface is linear over 0 to 2, which gives the weights 1 - v/2 and v/2; at v
      // = 0.5 they are 0.75 and 0.25.
      const double bu[3] = {(1 - u) * (1 - u), 2 * u * (1 - u), u * u}, bv[2] = {1 - v / 2, v / 2};
      double num[3] = {0, 0, 0}, den = 0;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
          // The poles run along u first, so pole (i, j) is at i + 3 * j. Exchanging the two
          // directions would pick other points.
          const double b = bu[i] * bv[j] * w[i + 3 * j];
          den += b;
          for (int k = 0; k < 3; ++k) num[k] += b * xyz[i + 3 * j][k];
        }
      const double uv[2] = {u, v};
      double out[3];
      ASSERT_EQ(eval_psurface_point(ps, 1, uv, out), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], num[k] / den, 1e-12) << u << " " << v;
    }
  tag_t line = NULL_TAG;
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  // A line is a valid object but no surface. The reader has to fail and report the NX type it met,
  // 3 for a line.
  EXPECT_EQ(dr_ug_surface(line, &block.gco_data[take_slot()], &kind, &name, &nx_type), -1);
  EXPECT_NE(progress_text().find("Error - unsupported surface type 3\n"), std::string::npos);
}

TEST_F(Nx_curve_read, PerpendicularVectorsAndPlaneRecords) {
  // The three axes are included because a method that crosses n with one fixed axis gives a zero
  // vector when n is parallel to it.
  const double cases[][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {-3, 0.5, 0.1}};
  for (const auto& n : cases) {
    double u[3];
    ASSERT_EQ(perpendicular_unit_vector(n, u), 0);
    EXPECT_NEAR(u[0] * n[0] + u[1] * n[1] + u[2] * n[2], 0, 1e-14);
    EXPECT_NEAR(u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1, 1e-14);
  }
  const double zero[3] = {0, 0, 0};
  double u[3];
  // A zero vector has no perpendicular direction, so the function fails instead of dividing by
  // zero. The plane record likewise refuses a zero normal, with -2, and leaves the caller's
  // pointer null.
  EXPECT_EQ(perpendicular_unit_vector(zero, u), -1);
  PLANE* plane = nullptr;
  EXPECT_EQ(create_plane_record(zero, zero, &plane), -2);
  EXPECT_EQ(plane, nullptr);
}

// entities counts what one datum plane adds to the block: the plane alone, or the plane and its
// four border lines. Of the cases below only pmi_read 1 with border on gives 5; the values 2 and 3
// give 1 although border is on.
struct Datum_case {
  const char* what;
  int pmi_read, border;
  int entities;
};

class Nx_datum_read : public Nx_read_test, public ::testing::WithParamInterface<Datum_case> {};

TEST_P(Nx_datum_read, DatumPlanesWithAndWithoutBorders) {
  const Datum_case& c = GetParam();
  run_settings.nx_reader.pmi_read = c.pmi_read;
  run_settings.nx_reader.datum_plane_border = c.border;
  const double origin[3] = {1, 2, 3}, normal[3] = {0, 0, 1};
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(origin, normal, &feature), 0);
  int count = 0;
  tag_t* objects = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_object(feature, &count, &objects), 0);
  // The reader takes the datum object, not the feature that made it. The tag is copied out before
  // the array NX allocated is freed.
  const tag_t datum = objects[0];
  UF_free(objects);
  ASSERT_EQ(UF_OBJ_set_layer(datum, 256), 0);
  // The caller's count starts at the end of the block and the reader advances it along with
  // block.num_ents. The two must agree afterwards, or the next reader would overwrite entities or
  // leave a gap.
  int n = block.num_ents;
  const int first = n;
  ASSERT_EQ(dr_ug_datum_plane(datum, 256, &block, &n), 0);
  EXPECT_EQ(n - first, c.entities) << c.what;
  EXPECT_EQ(block.num_ents, n);
  const HEntity_definition& plane = block.gco_data[first];
  EXPECT_EQ(plane.header->entity_type, GCO_PLANE);
  EXPECT_EQ(plane.header->layer_number, 256);
  EXPECT_EQ(plane.he_id, static_cast<int>(datum));
  // The border lines follow the plane directly and are numbered from 1, so the first is
  // LINE_DATUM<tag>_1 and the last _4. With one entity the loop does not run.
  for (int k = 1; k < c.entities; ++k) {
    const HEntity_definition& line = block.gco_data[first + k];
    EXPECT_EQ(line.header->entity_type, GCO_STRING);
    char name[48];
    std::snprintf(name, sizeof name, "LINE_DATUM%d_%d", static_cast<int>(datum), k);
    ASSERT_NE(text_of(line), nullptr);
    EXPECT_STREQ(text_of(line), name);
    const auto* s = static_cast<STRING*>(line.entity);
    // The normal is z and the origin has z = 3, so each border line has to start at that height.
    EXPECT_NEAR(s->sections[0].points[0].z, 3, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Borders, Nx_datum_read,
                         ::testing::Values(Datum_case{"read_pmi with borders", 1, 1, 5},
                                           Datum_case{"read_pmi without borders", 1, 0, 1},
                                           Datum_case{"read_gdt with borders", 2, 1, 1},
                                           Datum_case{"read_linked_pmi with borders", 3, 1, 1}));

// Returns the tag of the spline and hands the traceline made from it back through the argument, as
// some tests need both.
tag_t make_traceline(tag_t* traceline) {
  const double knots[] = {0, 0, 0, 1, 1, 1};
  const double poles[] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
  tag_t spline = NULL_TAG;
  int kf = 0, pf = 0;
  EXPECT_EQ(UF_MODL_create_spline(3, 3, knots, poles, &spline, &kf, &pf), 0);
  EXPECT_EQ(nx_create_traceline(spline, traceline), 0);
  return spline;
}

TEST_F(Nx_curve_read, TracelinesAreSplinesWithTheirTag) {
  tag_t traceline = NULL_TAG;
  make_traceline(&traceline);
  int n = block.num_ents;
  const int first = n;
  ASSERT_EQ(dr_ug_traceline(traceline, 1, &block, &n), 0);
  ASSERT_EQ(n, first + 1);
  const HEntity_definition& slot = block.gco_data[first];
  EXPECT_EQ(slot.header->entity_type, GCO_PCURVE);
  // The entity takes the traceline's tag and not that of the spline under it, both as its id and
  // in its name.
  EXPECT_EQ(slot.he_id, static_cast<int>(traceline));
  const std::string expected = "TRACE_LINE_" + std::to_string(traceline);
  ASSERT_NE(text_of(slot), nullptr);
  EXPECT_EQ(text_of(slot), expected);

  // A traceline of a line is not read.
  tag_t line = NULL_TAG, other = NULL_TAG;
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  ASSERT_EQ(nx_create_traceline(line, &other), 0);
  // The refusal must leave the count where the first traceline put it.
  EXPECT_EQ(get_traceline_data(other, &block, &n), -1);
  EXPECT_EQ(n, first + 1);
}

TEST_F(Nx_curve_read, ATracelineFailingAfterItsSplineWasReadLeavesNoEntity) {
  tag_t traceline = NULL_TAG;
  make_traceline(&traceline);
  // The layer is asked for after the spline has been read, so at the failure there is already a
  // curve that has to be undone.
  nx_fault_set("NXOpen::DisplayableObject::Layer", 1, UF_ERR_BAD_TAG);
  int n = block.num_ents;
  const int first = n;
  EXPECT_EQ(get_traceline_data(traceline, &block, &n), -1);
  EXPECT_EQ(n, first);
  EXPECT_EQ(block.num_ents, first);
  // Taking the count back is not enough: the slot must be empty again, or the next entity placed
  // there would find old data.
  EXPECT_EQ(block.gco_data[first].entity, nullptr);
  EXPECT_EQ(block.gco_data[first].header, nullptr);
}

// Each NX call that fails makes its reader fail (and a line reported).
TEST_F(Nx_curve_read, NxFailuresFailTheReader) {
  const double p[3] = {1, 2, 3};
  tag_t point, line, arc, spline, plane;
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  UF_CURVE_arc_t a{matrix_of(x, y), 0, 1, {0, 0, 0}, 1};
  ASSERT_EQ(UF_CURVE_create_arc(&a, &arc), 0);
  tag_t traceline;
  spline = make_traceline(&traceline);
  ASSERT_EQ(UF_MODL_create_plane(p, x, &plane), 0);
  struct Case {
    const char* routine;
    tag_t object;
    int (*reader)(tag_t, HEntity_definition*);
    // Says whether run_status is checked for this reader. The plane reader is only held to its
    // return value and an empty slot.
    bool sets_status;
  } cases[] = {{"UF_CURVE_ask_point_data", point, dr_ug_point, true},
               {"UF_CURVE_ask_line_data", line, dr_ug_line, true},
               {"UF_CURVE_ask_arc_data", arc, dr_ug_arc, true},
               {"UF_CSYS_ask_matrix_values", arc, dr_ug_arc, true},
               {"UF_MODL_ask_spline", spline, dr_ug_spline, true},
               {"UF_MODL_ask_plane", plane, dr_ug_plane, false}};
  for (const Case& c : cases) {
    // run_status is global and keeps its value, so without the reset a case could pass on the
    // failure of the one before.
    run_status = 0;
    nx_fault_set(c.routine, 1, UF_ERR_BAD_VALUE);
    const int id = take_slot();
    EXPECT_EQ(c.reader(c.object, &block.gco_data[id]), -1) << c.routine;
    EXPECT_EQ(block.gco_data[id].entity, nullptr) << c.routine;
    if (c.sets_status) {
      EXPECT_EQ(run_status, 1) << c.routine;
    }
    // The fault is lifted before the next case, so that each reader meets only the failure of its
    // own routine.
    nx_faults_off();
  }
  EXPECT_NE(progress_text().find("Error 650005 asking line data - "), std::string::npos);
}

}  // namespace

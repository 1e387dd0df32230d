// Blends and swept features read back as the feature-history readers ask
// them: edge blend data with its edges, the limits, taper, direction and
// curves of extrusions, revolutions, sweeps and tubes, the sections they
// sweep, the refusals, and the installation's header of object types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

// A closed polygon of lines through the corners.
std::vector<tag_t> polygon(const std::vector<Vec>& corners) {
  std::vector<tag_t> lines;
  for (std::size_t k = 0; k < corners.size(); ++k) lines.push_back(line(corners[k], corners[(k + 1) % corners.size()]));
  return lines;
}

// Takes ownership of a text the layer allocated, so each text may go through here once. It is
// copied before it is freed, and a null becomes "(null)", which fails a comparison instead of
// building a string from a null pointer.
std::string taken(char* text) {
  std::string t = text ? text : "(null)";
  UF_free(text);
  return t;
}

// Copies the array before freeing it, so the caller must not touch the pointer afterwards. With a
// count of 0 the range is empty, and a null array is then fine.
std::vector<tag_t> tags_of(tag_t* tags, int n) {
  std::vector<tag_t> out(tags, tags + n);
  UF_free(tags);
  return out;
}

// The tolerance is absolute, and the checks are non-fatal, so a wrong vector reports all its wrong
// components at once.
void expect_vec(const double* got, const Vec& want, double tolerance = 1e-12) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[static_cast<std::size_t>(k)], tolerance) << "component " << k;
}

// The edges of a body running along an axis.
std::vector<tag_t> edges_along(tag_t body, int axis) {
  // An edge counts when its two ends agree within 1e-9 in both other coordinates. Only the ends
  // are compared, which suits the straight edges of a block: along axis 2 a block gives its four
  // vertical edges.
  std::vector<tag_t> found;
  for (tag_t e : edges_of(body)) {
    Vec a, b;
    // An edge whose ends cannot be had is passed over, since a and b would then hold nothing to
    // compare.
    if (!edge_ends(e, a, b)) continue;
    bool along = true;
    for (std::size_t c = 0; c < 3; ++c)
      if (c != static_cast<std::size_t>(axis) && std::fabs(a[c] - b[c]) > 1e-9) along = false;
    if (along) found.push_back(e);
  }
  return found;
}

// The planar face of the body whose plane holds the point, with the normal.
tag_t planar_face(tag_t body, const Vec& point, const Vec& normal) {
  // The list belongs to this function and is deleted before returning. The scan stops at the first
  // match, and NULL_TAG means that no face fits, which callers have to check.
  uf_list_p_t faces = nullptr;
  UF_MODL_ask_body_faces(body, &faces);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  tag_t found = NULL_TAG;
  for (int k = 0; k < n && found == NULL_TAG; ++k) {
    tag_t face = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &face);
    int type = 0, sense = 0;
    double p[3], d[3], box[6], r = 0, rd = 0;
    UF_MODL_ask_face_data(face, &type, p, d, box, &r, &rd, &sense);
    // off is the distance of the face's own point from the wanted plane, measured along the
    // normal, and along is the cosine between the two directions. Asked for z = 10 with normal (0,
    // 0, 1), a face point at z = 10 gives an off of 0 and one at z = 0 gives -10. The normal must
    // have unit length for both to hold.
    double off = 0, along = 0;
    for (int i = 0; i < 3; ++i) {
      off += (p[i] - point[static_cast<std::size_t>(i)]) * normal[static_cast<std::size_t>(i)];
      along += d[i] * normal[static_cast<std::size_t>(i)];
    }
    // The sign of along rejects a face in the same plane that looks the other way, and 0.999999
    // allows a tilt of about 0.08 degrees. The point need only lie in the plane, not within the
    // face's outline.
    if (type == UF_MODL_PLANAR_FACE && std::fabs(off) < 1e-9 && along > 0.999999) found = face;
  }
  UF_MODL_delete_list(&faces);
  return found;
}

// A failing query also answers false, so a tag that no longer names an object counts as no edge.
// The blend test relies on this for edges that a blend has used up.
bool is_edge(tag_t t) {
  int type = 0, subtype = 0;
  return UF_OBJ_ask_type_and_subtype(t, &type, &subtype) == 0 && type == UF_solid_type &&
         subtype == UF_solid_edge_subtype;
}

}  // namespace

// The swept features of the writer answer their own limits, taper, axis,
// curves and sweep parameters; the queries of another kind refuse them.
TEST_F(Nx_test, SweptFeaturesAnswerWhatTheyWereMadeWith) {
  // The creation calls take arrays of writable char pointers, hence local arrays instead of
  // literals. Both offsets point at the same "0".
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  // A tapered extrusion of a square.
  const std::vector<tag_t> square = polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  // features is filled by each creation in turn, and only() has to take the tag out of it before
  // the next creation reuses the variable.
  uf_list_p_t profile = list_of(square), features = nullptr;
  char start[] = "h0=0", end[] = "h1=20";
  char* limits[2] = {start, end};
  // The flags false and true given here are read back further down as region_set and solid.
  ASSERT_EQ(UF_MODL_create_extrusion(profile, nullptr, "t=5", limits, offsets, origin, false, true, z, UF_NULLSIGN,
                                     &features),
            0);
  UF_MODL_delete_list(&profile);
  const tag_t extruded = only(&features);
  // A quarter turn of a rectangle about z.
  const std::vector<tag_t> rectangle = polygon({{10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {10, 0, 10}});
  profile = list_of(rectangle);
  char a0[] = "a0=0", a1[] = "a1=90";
  char* angles[2] = {a0, a1};
  // The axis point lies off the origin at z = 5, so reading it back cannot be confused with the
  // origin passed as the region point.
  const double axis_point[3] = {0, 0, 5};
  ASSERT_EQ(UF_MODL_create_revolution(profile, nullptr, angles, offsets, origin, false, true, axis_point, z,
                                      UF_NULLSIGN, &features),
            0);
  UF_MODL_delete_list(&profile);
  const tag_t revolved = only(&features);
  // A square along a straight guide, and along an arc freely with a fixed
  // binormal.
  const std::vector<tag_t> section = polygon({{0, 40, 0}, {10, 40, 0}, {10, 50, 0}, {0, 50, 0}});
  // The guide starts at the section's first corner and rises 25 along z. That start and the unit
  // vector (0, 0, 1) are what the direction query is expected to answer for this sweep.
  const tag_t guide = line({0, 40, 0}, {0, 40, 25});
  profile = list_of(section);
  uf_list_p_t path = list_of({guide});
  ASSERT_EQ(UF_MODL_create_extrusion_path1(profile, nullptr, offsets, origin, false, true, path, 0, UF_NULLSIGN,
                                           &features),
            0);
  UF_MODL_delete_list(&profile);
  UF_MODL_delete_list(&path);
  const tag_t along_line = only(&features);
  UF_CURVE_arc_t arc_data{};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &arc_data.matrix_tag), 0);
  // Zero initialisation leaves the start angle at 0, so this is a quarter circle about (0, 100, 0)
  // from (25, 100, 0) to (0, 125, 0). It starts along +y, at right angles to the ring, which lies
  // in the plane y = 100 with x from 20 to 30.
  arc_data.end_angle = M_PI / 2;
  arc_data.radius = 25;
  arc_data.arc_center[1] = 100;
  tag_t arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&arc_data, &arc), 0);
  const std::vector<tag_t> ring = polygon({{20, 100, 0}, {30, 100, 0}, {30, 100, 10}, {20, 100, 10}});
  // A string list keeps the curve count of each string in string, its sense in dir and all curve
  // tags in id. The guide is one string of one arc, and the section is one string of four lines,
  // so the sizes asked for on creation have to match what is filled in.
  UF_STRING_t guides, sections;
  UF_MODL_create_string_list(1, 1, &guides);
  guides.string[0] = 1;
  guides.dir[0] = 1;
  guides.id[0] = arc;
  UF_MODL_create_string_list(1, 4, &sections);
  sections.string[0] = 4;
  sections.dir[0] = 1;
  for (int k = 0; k < 4; ++k) sections.id[k] = ring[static_cast<std::size_t>(k)];
  // The orientation vector has length 2, and the query is later expected to give (0, 0, 2), so the
  // layer must keep the value as given and not normalise it.
  const UF_METHOD_t orientation{2, 0, {0, 0, 2}, NULL_TAG}, scaling{1, 0, {1, 0, 0}, NULL_TAG};
  const int alignment = 0, inter = 0, body_type = 1;
  const double tol[3] = {0.01, 0.01, 0.01};
  tag_t free_form = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter, &body_type,
                                 UF_NULLSIGN, tol, &free_form),
            0);
  UF_MODL_free_string_list(&guides);
  UF_MODL_free_string_list(&sections);
  // A tube along a line.
  const tag_t spine = line({50, 0, 0}, {50, 0, 40});
  path = list_of({spine});
  // One diameter is a named expression and the other a bare number. Both count as expressions of
  // the tube, whose expected count below is 2.
  char outer[] = "dia=6", inner[] = "1.5";
  char* diameters[2] = {outer, inner};
  ASSERT_EQ(UF_MODL_create_tube(path, diameters, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&path);
  const tag_t tube = only(&features);

  // One row for each swept feature, so that all of them go through the same three queries. Point
  // and direction are compared only when direction_status is 0.
  struct Expected {
    const char* what;
    tag_t feature;
    std::vector<tag_t> profile, guides;
    std::vector<std::string> parms;  // sweep parameters with edit 0: taper, limit 1, limit 2
    int direction_status;
    Vec point, direction;
  };
  // With edit 0 the parameters are the right-hand sides alone: "t=5" comes back as "5" and "a1=90"
  // as "90". A feature without a taper answers "0", sweeps along a guide answer "0" for both
  // limits, and the tube gives its two diameters in the places of the limits.
  const std::vector<Expected> table = {
      {"tapered extrusion", extruded, square, {}, {"5", "0", "20"}, 0, {0, 0, 0}, {0, 0, 1}},
      {"revolution", revolved, rectangle, {}, {"0", "0", "90"}, 0, {0, 0, 5}, {0, 0, 1}},
      {"sweep along a line", along_line, section, {guide}, {"0", "0", "0"}, 0, {0, 40, 0}, {0, 0, 1}},
      {"free-form sweep along an arc", free_form, ring, {arc}, {"0", "0", "0"}, UF_MODL_ERR_NO_DIRECTION, {}, {}},
      {"tube", tube, {}, {spine}, {"0", "6", "1.5"}, UF_MODL_ERR_NO_DIRECTION, {}, {}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.what);
    int n_profile = -1, n_guide = -1;
    tag_t *p = nullptr, *g = nullptr;
    ASSERT_EQ(UF_MODL_ask_sweep_curves(e.feature, &n_profile, &p, &n_guide, &g), 0);
    EXPECT_EQ(tags_of(p, n_profile), e.profile);
    EXPECT_EQ(tags_of(g, n_guide), e.guides);
    char *taper = nullptr, *l1 = nullptr, *l2 = nullptr;
    ASSERT_EQ(UF_MODL_ask_sweep_parms(e.feature, 0, &taper, &l1, &l2), 0);
    // The elements of a braced list are evaluated from left to right, and each text is read and
    // freed exactly once.
    EXPECT_EQ((std::vector<std::string>{taken(taper), taken(l1), taken(l2)}), e.parms);
    double point[3], direction[3];
    // The status is compared with the row's own, since having no direction is the right answer for
    // the free-form sweep and the tube. In that case point and direction are not read.
    ASSERT_EQ(UF_MODL_ask_sweep_direction(e.feature, point, direction), e.direction_status);
    if (e.direction_status == 0) {
      expect_vec(point, e.point);
      expect_vec(direction, e.direction);
    }
  }

  // A sweep along a guide answers no expressions (along a line the limits
  // of the extrusion it is made as are not its parameters); the others
  // theirs.
  for (const auto& [what, feature, count] : {std::tuple{"sweep along a line", along_line, 0},
                                             std::tuple{"free-form sweep", free_form, 0},
                                             std::tuple{"tapered extrusion", extruded, 3}, std::tuple{"tube", tube, 2}}) {
    // Starting at -1 means that a count the query never sets cannot pass for the expected 0.
    int n_exps = -1;
    tag_t* exps = nullptr;
    ASSERT_EQ(UF_MODL_ask_exps_of_feature(feature, &n_exps, &exps), 0) << what;
    // The 3 of the extrusion are its taper and two limits, t, h0 and h1. The plain "0" offsets add
    // none.
    EXPECT_EQ(n_exps, count) << what;
    UF_free(exps);
  }

  // The extrusion's own query and its extrude record: the texts as
  // expressions, no offsets, no trim.
  int n = -1;
  tag_t* objects = nullptr;
  UF_MODL_SWEEP_TRIM_object_t* trim = nullptr;
  char *taper = nullptr, *got_limits[2] = {nullptr, nullptr}, *got_offsets[2] = {nullptr, nullptr};
  // The outputs start opposite to the expected answers, region_set as true and solid as false, so
  // a query that left them alone would fail the checks.
  double region[3] = {1, 1, 1}, direction[3];
  logical region_set = true, solid = false;
  ASSERT_EQ(UF_MODL_ask_extrusion(extruded, &n, &objects, &trim, &taper, got_limits, got_offsets, region, &region_set,
                                  &solid, direction),
            0);
  EXPECT_EQ(tags_of(objects, n), square);
  EXPECT_EQ(trim, nullptr);
  EXPECT_EQ(taken(taper), "t=5");
  EXPECT_EQ(taken(got_limits[0]), "h0=0");
  EXPECT_EQ(taken(got_limits[1]), "h1=20");
  EXPECT_EQ(taken(got_offsets[0]), "0");
  EXPECT_EQ(taken(got_offsets[1]), "0");
  EXPECT_FALSE(region_set);
  EXPECT_TRUE(solid);
  expect_vec(direction, {0, 0, 1});
  // The record has to be initialised before it is filled, and its texts belong to it until the
  // free call. They are therefore compared in place and not passed to taken().
  UF_MODL_mswp_extrude_t record;
  ASSERT_EQ(UF_MODL_mswp_init_extrude_data(&record), 0);
  ASSERT_EQ(UF_MODL_mswp_ask_extrude(extruded, &record), 0);
  // The feature's own tag stands for its section, in keeping with UF_MODL_ask_section, which also
  // takes the feature.
  EXPECT_EQ(record.section, extruded);
  EXPECT_EQ(record.start_limit.type, UF_MODL_LIMIT_DISTANCE);
  EXPECT_STREQ(record.start_limit.value, "h0=0");
  EXPECT_EQ(record.end_limit.type, UF_MODL_LIMIT_DISTANCE);
  EXPECT_STREQ(record.end_limit.value, "h1=20");
  EXPECT_FALSE(record.offset.flag);
  EXPECT_EQ(record.taper.type, UF_MODL_TAPER_FROM_START);
  EXPECT_STREQ(record.taper.angle, "t=5");
  double vector[3];
  // The direction in the record is a tag, not a vector, and has to be resolved by a further query.
  ASSERT_EQ(UF_SO_ask_direction_of_dirr(record.direction, vector), 0);
  expect_vec(vector, {0, 0, 1});
  EXPECT_EQ(UF_MODL_mswp_free_extrude_data(&record), 0);
  // Freeing also clears the pointers to the texts, so nothing dangles when the same record is
  // passed to a query again below.
  EXPECT_EQ(record.taper.angle, nullptr);

  // The revolution's angles and axis.
  double axis[3], at[3];
  // Unlike the extrusion's query this one has no taper argument, and it returns a point as well as
  // a direction for the axis. The limit and offset pointers can be reused because taken() has
  // already freed their former texts.
  ASSERT_EQ(UF_MODL_ask_revolution(revolved, &n, &objects, &trim, got_limits, got_offsets, region, &region_set,
                                   &solid, at, axis),
            0);
  EXPECT_EQ(tags_of(objects, n), rectangle);
  EXPECT_EQ(taken(got_limits[0]), "a0=0");
  EXPECT_EQ(taken(got_limits[1]), "a1=90");
  EXPECT_EQ(taken(got_offsets[0]), "0");
  UF_free(got_offsets[1]);
  expect_vec(at, {0, 0, 5});
  expect_vec(axis, {0, 0, 1});
  // The revolution's own tag is accepted as a direction and gives its axis. The tube and the block
  // are refused by the same call below.
  ASSERT_EQ(UF_SO_ask_direction_of_dirr(revolved, vector), 0);
  expect_vec(vector, {0, 0, 1});

  // The free-form sweep's strings and orientation.
  UF_STRING_t got_guide, got_section, got_spine;
  UF_METHOD_t got_orientation, got_scaling;
  int got_alignment = -1, got_inter = -1, got_body = -1;
  double got_tol[3];
  ASSERT_EQ(UF_MODL_ask_sweep(free_form, &got_guide, &got_section, &got_spine, &got_orientation, &got_scaling,
                              &got_alignment, &got_inter, &got_body, got_tol),
            0);
  // The counts are asserted before anything is indexed, since a fatal check ends the test before
  // it reads past a shorter list.
  ASSERT_EQ(got_guide.num, 1);
  EXPECT_EQ(got_guide.string[0], 1);
  EXPECT_EQ(got_guide.id[0], arc);
  ASSERT_EQ(got_section.num, 1);
  ASSERT_EQ(got_section.string[0], 4);
  EXPECT_EQ(std::vector<tag_t>(got_section.id, got_section.id + 4), ring);
  // A spine passed as null on creation reads back as a list of zero strings.
  EXPECT_EQ(got_spine.num, 0);
  EXPECT_EQ(got_orientation.method, 2);
  expect_vec(got_orientation.value, {0, 0, 2});
  EXPECT_EQ(got_scaling.method, 1);
  EXPECT_EQ(got_scaling.value[0], 1.0);
  EXPECT_EQ(got_body, 1);
  UF_MODL_free_string_list(&got_guide);
  UF_MODL_free_string_list(&got_section);

  // Refusals: another kind, a bad edit flag, a null argument, a bad tag.
  const tag_t box = block({0, 0, 100}, 1, 2, 3);
  int np = 0, ng = 0;
  tag_t *p = nullptr, *g = nullptr;
  // The block is a feature of another kind and square[0] is a plain curve, yet both are answered
  // as the wrong class. Only a number that names no object gives the bad tag error.
  EXPECT_EQ(UF_MODL_ask_sweep_curves(box, &np, &p, &ng, &g), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_sweep_curves(square[0], &np, &p, &ng, &g), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_sweep_curves(extruded, nullptr, &p, &ng, &g), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MODL_ask_sweep_curves(987654, &np, &p, &ng, &g), UF_ERR_BAD_TAG);
  char *t1 = nullptr, *t2 = nullptr, *t3 = nullptr;
  // The parameters are asked for with edit 0 above, and 2 is outside the accepted values. The
  // first text stays null, so the refusal leaves nothing to free.
  EXPECT_EQ(UF_MODL_ask_sweep_parms(extruded, 2, &t1, &t2, &t3), UF_ERR_BAD_VALUE);
  EXPECT_EQ(t1, nullptr);
  EXPECT_EQ(UF_MODL_ask_extrusion(revolved, &n, &objects, &trim, &taper, got_limits, got_offsets, region, &region_set,
                                  &solid, direction),
            UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_revolution(extruded, &n, &objects, &trim, got_limits, got_offsets, region, &region_set,
                                   &solid, at, axis),
            UF_ERR_WRONG_CLASS);
  // Although the sweep along a line is made as an extrusion, it answers neither as an extrude
  // record nor, in the next call, as a free-form sweep.
  EXPECT_EQ(UF_MODL_mswp_ask_extrude(along_line, &record), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_sweep(along_line, &got_guide, &got_section, &got_spine, &got_orientation, &got_scaling,
                              &got_alignment, &got_inter, &got_body, got_tol),
            UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_SO_ask_direction_of_dirr(tube, vector), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_SO_ask_direction_of_dirr(box, vector), UF_ERR_WRONG_CLASS);
  // A deleted extrusion is gone, not another feature.
  ASSERT_EQ(UF_OBJ_delete_object(extruded), 0);
  // This comes last because the checks above still need the extrusion. A dead tag must give the
  // bad tag error, not the wrong class error of a living object.
  EXPECT_EQ(UF_MODL_ask_sweep_parms(extruded, 0, &t1, &t2, &t3), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_SO_ask_direction_of_dirr(extruded, vector), UF_ERR_BAD_TAG);
}

// Blends give their edges and radii: a blend all edges at its one radius;
// an edge blend the default radius on its first edge and the points of a
// radius running along the second.  The edges are the ones blended, under
// the tags they take again while the blend is suppressed.
// A tapered extrusion of a profile of curves (a half disc: its diameter
// and its arc), as a tapered one of lines, answers its profile, limits and
// taper.
TEST_F(Nx_test, ATaperedExtrusionOfCurvesAnswersItsTaper) {
  // The arc is centred on (5, 0, 0) and turns from angle 0 to pi, so it runs from (10, 0, 0) over
  // (5, 5, 0) to (0, 0, 0). Together with the line from (0, 0, 0) to (10, 0, 0) it closes the half
  // disc.
  UF_CURVE_arc_t half{};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &half.matrix_tag), 0);
  half.arc_center[0] = 5;
  half.radius = 5;
  half.end_angle = M_PI;
  tag_t arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&half, &arc), 0);
  const std::vector<tag_t> curves = {line({0, 0, 0}, {10, 0, 0}), arc};
  struct Case {
    const char *angle, *start, *end;
  };
  // The taper is tried with both signs. Each round has its own expression names. Over the height
  // of 4, a taper of 5 degrees moves the wall by about 0.35, well below the radius of 5.
  for (const Case& c : {Case{"ta=5", "ha0=0", "ha1=4"}, Case{"tb=-5", "hb0=0", "hb1=4"}}) {
    SCOPED_TRACE(c.angle);
    uf_list_p_t profile = list_of(curves), features = nullptr;
    // The creation call wants writable texts, while the case holds constant ones. These copies
    // have to live until the call returns, as limits points into them.
    std::string start = c.start, end = c.end;
    char zero[] = "0";
    char* limits[2] = {start.data(), end.data()};
    char* offsets[2] = {zero, zero};
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    ASSERT_EQ(UF_MODL_create_extrusion(profile, nullptr, c.angle, limits, offsets, origin, false, true, z, UF_NULLSIGN,
                                       &features),
              0);
    UF_MODL_delete_list(&profile);
    const tag_t extruded = only(&features);
    int n = -1;
    tag_t* objects = nullptr;
    UF_MODL_SWEEP_TRIM_object_t* trim = nullptr;
    char *taper = nullptr, *got_limits[2] = {nullptr, nullptr}, *got_offsets[2] = {nullptr, nullptr};
    double region[3], direction[3];
    logical region_set = true, solid = false;
    ASSERT_EQ(UF_MODL_ask_extrusion(extruded, &n, &objects, &trim, &taper, got_limits, got_offsets, region,
                                    &region_set, &solid, direction),
              0);
    EXPECT_EQ(tags_of(objects, n), curves);
    EXPECT_EQ(trim, nullptr);
    EXPECT_EQ(taken(taper), c.angle);
    EXPECT_EQ(taken(got_limits[0]), c.start);
    EXPECT_EQ(taken(got_limits[1]), c.end);
    // The offsets are not compared here, but they are still the caller's to free.
    for (char* t : got_offsets) UF_free(t);
    expect_vec(direction, {0, 0, 1});
    // Both rounds extrude the same curves in the same place, so the body is removed before the
    // next one is built. The curves themselves have to survive this, as the second round uses them
    // again.
    ASSERT_EQ(UF_OBJ_delete_object(body_of(extruded)), 0);
  }
}

// Two ways of making a blend are read through one query: a list of edges with one radius, and
// edges that each bring their own radius points. Each blend is then suppressed and restored to
// watch the edge tags, and the part is reopened to see what is kept in the file.
TEST_F(Nx_test, EdgeBlendsAnswerTheirEdgesAndRadii) {
  const tag_t first_box = block({0, 0, 0}, 10, 20, 30);
  const std::vector<tag_t> vertical = edges_along(body_of(first_box), 2);
  ASSERT_EQ(vertical.size(), 4u);
  // Two of the four vertical edges are blended. Even two radii of 1.5 on one side take up 3 of its
  // length, and the shortest side is 10, so the blends do not run into each other.
  const std::vector<tag_t> blended = {vertical[0], vertical[2]};
  uf_list_p_t edges = list_of(blended);
  tag_t blend = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_blend("r=1.5", edges, 0, 0, 0, 0, &blend), 0);
  UF_MODL_delete_list(&edges);

  const tag_t second_box = block({100, 0, 0}, 10, 20, 30);
  const std::vector<tag_t> others = edges_along(body_of(second_box), 2);
  ASSERT_EQ(others.size(), 4u);
  // The first edge has a single radius. The second goes from radius 1 at parameter 0 to radius 2.5
  // at parameter 1.
  const UF_MODL_blend_point_t constant[1] = {{"rd=2", 0}};
  const UF_MODL_blend_point_t running[2] = {{"v1=1", 0}, {"v2=2.5", 1}};
  // The count in each entry must match the array it points to, 1 for constant and 2 for running,
  // and these arrays have to outlive the creation call.
  const UF_MODL_blend_edge_t two[2] = {{others[0], "E1", 1, constant}, {others[2], "E2", 2, running}};
  const UF_MODL_edge_blend_data_t data = {0, 0.0, true, 2, two};
  tag_t edge_blend = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_edge_blend(&data, &edge_blend), 0);

  struct Point {
    std::string radius;
    double parameter;
  };
  // edges and points run in parallel: points[k] holds the radius points expected on edges[k],
  // empty where the edge has a constant radius.
  struct Expected {
    const char* what;
    tag_t feature;
    std::string radius;
    bool variable;
    std::vector<tag_t> edges;
    std::vector<std::vector<Point>> points;
  };
  // The single point given for the first edge does not come back as a point. Its text "rd=2"
  // becomes the default radius of the blend, and only the second edge keeps a list of points. That
  // running radius is also why variable is expected to be true.
  const std::vector<Expected> table = {
      {"blend", blend, "r=1.5", false, blended, {{}, {}}},
      {"edge blend", edge_blend, "rd=2", true, {others[0], others[2]}, {{}, {{"v1=1", 0}, {"v2=2.5", 1}}}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.what);
    // The blended edges are used up by the blend: their tags come back
    // with the suppression.
    for (tag_t edge : e.edges) EXPECT_FALSE(is_edge(edge));
    UF_MODL_edge_blend_info_t info;
    ASSERT_EQ(UF_MODL_ask_edge_blend(e.feature, &info), 0);
    EXPECT_STREQ(info.radius, e.radius.c_str());
    EXPECT_EQ(info.variable, e.variable);
    EXPECT_FALSE(info.setbacks);
    ASSERT_EQ(info.number_of_edges, static_cast<int>(e.edges.size()));
    for (int k = 0; k < info.number_of_edges; ++k) {
      SCOPED_TRACE(k);
      const UF_MODL_blend_edge_data_t& got = info.edges[k];
      EXPECT_EQ(got.edge, e.edges[static_cast<std::size_t>(k)]);
      EXPECT_EQ(got.cliff_edge, NULL_TAG);
      const auto& want = e.points[static_cast<std::size_t>(k)];
      ASSERT_EQ(got.number_of_points, static_cast<int>(want.size()));
      for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_STREQ(got.points[i].radius, want[i].radius.c_str());
        // An exact comparison is enough, because 0 and 1 are stored without rounding.
        EXPECT_EQ(got.points[i].parameter, want[i].parameter);
      }
    }
    UF_MODL_free_edge_blend(&info);
    // Freeing clears the edge pointer, so info can be filled again for the suppressed blend.
    EXPECT_EQ(info.edges, nullptr);
    uf_list_p_t list = list_of({e.feature});
    // The same tags that failed is_edge() a moment ago must name edges once the blend is
    // suppressed. Equal geometry under new tags would not satisfy this.
    ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
    for (tag_t edge : e.edges) EXPECT_TRUE(is_edge(edge));
    // Suppressed, the blend still answers its own data.
    ASSERT_EQ(UF_MODL_ask_edge_blend(e.feature, &info), 0);
    EXPECT_EQ(info.edges[0].edge, e.edges[0]);
    UF_MODL_free_edge_blend(&info);
    // The blend is restored before the next row and before the part is saved, so the file holds
    // both blends in force.
    ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
    UF_MODL_delete_list(&list);
  }

  // Saved and opened again: the texts stay, and the used-up edges are
  // known under tags of this session, which the edges take again when the
  // blend is suppressed.
  ASSERT_EQ(UF_PART_save(), 0);
  // Closing ends the session's objects, so no tag taken before this point may be used afterwards.
  // That is why part is set anew and the blend is looked up by name.
  UF_PART_close_all();
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t f = NULL_TAG, reopened = NULL_TAG;
  // The cycle uses f as its cursor: it starts from NULL_TAG and ends when NULL_TAG comes back.
  // rfind with position 0 tests for a prefix, and the last feature that matches is the one kept.
  while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG)
    if (name_of(f).rfind("EDGE_BLEND(", 0) == 0) reopened = f;
  ASSERT_NE(reopened, NULL_TAG);
  UF_MODL_edge_blend_info_t info;
  ASSERT_EQ(UF_MODL_ask_edge_blend(reopened, &info), 0);
  EXPECT_STREQ(info.radius, "rd=2");
  ASSERT_EQ(info.number_of_edges, 2);
  // Edge 1 is the one with the running radius. Its tag is copied out because info is freed before
  // the tag is tested.
  const tag_t used_up = info.edges[1].edge;
  EXPECT_NE(used_up, NULL_TAG);
  ASSERT_EQ(info.edges[1].number_of_points, 2);
  EXPECT_STREQ(info.edges[1].points[1].radius, "v2=2.5");
  UF_MODL_free_edge_blend(&info);
  tag_t owner = NULL_TAG;
  // A used-up edge has a tag but belongs to no body, so this query must fail. After the
  // suppression the same tag must have a body again.
  EXPECT_NE(UF_MODL_ask_edge_body(used_up, &owner), 0) << "blended away";
  uf_list_p_t again = list_of({reopened});
  ASSERT_EQ(UF_MODL_suppress_feature(again), 0);
  EXPECT_EQ(UF_MODL_ask_edge_body(used_up, &owner), 0) << "there again";
  ASSERT_EQ(UF_MODL_unsuppress_feature(again), 0);
  UF_MODL_delete_list(&again);

  // Refusals.
  const tag_t box = block({300, 0, 0}, 1, 2, 3);
  EXPECT_EQ(UF_MODL_ask_edge_blend(box, &info), UF_ERR_WRONG_CLASS);
  // A refused query leaves no edge array behind, so there is nothing to free.
  EXPECT_EQ(info.edges, nullptr);
  EXPECT_EQ(UF_MODL_ask_edge_blend(reopened, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MODL_ask_edge_blend(987654, &info), UF_ERR_BAD_TAG);
  UF_MODL_face_blend_data_t face_blend;
  // The edge blend is a blend, but not a face blend, so its data is refused in this form.
  EXPECT_EQ(UF_MODL_ask_blend_face_data(reopened, &face_blend), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_blend_face_data(reopened, nullptr), UF_ERR_NULL_ARGUMENT);
  uf_list_p_t gone = list_of({reopened});
  ASSERT_EQ(UF_MODL_delete_feature(gone), 0);
  UF_MODL_delete_list(&gone);
  EXPECT_EQ(UF_MODL_ask_edge_blend(reopened, &info), UF_ERR_BAD_TAG);
}

// The section of an extrusion: its curves as one rule, each output curve
// connected to its neighbours in the loop, and the output curves' data; a
// whole circle as one arc.
TEST_F(Nx_test, SectionsListTheirRulesAndOutputCurves) {
  char zero[] = "0", height[] = "10";
  char* offsets[2] = {zero, zero};
  // The start limit shares the "0" buffer with the offsets, and the same limits serve the cylinder
  // further down.
  char* limits[2] = {zero, height};
  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  const std::vector<tag_t> square = polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  uf_list_p_t profile = list_of(square), features = nullptr;
  ASSERT_EQ(UF_MODL_create_extrusion(profile, nullptr, "0", limits, offsets, origin, false, true, z, UF_NULLSIGN,
                                     &features),
            0);
  UF_MODL_delete_list(&profile);
  const tag_t prism = only(&features);

  int n_rules = -1;
  UF_SC_section_data_t* rules = nullptr;
  tag_t start = NULL_TAG;
  double start_point[3], direction[3];
  ASSERT_EQ(UF_MODL_ask_section(prism, &n_rules, &rules, &start, start_point, direction), 0);
  ASSERT_EQ(n_rules, 1);
  ASSERT_EQ(rules[0].n_rules, 1);
  EXPECT_EQ(rules[0].rule_types[0], UF_SC_CURVE_DUMB_CURVES);
  // The count is asserted first because the next check builds a vector from exactly four tags
  // behind the pointer.
  ASSERT_EQ(rules[0].rules[0].curve_dumb_input.num_curves, 4);
  EXPECT_EQ(std::vector<tag_t>(rules[0].rules[0].curve_dumb_input.curves, rules[0].rules[0].curve_dumb_input.curves + 4),
            square);
  ASSERT_EQ(rules[0].n_output_objects, 4);
  const Vec corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const UF_SC_section_output_t& o = rules[0].output_objects[k];
    EXPECT_EQ(o.output_object, square[static_cast<std::size_t>(k)]);
    // Adding 3 modulo 4 steps back by one: curve 0 is joined at its start to curve 3, and curve 3
    // at its end to curve 0.
    EXPECT_EQ(o.start_connected_object, square[static_cast<std::size_t>((k + 3) % 4)]);
    EXPECT_EQ(o.end_connected_object, square[static_cast<std::size_t>((k + 1) % 4)]);
    expect_vec(o.start_point, corners[k]);
    expect_vec(o.end_point, corners[(k + 1) % 4]);
  }
  EXPECT_EQ(start, square[0]);
  expect_vec(start_point, {0, 0, 0});
  // The direction is the unit tangent of the first curve at its start: from (0, 0, 0) to (10, 0,
  // 0) gives (1, 0, 0).
  expect_vec(direction, {1, 0, 0});
  // The contents of the section are freed first and the array that holds the section afterwards.
  // In the other order the inner pointers would be lost.
  ASSERT_EQ(UF_MODL_free_section_data(&rules[0]), 0);
  EXPECT_EQ(rules[0].output_objects, nullptr);
  UF_free(rules);

  int n_curves = -1;
  int* indices = nullptr;
  UF_CURVE_struct_p_t* structs = nullptr;
  ASSERT_EQ(UF_MODL_ask_output_curves_from_section(prism, &n_curves, &indices, &structs), 0);
  ASSERT_EQ(n_curves, 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(indices[k], k);
    int type = 0;
    double* values = nullptr;
    ASSERT_EQ(UF_CURVE_ask_curve_struct_data(structs[k], &type, &values), 0);
    EXPECT_EQ(type, UF_line_type);
    // For a line the start point lies in values 3 to 5 and the end point in values 6 to 8.
    expect_vec(&values[3], corners[k]);
    expect_vec(&values[6], corners[(k + 1) % 4]);
    UF_free(values);
    // Each structure is an allocation of its own, apart from its values and from the array that
    // lists it, so all three are freed separately.
    UF_free(structs[k]);
  }
  UF_free(indices);
  UF_free(structs);

  // A cylinder from a whole circle: one arc with its centre, radius and
  // axes.
  UF_CURVE_arc_t circle{};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &circle.matrix_tag), 0);
  // A full turn from angle 0 makes the arc a closed curve, which bounds a profile by itself.
  circle.end_angle = 2 * M_PI;
  circle.radius = 5;
  circle.arc_center[0] = 50;
  tag_t arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&circle, &arc), 0);
  profile = list_of({arc});
  ASSERT_EQ(UF_MODL_create_extrusion(profile, nullptr, "0", limits, offsets, origin, false, true, z, UF_NULLSIGN,
                                     &features),
            0);
  UF_MODL_delete_list(&profile);
  const tag_t cylinder = only(&features);
  ASSERT_EQ(UF_MODL_ask_output_curves_from_section(cylinder, &n_curves, &indices, &structs), 0);
  ASSERT_EQ(n_curves, 1);
  int type = 0;
  double* values = nullptr;
  ASSERT_EQ(UF_CURVE_ask_curve_struct_data(structs[0], &type, &values), 0);
  EXPECT_EQ(type, UF_circle_type);
  // For an arc the values from 3 on are the start angle, end angle and radius, then the centre at
  // 6, the x axis at 9 and the y axis at 12.
  EXPECT_NEAR(values[3], 0, 1e-12);
  EXPECT_NEAR(values[4], 2 * M_PI, 1e-12);
  EXPECT_NEAR(values[5], 5, 1e-12);
  expect_vec(&values[6], {50, 0, 0});
  expect_vec(&values[9], {1, 0, 0});
  expect_vec(&values[12], {0, 1, 0});
  UF_free(values);
  UF_free(structs[0]);
  UF_free(indices);
  UF_free(structs);
  ASSERT_EQ(UF_MODL_ask_section(cylinder, &n_rules, &rules, &start, start_point, direction), 0);
  ASSERT_EQ(n_rules, 1);
  EXPECT_EQ(rules[0].n_output_objects, 1);
  // A closed curve has no neighbour and is not reported as connected to itself.
  EXPECT_EQ(rules[0].output_objects[0].start_connected_object, NULL_TAG);
  EXPECT_EQ(start, arc);
  // The circle starts at angle 0, at (55, 0, 0), where its tangent points along +y.
  expect_vec(direction, {0, 1, 0});
  UF_MODL_free_section_data(&rules[0]);
  UF_free(rules);

  // Refusals: no section, a curve, a bad tag, nulls, a structure the layer
  // did not hand out.
  const tag_t box = block({0, 0, 100}, 1, 2, 3);
  EXPECT_EQ(UF_MODL_ask_section(box, &n_rules, &rules, &start, start_point, direction), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_section(arc, &n_rules, &rules, &start, start_point, direction), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_section(987654, &n_rules, &rules, &start, start_point, direction), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_MODL_ask_section(prism, nullptr, &rules, &start, start_point, direction), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MODL_ask_output_curves_from_section(box, &n_curves, &indices, &structs), UF_ERR_WRONG_CLASS);
  // This memory never came from a section query. The layer has to recognise that by the pointer
  // and refuse it instead of reading it as a structure.
  double not_ours[4] = {};
  EXPECT_EQ(UF_CURVE_ask_curve_struct_data(reinterpret_cast<UF_CURVE_struct_p_t>(not_ours), &type, &values),
            UF_ERR_NOT_HANDED_OUT);
  // values still held the address freed above, so a null here shows that the refusal clears the
  // output.
  EXPECT_EQ(values, nullptr);
  // A feature is no smart container.
  int n = 0, *types = nullptr;
  UF_SC_input_data_t* container_rules = nullptr;
  tag_t* objects = nullptr;
  // n is passed for both counts, which does no harm because the call is refused and the counts are
  // not read.
  EXPECT_EQ(UF_MODL_ask_smart_wireframe_container(prism, &n, &types, &container_rules, &n, &objects),
            UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_smart_face_container(987654, &n, &types, &container_rules, &n, &objects), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_MODL_ask_smart_face_container(prism, nullptr, &types, &container_rules, &n, &objects),
            UF_ERR_NULL_ARGUMENT);
}

namespace {

// The name of an object type and subtype looked up in the header text as
// the section dump's readers look it up.
std::string type_name(const std::string& header, int type, int subtype) {
  // The lookup depends on the order of the header: a type's line comes first and its subtypes
  // follow until the next type. For a solid edge, the solid type's line sets the name to "solid",
  // and the matching subtype line below it turns that into "solid_edge".
  std::istringstream lines(header);
  std::string line, name = "Unknown type";
  bool in_type = false, subtype_found = false;
  while (std::getline(lines, line)) {
    // Room for the 132 characters the format allows and the terminator. The two numbers have to be
    // changed together.
    char text[133];
    int value = 0;
    // Only defines of a UF_ name with an integer yield two fields. Blank lines, comments and other
    // directives are skipped.
    if (std::sscanf(line.c_str(), "#define UF_%132s %d", text, &value) != 2) continue;
    const std::string defined = text;
    // "_subtype" does not contain "_type", as its "type" follows a "b" and not an underscore. This
    // search therefore tells types from subtypes.
    const std::size_t at = defined.find("_type");
    if (at != std::string::npos) {
      // The next type's line ends the group. Without the break, subtypes of later types with the
      // same number could be taken for this one's.
      if (in_type) break;
      if (value == type) {
        name = defined.substr(0, at);
        in_type = true;
      }
      continue;
    }
    // The first subtype with the value wins. If none matches, the bare type name stays, which is
    // how a line with subtype 0 becomes "line".
    if (in_type && !subtype_found && value == subtype) {
      subtype_found = true;
      const std::string sub = defined.substr(0, defined.find("_subtype"));
      // A subtype that already begins with the type's name replaces it, so "solid_edge" stands
      // alone. Otherwise the two are joined, as in "coordinate_system/csys_wcs".
      name = sub.rfind(name, 0) == 0 ? sub : name + "/" + sub;
    }
  }
  // Underscores are replaced only at the end, because the prefix test above compares the names as
  // the header spells them.
  for (char& c : name)
    if (c == '_') c = ' ';
  return name;
}

}  // namespace

// The installation's header of object types, written under the folder
// UGII_BASE_DIR names and found there through uc4575, names the layer's
// types and subtypes.
TEST_F(Nx_test, TheInstallationHeaderNamesTheObjectTypes) {
  const std::string base = folder.path("nx_base");
  ASSERT_EQ(nx_install_object_types_header(base.c_str()), 0);
  // The final 1 overwrites a value that the environment may already have.
  ASSERT_EQ(setenv("UGII_BASE_DIR", base.c_str(), 1), 0);
  char* translated = nullptr;
  ASSERT_EQ(UF_translate_variable("UGII_BASE_DIR", &translated), 0);
  char api_dir[257], path[257];
  // The path is built in two steps, first the folder ugopen below the base and then the header's
  // name below that folder.
  ASSERT_EQ(uc4575(translated, 100, "ugopen", api_dir), 0);
  ASSERT_EQ(uc4575(api_dir, 0, "uf_object_types.h", path), 0);
  // The variable belongs to the whole process, so it is removed once the path is built and later
  // tests do not see it.
  unsetenv("UGII_BASE_DIR");
  std::ifstream in(path);
  ASSERT_TRUE(in.good()) << path;
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string header = whole.str();
  EXPECT_EQ(header, nx_object_types_header());
  struct Case {
    int type, subtype;
    const char* name;
  };
  // The cases cover each way a name is formed: a type alone, a subtype that contains its type's
  // name, one that is joined with a slash, and a number no type has.
  const Case cases[] = {
      {UF_line_type, 0, "line"},
      {UF_solid_type, UF_solid_body_subtype, "solid body"},
      {UF_solid_type, UF_solid_face_subtype, "solid face"},
      {UF_solid_type, UF_solid_edge_subtype, "solid edge"},
      {UF_conic_type, UF_conic_ellipse_subtype, "conic ellipse"},
      {UF_coordinate_system_type, UF_csys_wcs_subtype, "coordinate system/csys wcs"},
      {UF_feature_type, 0, "feature"},
      {UF_sketch_type, UF_sketch_subtype, "sketch"},
      {UF_datum_plane_type, 0, "datum plane"},
      {UF_expression_type, 0, "expression"},
      {999, 0, "Unknown type"},
  };
  for (const Case& c : cases) EXPECT_EQ(type_name(header, c.type, c.subtype), c.name) << c.type << "/" << c.subtype;
  // Installing again over the file gives the same text; a folder that
  // cannot be made fails.
  ASSERT_EQ(nx_install_object_types_header(base.c_str()), 0);
  EXPECT_EQ(nx_install_object_types_header(nullptr), UF_ERR_NULL_ARGUMENT);
  // path is the header file itself, so no folder can be made below it.
  EXPECT_EQ(nx_install_object_types_header((std::string(path) + "/below").c_str()), UF_ERR_FILE);
}

// An extrusion of a sketch trimmed to a face: its section is the sketch's
// feature curves, its profile the sketch's lines, its end limit the face.
TEST_F(Nx_test, ASketchedExtrusionTrimmedToAFace) {
  const tag_t slab = body_of(block({0, 0, 0}, 100, 100, 10));
  const tag_t top = planar_face(slab, {0, 0, 10}, {0, 0, 1});
  ASSERT_NE(top, NULL_TAG);
  const std::vector<tag_t> lines = polygon({{40, 40, 50}, {50, 40, 50}, {50, 50, 50}, {40, 50, 50}});
  tag_t sketch = NULL_TAG;
  // The nine numbers are the x axis, the y axis and the origin of the sketch plane, here (0, 0,
  // 50), the plane in which the lines lie.
  const double plane[9] = {1, 0, 0, 0, 1, 0, 0, 0, 50};
  ASSERT_EQ(UF_SKET_initialize_sketch("PROFILE", &sketch), 0);
  ASSERT_EQ(UF_SKET_create_sketch("PROFILE", 2, plane, nullptr, nullptr, 0, &sketch), 0);
  // The call takes a pointer to writable tags, so it gets a copy, and lines stays as the reference
  // for the comparisons below.
  std::vector<tag_t> four = lines;
  ASSERT_EQ(UF_SKET_add_objects(sketch, 4, four.data()), 0);
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  tag_t sketch_feature = NULL_TAG;
  // The sketch and its feature have different roles here: the sketch is what is extruded, while
  // the section's rule is expected to name the feature.
  ASSERT_EQ(UF_MODL_ask_object_feat(sketch, &sketch_feature), 0);
  std::vector<tag_t> faces = {top};
  // The trim record only points at the tags in faces, so that vector has to stay alive through the
  // creation.
  UF_MODL_SWEEP_TRIM_object_t to_top{faces.data(), 1, UF_MODL_TRIM_TO_FACE, 0, nullptr};
  uf_list_p_t profile = list_of({sketch}), features = nullptr;
  // The limit of 100 reaches past the slab's top, which lies 40 below the sketch, so the face and
  // not the number decides where the extrusion ends.
  char l0[] = "0", l1[] = "100", zero[] = "0";
  char* limits[2] = {l0, l1};
  char* offsets[2] = {zero, zero};
  const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1};
  ASSERT_EQ(UF_MODL_create_extrusion(profile, &to_top, "0", limits, offsets, origin, false, true, down, UF_NULLSIGN,
                                     &features),
            0);
  UF_MODL_delete_list(&profile);
  const tag_t extruded = only(&features);
  // From z = 50 down to the face at z = 10 the prism is 40 high, which gives 4000. Untrimmed, the
  // limit of 100 would give 10000. The tolerance is one millionth of the volume, 0.004.
  EXPECT_NEAR(volume(body_of(extruded)), 10 * 10 * 40, 1e-6 * 4000);

  int np = -1, ng = -1;
  tag_t *p = nullptr, *g = nullptr;
  ASSERT_EQ(UF_MODL_ask_sweep_curves(extruded, &np, &p, &ng, &g), 0);
  EXPECT_EQ(tags_of(p, np), lines);
  EXPECT_EQ(ng, 0);
  // Without guides the array is null, so there is nothing to free.
  EXPECT_EQ(g, nullptr);

  int n_rules = -1;
  UF_SC_section_data_t* rules = nullptr;
  tag_t start = NULL_TAG;
  double start_point[3], direction[3];
  ASSERT_EQ(UF_MODL_ask_section(extruded, &n_rules, &rules, &start, start_point, direction), 0);
  ASSERT_EQ(n_rules, 1);
  // A sketch gives a feature rule, where loose lines gave a rule of dumb curves in the section
  // test. The output curves are the four lines all the same.
  EXPECT_EQ(rules[0].rule_types[0], UF_SC_CURVE_FEATURE_CURVES);
  ASSERT_EQ(rules[0].rules[0].curve_feature_input.num_features, 1);
  EXPECT_EQ(rules[0].rules[0].curve_feature_input.features[0], sketch_feature);
  ASSERT_EQ(rules[0].n_output_objects, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rules[0].output_objects[k].output_object, lines[static_cast<std::size_t>(k)]);
  UF_MODL_free_section_data(&rules[0]);
  UF_free(rules);

  int n = -1;
  tag_t* objects = nullptr;
  UF_MODL_SWEEP_TRIM_object_t* trim = nullptr;
  char *taper = nullptr, *got_limits[2] = {nullptr, nullptr}, *got_offsets[2] = {nullptr, nullptr};
  double region[3], along[3];
  logical region_set = true, solid = false;
  ASSERT_EQ(UF_MODL_ask_extrusion(extruded, &n, &objects, &trim, &taper, got_limits, got_offsets, region, &region_set,
                                  &solid, along),
            0);
  EXPECT_EQ(tags_of(objects, n), lines);
  ASSERT_NE(trim, nullptr);
  EXPECT_EQ(trim->sign, UF_MODL_TRIM_TO_FACE);
  EXPECT_EQ(trim->trim_count, 0);
  // The trim record has a free function of its own, as it carries arrays inside.
  UF_MODL_free_sweep_trim(trim);
  expect_vec(along, {0, 0, -1});
  for (char* t : {taper, got_limits[0], got_limits[1], got_offsets[0], got_offsets[1]}) UF_free(t);
  UF_MODL_mswp_extrude_t record;
  ASSERT_EQ(UF_MODL_mswp_init_extrude_data(&record), 0);
  ASSERT_EQ(UF_MODL_mswp_ask_extrude(extruded, &record), 0);
  EXPECT_EQ(record.start_limit.type, UF_MODL_LIMIT_DISTANCE);
  EXPECT_NE(record.start_limit.value, nullptr);
  // The trim face takes the place of the end distance, so the "100" given on creation does not
  // appear in the record. The start limit remains a distance with its text.
  EXPECT_EQ(record.end_limit.type, UF_MODL_LIMIT_UNTIL_SELECTED);
  EXPECT_EQ(record.end_limit.value, nullptr);
  EXPECT_EQ(record.taper.type, UF_MODL_TAPER_NONE);
  // A taper of "0" counts as no taper in the type, but its text is still given.
  EXPECT_STREQ(record.taper.angle, "0");
  UF_MODL_mswp_free_extrude_data(&record);
  // The face it is trimmed to among its references, as a trim face.
  tag_t* parents = nullptr;
  char** names = nullptr;
  int n_parents = 0;
  ASSERT_EQ(UF_MODL_ask_references_of_features(&extruded, 1, &parents, &names, &n_parents), 0);
  std::vector<std::string> trims;
  // parents and names run in parallel. Picking by the face's tag leaves the feature's other
  // references out, and comparing the whole vector requires the face to be listed exactly once.
  for (int k = 0; k < n_parents; ++k)
    if (parents[k] == top) trims.push_back(names[k]);
  UF_free(parents);
  UF_free_string_array(n_parents, names);
  // The leading blank and the double blank belong to the text that readers get, so they are
  // matched exactly.
  EXPECT_EQ(trims, std::vector<std::string>{" Trim Face  from EXTRUDE"});
}

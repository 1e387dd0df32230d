// Expression edits of extrusions, revolutions and sweeps along a guide:
// at the update the sketches are solved first, then the swept feature is
// made again from its profile's and guide's curves as they are and its
// expressions, with the later features on its body; an edit it cannot
// take is refused with the part (and its sketches) as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

const double pi = M_PI;

Vec plus(const Vec& a, const Vec& b, double s) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }

// The four lines of a w x h rectangle from the corner along the unit axes.
std::vector<tag_t> rectangle(const Vec& corner, const Vec& x, const Vec& y, double w, double h) {
  const Vec p1 = plus(corner, x, w), p2 = plus(p1, y, h), p3 = plus(corner, y, h);
  return {line(corner, p1), line(p1, p2), line(p2, p3), line(p3, corner)};
}

std::string left_side(tag_t expression) {
  char* text = nullptr;
  if (UF_MODL_ask_exp_tag_string(expression, &text) != 0 || !text) return "";
  std::string whole = text;
  UF_free(text);
  return whole.substr(0, whole.find('='));
}

// A sketch "name" on the plane of the axes through the origin with the
// curves: the sketch, still active.
tag_t sketch_of(const char* name, const Vec& origin, const Vec& x, const Vec& y, const std::vector<tag_t>& curves) {
  tag_t sketch = NULL_TAG;
  EXPECT_EQ(UF_SKET_initialize_sketch(name, &sketch), 0);
  const double plane[9] = {x[0], x[1], x[2], y[0], y[1], y[2], origin[0], origin[1], origin[2]};
  EXPECT_EQ(UF_SKET_create_sketch(name, 2, plane, nullptr, nullptr, 1, &sketch), 0);
  EXPECT_EQ(UF_SKET_add_objects(sketch, static_cast<int>(curves.size()), curves.data()), 0);
  return sketch;
}

void geometric(tag_t sketch, int type, tag_t curve, int vertex = 0) {
  UF_SKET_con_geom_t g = {curve, vertex, 0, 0, {0, 0, 0}, 0};
  tag_t c = NULL_TAG;
  EXPECT_EQ(UF_SKET_create_geometric_constraint(sketch, type, 1, &g, &c), 0);
}

// A dimension of the type on the curve, its expression renamed.
void dimension(tag_t sketch, int type, tag_t curve, const char* name) {
  UF_SKET_dim_object_t d = {curve, 1, 0};
  const double origin[3] = {0, 0, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_SKET_create_dimensional_constraint(sketch, type, 1, &d, origin, &dim), 0);
  int t = 0, n = 0;
  tag_t expression = NULL_TAG;
  UF_SKET_dim_object_t* objects = nullptr;
  double at[3];
  ASSERT_EQ(UF_SKET_read_dimensional_constraint(sketch, dim, &t, &expression, &n, &objects, at), 0);
  UF_free(objects);
  ASSERT_EQ(UF_MODL_rename_exp(left_side(expression).c_str(), name), 0);
}

// A well-constrained w x h rectangle in a sketch on the plane of the axes
// through the corner: sides along the axes, its width and height named,
// the corner fixed.  The sketch (terminated) and its lines.
struct Sketched {
  tag_t sketch = NULL_TAG;
  std::vector<tag_t> lines;
};
Sketched sketched_rectangle(const char* name, const Vec& corner, const Vec& x, const Vec& y, double w, double h,
                            const char* width, const char* height) {
  Sketched s;
  s.lines = rectangle(corner, x, y, w, h);
  s.sketch = sketch_of(name, corner, x, y, s.lines);
  geometric(s.sketch, 2, s.lines[0]);
  geometric(s.sketch, 2, s.lines[2]);
  geometric(s.sketch, 3, s.lines[1]);
  geometric(s.sketch, 3, s.lines[3]);
  dimension(s.sketch, 19, s.lines[0], width);
  dimension(s.sketch, 20, s.lines[1], height);
  geometric(s.sketch, 1, s.lines[0], 1);
  EXPECT_EQ(UF_SKET_terminate_sketch(), 0);
  return s;
}

tag_t extrude(const std::vector<tag_t>& objects, const char* taper, const char* s0, const char* s1,
              const Vec& direction, int sign = UF_NULLSIGN) {
  uf_list_p_t list = list_of(objects);
  std::string a = s0, b = s1;
  char* limits[2] = {a.data(), b.data()};
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  const double region[3] = {0, 0, 0};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_MODL_create_extrusion(list, nullptr, taper, limits, offsets, region, false, true, direction.data(),
                                     static_cast<UF_FEATURE_SIGN>(sign), &features),
            0);
  UF_MODL_delete_list(&list);
  return features ? only(&features) : NULL_TAG;
}

tag_t revolve(const std::vector<tag_t>& objects, const char* a0, const char* a1, const Vec& point, const Vec& axis) {
  uf_list_p_t list = list_of(objects);
  std::string a = a0, b = a1;
  char* limits[2] = {a.data(), b.data()};
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_MODL_create_revolution(list, nullptr, limits, offsets, point.data(), false, true, point.data(),
                                      axis.data(), UF_NULLSIGN, &features),
            0);
  UF_MODL_delete_list(&list);
  return features ? only(&features) : NULL_TAG;
}

tag_t sweep_along(const std::vector<tag_t>& section, const std::vector<tag_t>& guides) {
  uf_list_p_t s = list_of(section), g = list_of(guides);
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  const double region[3] = {0, 0, 0};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_MODL_create_extrusion_path1(s, nullptr, offsets, region, false, true, g, 0, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&s);
  UF_MODL_delete_list(&g);
  return features ? only(&features) : NULL_TAG;
}

// A guide along the sketch's Y axis from its origin, of the length named
// "len" (its start fixed).
tag_t sketched_guide(const Vec& origin, const Vec& x, const Vec& y, double length) {
  const tag_t guide = line(origin, plus(origin, y, length));
  const tag_t sketch = sketch_of("GUIDE", origin, x, y, {guide});
  geometric(sketch, 3, guide);
  geometric(sketch, 1, guide, 1);
  dimension(sketch, 21, guide, "len");
  EXPECT_EQ(UF_SKET_terminate_sketch(), 0);
  return guide;
}

// Each case makes the swept feature (on the body it returns the feature
// of), then a hole of diameter 2 along z right through at (x, y).
struct Made {
  tag_t body_feature = NULL_TAG, swept = NULL_TAG;
};
using Maker = std::function<Made()>;

const Vec X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

Made rectangle_extrusion() {
  const tag_t f = extrude(rectangle({0, 0, 0}, X, Y, 20, 10), "tp=0", "s0=0", "s1=15", Z);
  return {f, f};
}
Made circle_extrusion() {
  const tag_t f = extrude({arc({0, 0, 0}, 8, 0, 360)}, "tp=0", "s0=0", "s1=15", Z);
  return {f, f};
}
// A 20 x 10 rectangle with a half circle of radius 5 on its right end.
Made rounded_extrusion() {
  const std::vector<tag_t> loop = {line({0, 0, 0}, {20, 0, 0}), arc({20, 5, 0}, 5, -90, 90),
                                   line({20, 10, 0}, {0, 10, 0}), line({0, 10, 0}, {0, 0, 0})};
  const tag_t f = extrude(loop, "tp=0", "s0=0", "s1=15", Z);
  return {f, f};
}
Made sketched_extrusion() {
  const Sketched s = sketched_rectangle("PROFILE", {0, 0, 0}, X, Y, 20, 10, "w", "h");
  const tag_t f = extrude({s.sketch}, "tp=0", "s0=0", "s1=15", Z);
  return {f, f};
}
// A 10 x 10 pocket from z = 10 up out of the top of a 30 x 20 x 20 block.
Made pocket_extrusion() {
  const tag_t b = block({0, 0, 0}, 30, 20, 20);
  const tag_t f = extrude(rectangle({5, 5, 0}, X, Y, 10, 10), "tp=0", "s0=10", "s1=30", Z, UF_NEGATIVE);
  return {b, f};
}
// A 6 x 6 ring section (x 4 to 10, z 0 to 6) turned about z from 0 to 90
// degrees.
Made ring_revolution() {
  const tag_t f = revolve(rectangle({4, 0, 0}, X, Z, 6, 6), "a0=0", "a1=90", {0, 0, 0}, Z);
  return {f, f};
}
// The same ring turned about a datum axis along z.
Made ring_about_datum_axis() {
  const double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 10};
  tag_t axis = NULL_TAG;
  EXPECT_EQ(UF_MODL_create_fixed_daxis(p1, p2, &axis), 0);
  uf_list_p_t objects = list_of(rectangle({4, 0, 0}, X, Z, 6, 6));
  char a[] = "a0=0", b[] = "a1=90";
  char* limits[2] = {a, b};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(nx_create_revolution_about_datum_axis(objects, limits, axis, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&objects);
  const tag_t f = features ? only(&features) : NULL_TAG;
  return {f, f};
}
// A 10 x 6 section along a sketched guide up z of length 30.
Made guided_sweep() {
  const tag_t guide = sketched_guide({0, 0, 0}, X, Z, 30);
  const tag_t f = sweep_along(rectangle({0, 0, 0}, X, Y, 10, 6), {guide});
  return {f, f};
}
// A sketched 6 x 6 section (x 17 to 23, z -3 to 3; its width "sw") swept
// a quarter turn along an arc of radius 20 about z.
Made arc_sweep() {
  const Sketched s = sketched_rectangle("SECTION", {17, 0, -3}, X, Z, 6, 6, "sw", "sh");
  const tag_t f = sweep_along({s.sketch}, {arc({0, 0, 0}, 20, 0, 90)});
  return {f, f};
}

// A tube of diameters 10 and 4 along the sketched guide up z.
Made guided_tube() {
  uf_list_p_t path = list_of({sketched_guide({0, 0, 0}, X, Z, 30)});
  char od[] = "10", id[] = "4";
  char* diameters[2] = {od, id};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_MODL_create_tube(path, diameters, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&path);
  const tag_t f = features ? only(&features) : NULL_TAG;
  return {f, f};
}

// The same section swept along the arc as a free-form sweep, its
// binormal fixed along z.
Made free_form_arc_sweep() {
  const Sketched s = sketched_rectangle("SECTION", {17, 0, -3}, X, Z, 6, 6, "sw", "sh");
  UF_STRING_t guides, sections;
  UF_MODL_create_string_list(1, 1, &guides);
  guides.string[0] = 1;
  guides.dir[0] = 1;
  guides.id[0] = arc({0, 0, 0}, 20, 0, 90);
  UF_MODL_create_string_list(1, 4, &sections);
  sections.string[0] = 4;
  sections.dir[0] = 1;
  for (std::size_t k = 0; k < 4; ++k) sections.id[k] = s.lines[k];
  const UF_METHOD_t orientation{2, 0, {0, 0, 1}, NULL_TAG}, scaling{1, 0, {1, 0, 0}, NULL_TAG};
  const int alignment = 1, inter = 2, body_type = 1;
  const double tol[3] = {0.01, 0.01, 0.01};
  tag_t sweep = NULL_TAG;
  EXPECT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter, &body_type,
                                 UF_NULLSIGN, tol, &sweep),
            0);
  UF_MODL_free_string_list(&guides);
  UF_MODL_free_string_list(&sections);
  return {sweep, sweep};
}

// Volumes with the hole.
double prism(double area, double s0, double s1) { return (area - pi) * (s1 - s0); }
double tapered_box(double a, double b, double height, double degrees) {
  const double k = std::tan(degrees * pi / 180);
  return a * b * height - (a + b) * k * height * height + 4 * k * k * height * height * height / 3 - pi * height;
}
double ring(double degrees) { return 252 * degrees * pi / 180 - 6 * pi; }
double pocketed(double s0) { return 12000 - 100 * (20 - s0) - 20 * pi; }
double arc_swept(double w) { return w * 6 * (17 + w / 2) * pi / 2 - 6 * pi; }

std::vector<tag_t> faces_of(tag_t feature) {
  uf_list_p_t faces = nullptr;
  EXPECT_EQ(UF_MODL_ask_feat_faces(feature, &faces), 0);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  std::vector<tag_t> tags(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) UF_MODL_ask_list_item(faces, k, &tags[static_cast<std::size_t>(k)]);
  UF_MODL_delete_list(&faces);
  return tags;
}

struct Edit_case {
  const char* name;
  Maker make;
  double hole_x, hole_y;
  const char* edit;
  double before, after;
};

TEST_F(Nx_test, AnEditRemakesASweptFeatureWithTheLaterFeatures) {
  const Edit_case cases[] = {
      {"an extrusion's end", rectangle_extrusion, 5, 5, "s1=25", prism(200, 0, 15), prism(200, 0, 25)},
      {"an extrusion's start", rectangle_extrusion, 5, 5, "s0=5", prism(200, 0, 15), prism(200, 5, 15)},
      {"the taper of an untapered extrusion", rectangle_extrusion, 5, 5, "tp=5", prism(200, 0, 15),
       tapered_box(20, 10, 15, 5)},
      {"a circle's extrusion", circle_extrusion, 3, 0, "s1=20", prism(64 * pi, 0, 15), prism(64 * pi, 0, 20)},
      {"a rounded profile's extrusion", rounded_extrusion, 5, 5, "s1=10", prism(200 + 12.5 * pi, 0, 15),
       prism(200 + 12.5 * pi, 0, 10)},
      {"a sketch dimension of an extrusion's profile", sketched_extrusion, 5, 5, "w=25", prism(200, 0, 15),
       prism(250, 0, 15)},
      {"a subtracted extrusion's start", pocket_extrusion, 25, 5, "s0=5", pocketed(10), pocketed(5)},
      {"a revolution's end angle", ring_revolution, 7 * std::cos(pi / 4), 7 * std::sin(pi / 4), "a1=180", ring(90),
       ring(180)},
      {"a revolution's start angle", ring_revolution, 7 * std::cos(pi / 4), 7 * std::sin(pi / 4), "a0=-30",
       ring(90), ring(120)},
      {"the end angle of a revolution about a datum axis", ring_about_datum_axis, 7 * std::cos(pi / 4),
       7 * std::sin(pi / 4), "a1=270", ring(90), ring(270)},
      {"the sketched guide of a sweep", guided_sweep, 5, 3, "len=45", prism(60, 0, 30), prism(60, 0, 45)},
      {"the sketched section of a sweep along an arc", arc_sweep, 20 * std::cos(pi / 4), 20 * std::sin(pi / 4),
       "sw=8", arc_swept(6), arc_swept(8)},
      {"the sketched path of a tube", guided_tube, 3.5, 0, "len=40", 20 * pi * 30, 20 * pi * 40},
      {"the sketched section of a free-form sweep", free_form_arc_sweep, 20 * std::cos(pi / 4),
       20 * std::sin(pi / 4), "sw=9", arc_swept(6), arc_swept(9)},
  };
  for (const Edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const Made made = c.make();
    ASSERT_NE(made.swept, NULL_TAG);
    const tag_t hole = cylinder({c.hole_x, c.hole_y, -50}, Z, 200, 2, UF_NEGATIVE);
    ASSERT_NE(hole, NULL_TAG);
    const tag_t body = body_of(made.body_feature);
    EXPECT_NEAR(volume(body), c.before, 1e-6 * c.before);
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), c.after, 1e-6 * c.after);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(made.swept), body);
    EXPECT_EQ(body_of(hole), body) << "the later hole still on the body";
    EXPECT_EQ(count(part, UF_solid_type), 1);
    // An update with nothing edited makes nothing again.
    const std::vector<tag_t> faces = faces_of(made.swept);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_EQ(faces_of(made.swept), faces);
    EXPECT_NEAR(volume(body), c.after, 1e-6 * c.after);
  }
}

struct Refused_case {
  const char* name;
  Maker make;
  double hole_x, hole_y;
  const char* edit;
  const char* expression;
  const char* before_text;
  int status;
  double before;
  const char* later_edit;  // one it takes afterwards
  double after;
};

TEST_F(Nx_test, AnEditASweptFeatureCannotTakeIsRefusedWithThePartAsItWas) {
  const Refused_case cases[] = {
      {"an extrusion's end below its start", rectangle_extrusion, 5, 5, "s1=-5", "s1", "15", UF_ERR_BAD_VALUE,
       prism(200, 0, 15), "s1=20", prism(200, 0, 20)},
      {"an extrusion's end at its start", rectangle_extrusion, 5, 5, "s0=15", "s0", "0", UF_ERR_BAD_VALUE,
       prism(200, 0, 15), "s0=3", prism(200, 3, 15)},
      {"a taper of 90 degrees", rectangle_extrusion, 5, 5, "tp=90", "tp", "0", UF_ERR_BAD_VALUE, prism(200, 0, 15),
       "s1=20", prism(200, 0, 20)},
      {"a revolution of no angle", ring_revolution, 7 * std::cos(pi / 8), 7 * std::sin(pi / 8), "a1=0", "a1", "90", UF_ERR_BAD_VALUE, ring(90), "a1=45",
       ring(45)},
      {"a revolution beyond a whole turn", ring_revolution, 7 * std::cos(pi / 8), 7 * std::sin(pi / 8), "a1=400", "a1", "90", UF_ERR_BAD_VALUE, ring(90),
       "a1=360", ring(360)},
  };
  for (const Refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const Made made = c.make();
    const tag_t hole = cylinder({c.hole_x, c.hole_y, -50}, Z, 200, 2, UF_NEGATIVE);
    const tag_t body = body_of(made.body_feature);
    const std::vector<tag_t> faces = faces_of(made.swept);
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    EXPECT_EQ(UF_MODL_update(), c.status);
    EXPECT_EQ(right_side(part, c.expression), c.before_text) << "the edit put back";
    EXPECT_NEAR(volume(body), c.before, 1e-6 * c.before);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(faces_of(made.swept), faces) << "the feature not made again";
    EXPECT_EQ(body_of(hole), body);
    ASSERT_EQ(UF_MODL_edit_exp(c.later_edit), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), c.after, 1e-6 * c.after);
  }
}

// The objects moved in place by the transform of the 12 values.
void move(const std::vector<tag_t>& objects, const double matrix[12]) {
  std::vector<tag_t> moved(objects.size());
  ASSERT_EQ(uf5947(matrix, objects.data(), static_cast<int>(objects.size()), 1, 0, 2, moved.data()), 0);
}

// A sweep along a chain sees its curves as they are at the update, however
// they were changed since it was made: moved or scaled in place, or solved
// by an update of their sketch before the update.  A 6 x 6 section (x 17
// to 23, z -3 to 3) or a circle of radius 3 about (20, 0, 0), square to an
// arc of radius 20 about z swept a quarter turn (the rectangle's lines
// plain or in a sketch with its inner low corner fixed): by Pappus its
// volume is the section's area times the quarter turn of its centre's
// radius.
TEST_F(Nx_test, AChainSweepSeesItsCurvesChangedBeforeTheUpdate) {
  auto pappus = [](double area, double radius) { return area * radius * pi / 2; };
  struct Case {
    const char* name;
    int section;  // 0 plain lines, 1 a sketch, 2 a circle
    std::function<void(const Sketched& section, tag_t guide)> edit;
    double before, after;
    double centre_z;  // of the body after
  } cases[] = {
      {"the section moved out along the radius", 0,
       [](const Sketched& s, tag_t) {
         double m[12];
         const double by[3] = {2, 0, 0};
         ASSERT_EQ(uf5943(by, m), 0);
         move(s.lines, m);
       },
       pappus(36, 20), pappus(36, 22), 0},
      {"the section scaled about its inner low corner", 0,
       [](const Sketched& s, tag_t) {
         double m[12];
         const double scales[3] = {4.0 / 3, 0, 0}, about[3] = {17, 0, -3};
         ASSERT_EQ(uf5944(1, scales, about, m), 0);
         move(s.lines, m);
       },
       pappus(36, 20), pappus(64, 21), 1},
      {"the section's sketch solved by its own update", 1,
       [](const Sketched& s, tag_t) {
         ASSERT_EQ(UF_MODL_edit_exp("sw=8"), 0);
         tag_t sketch = NULL_TAG;
         ASSERT_EQ(UF_SKET_initialize_sketch("SECTION", &sketch), 0);
         ASSERT_EQ(sketch, s.sketch);
         ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
         ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
       },
       pappus(36, 20), pappus(48, 21), 0},
      {"a circle section moved out along the radius", 2,
       [](const Sketched& s, tag_t) {
         double m[12];
         const double by[3] = {1, 0, 0};
         ASSERT_EQ(uf5943(by, m), 0);
         move(s.lines, m);
       },
       pappus(9 * pi, 20), pappus(9 * pi, 21), 0},
      {"the guide and the section moved up together", 0,
       [](const Sketched& s, tag_t guide) {
         double m[12];
         const double by[3] = {0, 0, 5};
         ASSERT_EQ(uf5943(by, m), 0);
         std::vector<tag_t> all = s.lines;
         all.push_back(guide);
         move(all, m);
       },
       pappus(36, 20), pappus(36, 20), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    Sketched section;
    if (c.section == 2) {
      double matrix[9];
      const double x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
      ASSERT_EQ(UF_MTX3_initialize(x, z, matrix), 0);
      UF_CURVE_arc_t circle{};
      ASSERT_EQ(UF_CSYS_create_matrix(matrix, &circle.matrix_tag), 0);
      circle.end_angle = 2 * pi;
      circle.arc_center[0] = 20;
      circle.radius = 3;
      tag_t t = NULL_TAG;
      ASSERT_EQ(UF_CURVE_create_arc(&circle, &t), 0);
      section.lines = {t};
    } else if (c.section == 1) {
      section = sketched_rectangle("SECTION", {17, 0, -3}, X, Z, 6, 6, "sw", "sh");
    } else {
      section.lines = rectangle({17, 0, -3}, X, Z, 6, 6);
    }
    const tag_t guide = arc({0, 0, 0}, 20, 0, 90);
    const tag_t sweep = sweep_along(c.section == 1 ? std::vector<tag_t>{section.sketch} : section.lines, {guide});
    ASSERT_NE(sweep, NULL_TAG);
    const tag_t body = body_of(sweep);
    EXPECT_NEAR(volume(body), c.before, 1e-6 * c.before);
    c.edit(section, guide);
    ASSERT_EQ(UF_MODL_update(), 0);
    Vec centre{};
    EXPECT_NEAR(volume(body, &centre), c.after, 1e-6 * c.after);
    EXPECT_NEAR(centre[2], c.centre_z, 1e-6);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(sweep), body);
    // An update with nothing changed makes nothing again.
    const std::vector<tag_t> faces = faces_of(sweep);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_EQ(faces_of(sweep), faces);
    EXPECT_NEAR(volume(body), c.after, 1e-6 * c.after);
  }
}

// A sweep along a chain of a part saved before the layer kept its curves'
// points (its data each path piece's start and end) opens and reads back
// with its section and guide, and is made again when its guide's ends move.
TEST_F(Nx_test, AChainSweepOfAPartSavedBeforeOpens) {
  const std::vector<tag_t> section = rectangle({17, 0, -3}, X, Z, 6, 6);
  const tag_t guide = arc({0, 0, 0}, 20, 0, 90);
  ASSERT_NE(sweep_along(section, {guide}), NULL_TAG);
  UF_CURVE_arc_t a{};
  ASSERT_EQ(UF_CURVE_ask_arc_data(guide, &a), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  // The sweep's data as parts saved before kept it.
  std::ifstream in(file("part"), std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  in.close();
  char ends[160];
  std::snprintf(ends, sizeof ends, "r6 %.17g %.17g 0 %.17g %.17g 0", 20 * std::cos(a.start_angle),
                20 * std::sin(a.start_angle), 20 * std::cos(a.end_angle), 20 * std::sin(a.end_angle));
  std::istringstream lines(whole.str());
  std::string text, line;
  int changed = 0;
  while (std::getline(lines, line)) {
    if (line.find(" feature ") != std::string::npos && line.find("SWEEP_GUIDE") != std::string::npos) {
      const std::size_t from = line.find(" r");
      const std::size_t to = line.find(" l", from);
      ASSERT_NE(from, std::string::npos);
      ASSERT_NE(to, std::string::npos);
      line = line.substr(0, from + 1) + ends + line.substr(to);
      ++changed;
    }
    text += line + "\n";
  }
  ASSERT_EQ(changed, 1);
  std::ofstream(file("part"), std::ios::binary) << text;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  const tag_t sweep = last_feature(part, "SWEEP_GUIDE");
  ASSERT_NE(sweep, NULL_TAG);
  int n_profiles = 0, n_guides = 0;
  tag_t *profiles = nullptr, *guides = nullptr;
  ASSERT_EQ(UF_MODL_ask_sweep_curves(sweep, &n_profiles, &profiles, &n_guides, &guides), 0);
  EXPECT_EQ(n_profiles, 4);
  ASSERT_EQ(n_guides, 1);
  std::vector<tag_t> all(profiles, profiles + n_profiles);
  all.push_back(guides[0]);
  UF_free(profiles);
  UF_free(guides);
  const tag_t body = body_of(sweep);
  const double swept = 36 * 20 * pi / 2;
  EXPECT_NEAR(volume(body), swept, 1e-6 * swept);
  double m[12];
  const double by[3] = {0, 0, 5};
  ASSERT_EQ(uf5943(by, m), 0);
  move(all, m);
  ASSERT_EQ(UF_MODL_update(), 0);
  Vec centre{};
  EXPECT_NEAR(volume(body, &centre), swept, 1e-6 * swept);
  EXPECT_NEAR(centre[2], 5, 1e-6);
}

// A tube of diameters "od=4" and "id=2" (its section's area 3 pi) along
// the path.
tag_t tube_along(const std::vector<tag_t>& path) {
  uf_list_p_t list = list_of(path);
  char od[] = "od=4", id[] = "id=2";
  char* diameters[2] = {od, id};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_MODL_create_tube(list, diameters, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&list);
  return features ? only(&features) : NULL_TAG;
}

// The point turned by the angle (degrees) about the line through o along
// the unit u.
Vec turned(const Vec& p, const Vec& o, const Vec& u, double degrees) {
  const double a = degrees * pi / 180, c = std::cos(a), s = std::sin(a);
  const Vec v{p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  const double along = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  const Vec across{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  Vec q{};
  for (std::size_t i = 0; i < 3; ++i) q[i] = o[i] + v[i] * c + across[i] * s + u[i] * along * (1 - c);
  return q;
}

// The length of the quadratic Bezier from (-a, 0, 0) over (0, h, 0) to
// (a, 0, 0), a parabola's arch.
double arch_length(double a, double h) { return std::sqrt(a * a + h * h) + a * a / h * std::asinh(h / a); }

// A tube sees its path's curve changed with the curve's ends in place,
// however it was changed: an arc of a sketch given another radius by the
// sketch's own update (its ends fixed), an arc turned about its chord, a
// spline's middle pole moved by a scale across its chord; an arc scaled
// about its centre and back is the arc it was, and the tube stays as it
// is.  The path: an arc of radius 20 about z a quarter turn from x (plain
// or in a sketch), or the arch from (-15, 0, 0) over (0, 5, 0) to
// (15, 0, 0); the tube's volume is its section's area times the path's
// length (to 1e-9 of it along an arc, to 1e-7 along the spline, whose
// pipe's volume the kernel finds by quadrature).
TEST_F(Nx_test, ATubeSeesItsPathChangedWithItsEndsInPlace) {
  const double area = 3 * pi;
  const double r = 25, chord = 20 * std::sqrt(2.0);
  const double bent = r * 2 * std::asin(chord / 2 / r);  // the arc of radius 25 through the same ends
  const Vec start{20, 0, 0}, chord_axis{-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0};
  enum Path { plain_arc, sketched_arc, arch };
  struct Case {
    const char* name;
    Path path;
    std::function<void(tag_t curve)> edit;
    double before, after, tolerance;
    std::function<Vec(const Vec&)> centre;  // of the body after, from the centre before
    bool same;                              // nothing changed: the tube not made again
  } cases[] = {
      {"an arc's radius given by its sketch's own update", sketched_arc,
       [](tag_t) {
         ASSERT_EQ(UF_MODL_edit_exp("pr=25"), 0);
         tag_t sketch = NULL_TAG;
         ASSERT_EQ(UF_SKET_initialize_sketch("PATH", &sketch), 0);
         ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
         ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
       },
       area * 10 * pi, area * bent, 1e-9, nullptr, false},
      {"an arc turned a quarter turn about its chord", plain_arc,
       [&](tag_t curve) {
         double m[12];
         ASSERT_EQ(uf5945(start.data(), chord_axis.data(), 90, m), 0);
         move({curve}, m);
       },
       area * 10 * pi, area * 10 * pi, 1e-9, [&](const Vec& c) { return turned(c, start, chord_axis, 90); }, false},
      {"a spline's middle pole moved by a scale across its chord", arch,
       [](tag_t curve) {
         double m[12];
         const double scales[3] = {1, 2, 1}, about[3] = {0, 0, 0};
         ASSERT_EQ(uf5944(2, scales, about, m), 0);
         move({curve}, m);
       },
       area * arch_length(15, 5), area * arch_length(15, 10), 1e-7, nullptr, false},
      {"an arc scaled about its centre and back", plain_arc,
       [](tag_t curve) {
         double m[12];
         const double twice[3] = {2, 0, 0}, half[3] = {0.5, 0, 0}, centre[3] = {0, 0, 0};
         ASSERT_EQ(uf5944(1, twice, centre, m), 0);
         move({curve}, m);
         ASSERT_EQ(uf5944(1, half, centre, m), 0);
         move({curve}, m);
       },
       area * 10 * pi, area * 10 * pi, 1e-9, [](const Vec& c) { return c; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const tag_t curve = c.path == arch ? bezier({-15, 0, 0}, {0, 5, 0}, {15, 0, 0}) : arc({0, 0, 0}, 20, 0, 90);
    if (c.path == sketched_arc) {
      const tag_t sketch = sketch_of("PATH", {0, 0, 0}, X, Y, {curve});
      geometric(sketch, 1, curve, 1);
      geometric(sketch, 1, curve, 2);
      dimension(sketch, 17, curve, "pr");
      ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
    }
    const tag_t tube = tube_along({curve});
    ASSERT_NE(tube, NULL_TAG);
    const tag_t body = body_of(tube);
    Vec centre_before{};
    EXPECT_NEAR(volume(body, &centre_before), c.before, c.tolerance * c.before);
    const std::vector<tag_t> faces = faces_of(tube);
    Vec start_before{}, end_before{}, start_after{}, end_after{};
    ASSERT_TRUE(edge_ends(curve, start_before, end_before));
    c.edit(curve);
    ASSERT_TRUE(edge_ends(curve, start_after, end_after));
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(start_after[i], start_before[i], 1e-9) << "the curve's start in place";
      EXPECT_NEAR(end_after[i], end_before[i], 1e-9) << "the curve's end in place";
    }
    ASSERT_EQ(UF_MODL_update(), 0);
    Vec centre{};
    EXPECT_NEAR(volume(body, &centre), c.after, c.tolerance * c.after);
    if (c.centre) {
      const Vec want = c.centre(centre_before);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], want[i], 1e-9 * 20) << "centre " << i;
    }
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(tube), body);
    if (c.same) {
      EXPECT_EQ(faces_of(tube), faces) << "the tube not made again";
    }
    // An update with nothing changed makes nothing again.
    const std::vector<tag_t> now = faces_of(tube);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_EQ(faces_of(tube), now);
    EXPECT_NEAR(volume(body), c.after, c.tolerance * c.after);
  }
}

// A tube of a part saved before the layer kept its path's points (its data
// each path piece's start and end, then the two diameters) opens and reads
// back with its path and diameters, and is made again when a diameter is
// edited and when its path's ends move.
TEST_F(Nx_test, ATubeOfAPartSavedBeforeOpens) {
  const tag_t path = arc({0, 0, 0}, 20, 0, 90);
  ASSERT_NE(tube_along({path}), NULL_TAG);
  UF_CURVE_arc_t a{};
  ASSERT_EQ(UF_CURVE_ask_arc_data(path, &a), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  // The tube's data as parts saved before kept it.
  std::ifstream in(file("part"), std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  in.close();
  char ends[200];
  std::snprintf(ends, sizeof ends, "r8 %.17g %.17g 0 %.17g %.17g 0 4 2", 20 * std::cos(a.start_angle),
                20 * std::sin(a.start_angle), 20 * std::cos(a.end_angle), 20 * std::sin(a.end_angle));
  std::istringstream lines(whole.str());
  std::string text, line;
  int changed = 0;
  while (std::getline(lines, line)) {
    if (line.find(" feature ") != std::string::npos && line.find("TUBE") != std::string::npos) {
      const std::size_t from = line.find(" r");
      const std::size_t to = line.find(" l", from);
      ASSERT_NE(from, std::string::npos);
      ASSERT_NE(to, std::string::npos);
      line = line.substr(0, from + 1) + ends + line.substr(to);
      ++changed;
    }
    text += line + "\n";
  }
  ASSERT_EQ(changed, 1);
  std::ofstream(file("part"), std::ios::binary) << text;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  const tag_t tube = last_feature(part, "CABLE");
  ASSERT_NE(tube, NULL_TAG);
  auto read_back = [&](const char* outer) {
    int n_profiles = 0, n_guides = 0;
    tag_t *profiles = nullptr, *guides = nullptr;
    ASSERT_EQ(UF_MODL_ask_sweep_curves(tube, &n_profiles, &profiles, &n_guides, &guides), 0);
    EXPECT_EQ(n_profiles, 0);
    ASSERT_EQ(n_guides, 1);
    UF_CURVE_arc_t g{};
    EXPECT_EQ(UF_CURVE_ask_arc_data(guides[0], &g), 0);
    EXPECT_NEAR(g.radius, 20, 1e-12);
    UF_free(profiles);
    UF_free(guides);
    char *taper = nullptr, *limit1 = nullptr, *limit2 = nullptr;
    ASSERT_EQ(UF_MODL_ask_sweep_parms(tube, 0, &taper, &limit1, &limit2), 0);
    EXPECT_STREQ(limit1, outer);
    EXPECT_STREQ(limit2, "2");
    UF_free(taper);
    UF_free(limit1);
    UF_free(limit2);
  };
  read_back("4");
  const tag_t body = body_of(tube);
  const double quarter = 20 * pi / 2;
  EXPECT_NEAR(volume(body), 3 * pi * quarter, 1e-9 * 3 * pi * quarter);
  // An edit of the outer diameter.
  ASSERT_EQ(UF_MODL_edit_exp("od=6"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  EXPECT_NEAR(volume(body), 8 * pi * quarter, 1e-9 * 8 * pi * quarter);
  // The path moved up, its ends with it.
  int n_guides = 0, n_profiles = 0;
  tag_t *profiles = nullptr, *guides = nullptr;
  ASSERT_EQ(UF_MODL_ask_sweep_curves(tube, &n_profiles, &profiles, &n_guides, &guides), 0);
  ASSERT_EQ(n_guides, 1);
  const tag_t guide = guides[0];
  UF_free(profiles);
  UF_free(guides);
  double m[12];
  const double by[3] = {0, 0, 5};
  ASSERT_EQ(uf5943(by, m), 0);
  move({guide}, m);
  ASSERT_EQ(UF_MODL_update(), 0);
  Vec centre{};
  EXPECT_NEAR(volume(body, &centre), 8 * pi * quarter, 1e-9 * 8 * pi * quarter);
  EXPECT_NEAR(centre[2], 5, 1e-9);
  EXPECT_EQ(faults(body), 0);
  read_back("6");
}

// A path whose five points at the start, quarters and end of its range do
// not fix it: the spline of degree 6 from (-15, 0, 0) to (15, 0, 0) with
// y = 300 s t^2 (t - 1/4) (t - 1/2) (t - 3/4) (t - 1) at t = (x + 15) / 30,
// its poles (-15 + 5 i, 300 s b_i / 1920, 0) with b the polynomial's
// Bernstein coefficients times 1920.  Those five points lie on the x axis
// (exactly: the poles are dyadic), its tangent at the start along x,
// whatever the scale s across it; it bends no tighter than a radius of 2
// for s up to 2.
tag_t wiggle() {
  const double b[7] = {0, 0, 12, -39, 52, -30, 0};
  const double knots[14] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
  std::vector<double> poles;
  for (int i = 0; i < 7; ++i) poles.insert(poles.end(), {-15.0 + 5 * i, 300 * b[i] / 1920, 0, 1});
  tag_t t = NULL_TAG;
  int kf = 0, pf = 0;
  EXPECT_EQ(UF_MODL_create_spline(7, 7, knots, poles.data(), &t, &kf, &pf), 0);
  return t;
}

// The length of the wiggle of scale s, by Simpson's rule on its power
// form.
double wiggle_length(double s) {
  const double a[7] = {0, 0, 3.0 / 32, -25.0 / 32, 35.0 / 16, -5.0 / 2, 1};
  auto speed = [&](double t) {
    double dy = 0;
    for (int j = 6; j >= 1; --j) dy = dy * t + j * a[j];
    dy *= 300 * s;
    return std::sqrt(900 + dy * dy);
  };
  const int n = 4000;
  double sum = speed(0) + speed(1);
  for (int k = 1; k < n; ++k) sum += (k % 2 ? 4 : 2) * speed(static_cast<double>(k) / n);
  return sum / (3.0 * n);
}

// The wiggle's scale across its chord (y) multiplied by s, its five points
// in place.
void scale_wiggle(tag_t curve, double s) {
  double m[12];
  const double scales[3] = {1, s, 1}, about[3] = {0, 0, 0};
  ASSERT_EQ(uf5944(2, scales, about, m), 0);
  move({curve}, m);
}

// A thin tube, "od=2" and "id=1" (its section's area 3/4 pi), along the
// path.
tag_t thin_tube_along(const std::vector<tag_t>& path) {
  uf_list_p_t list = list_of(path);
  char od[] = "od=2", id[] = "id=1";
  char* diameters[2] = {od, id};
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_MODL_create_tube(list, diameters, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&list);
  return features ? only(&features) : NULL_TAG;
}

// A tube or a chain sweep (a 2 x 2 square about the start, square to it:
// area 4) along the wiggle; its section's area.
struct Along_wiggle {
  tag_t curve = NULL_TAG, feature = NULL_TAG;
  double area = 0;
};

Along_wiggle along_wiggle(bool tube) {
  Along_wiggle w;
  w.curve = wiggle();
  if (tube) {
    w.feature = thin_tube_along({w.curve});
    w.area = 0.75 * pi;
  } else {
    w.feature = sweep_along(rectangle({-15, -1, -1}, Y, Z, 2, 2), {w.curve});
    w.area = 4;
  }
  return w;
}

// A tube and a chain sweep see their spline's definition changed with its
// points at the start, quarters and end of its range in place: the wiggle
// scaled across its chord is made again, its volume its section's area
// times the new curve's length; scaled and back it is the spline it was,
// and nothing is made again; an update with nothing changed makes nothing
// again.
TEST_F(Nx_test, ATubeAndAChainSweepSeeTheirSplineChangedWithItsFivePointsInPlace) {
  struct Case {
    const char* name;
    bool tube;
    std::vector<double> scales;  // applied in turn
    double after;                // the scale after them
  } cases[] = {
      {"a tube, its spline scaled across", true, {2}, 2},
      {"a tube, its spline scaled across and back", true, {2, 0.5}, 1},
      {"a chain sweep, its spline scaled across", false, {2}, 2},
      {"a chain sweep, its spline scaled across and back", false, {2, 0.5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const Along_wiggle w = along_wiggle(c.tube);
    ASSERT_NE(w.feature, NULL_TAG);
    const tag_t body = body_of(w.feature);
    const double before = w.area * wiggle_length(1), after = w.area * wiggle_length(c.after);
    EXPECT_NEAR(volume(body), before, 1e-6 * before);
    const std::vector<tag_t> faces = faces_of(w.feature);
    for (double s : c.scales) scale_wiggle(w.curve, s);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), after, 1e-6 * after);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(w.feature), body);
    if (c.after == 1) {
      EXPECT_EQ(faces_of(w.feature), faces) << "the feature not made again";
    } else {
      EXPECT_NE(faces_of(w.feature), faces) << "the feature made again";
    }
    const std::vector<tag_t> now = faces_of(w.feature);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_EQ(faces_of(w.feature), now) << "nothing made again";
  }
}

// A tube and a chain sweep along the wiggle saved and opened again: as
// saved now (the digests of their curves kept), an update with nothing
// changed makes nothing again and the spline scaled across is seen; as
// parts saved before the digests kept them (the points alone), they open,
// read back with their curves, make nothing again with nothing changed and
// are made again when their curves move.
TEST_F(Nx_test, ATubeAndAChainSweepOfPartsSavedNowAndBeforeOpen) {
  for (bool tube : {true, false}) {
    for (bool before : {false, true}) {
      const std::string name = std::string(tube ? "tube" : "sweep") + (before ? " before" : " now");
      SCOPED_TRACE(name);
      ASSERT_EQ(UF_PART_new(file(name).c_str(), UF_PART_METRIC, &part), 0);
      ASSERT_NE(along_wiggle(tube).feature, NULL_TAG);
      const double area = tube ? 0.75 * pi : 4;
      const std::size_t inputs = tube ? 1 : 5, tail = tube ? 2 : 0;
      ASSERT_EQ(UF_PART_save(), 0);
      ASSERT_EQ(UF_PART_close_all(), 0);
      if (before) {
        // The digests (3 values after each curve's 15) left out.
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        in.close();
        std::istringstream lines(whole.str());
        std::string text, line;
        int changed = 0;
        while (std::getline(lines, line)) {
          if (line.find(" feature ") != std::string::npos &&
              line.find(tube ? "TUBE" : "SWEEP_GUIDE") != std::string::npos) {
            const std::size_t from = line.find(" r");
            const std::size_t to = line.find(" l", from);
            ASSERT_NE(from, std::string::npos);
            ASSERT_NE(to, std::string::npos);
            std::istringstream values(line.substr(from + 2, to - from - 2));
            std::size_t count = 0;
            values >> count;
            std::vector<std::string> d(count);
            for (std::string& v : d) values >> v;
            ASSERT_EQ(count, 1 + 18 * inputs + tail);
            std::vector<std::string> kept = {d[0]};
            for (std::size_t k = 0; k < inputs; ++k)
              kept.insert(kept.end(), d.begin() + 1 + 18 * k, d.begin() + 16 + 18 * k);
            kept.insert(kept.end(), d.end() - tail, d.end());
            std::string r = " r" + std::to_string(kept.size());
            for (const std::string& v : kept) r += " " + v;
            line = line.substr(0, from) + r + line.substr(to);
            ++changed;
          }
          text += line + "\n";
        }
        ASSERT_EQ(changed, 1);
        std::ofstream(file(name), std::ios::binary) << text;
      }
      UF_PART_load_status_t status;
      ASSERT_EQ(UF_PART_open(file(name).c_str(), &part, &status), 0);
      UF_PART_free_load_status(&status);
      const tag_t feature = last_feature(part, tube ? "CABLE" : "SWEEP_GUIDE");
      ASSERT_NE(feature, NULL_TAG);
      int n_profiles = 0, n_guides = 0;
      tag_t *profiles = nullptr, *guides = nullptr;
      ASSERT_EQ(UF_MODL_ask_sweep_curves(feature, &n_profiles, &profiles, &n_guides, &guides), 0);
      EXPECT_EQ(n_profiles, tube ? 0 : 4);
      ASSERT_EQ(n_guides, 1);
      const tag_t curve = guides[0];
      UF_free(profiles);
      UF_free(guides);
      const tag_t body = body_of(feature);
      const double swept = area * wiggle_length(1);
      EXPECT_NEAR(volume(body), swept, 1e-6 * swept);
      const std::vector<tag_t> faces = faces_of(feature);
      ASSERT_EQ(UF_MODL_update(), 0);
      EXPECT_EQ(faces_of(feature), faces) << "nothing made again";
      if (before) {
        // Moved up, its points with it (the section with it too).
        double m[12];
        const double by[3] = {0, 0, 5};
        ASSERT_EQ(uf5943(by, m), 0);
        std::vector<tag_t> all = {curve};
        if (!tube) {
          ASSERT_EQ(UF_MODL_ask_sweep_curves(feature, &n_profiles, &profiles, &n_guides, &guides), 0);
          all.insert(all.end(), profiles, profiles + n_profiles);
          UF_free(profiles);
          UF_free(guides);
        }
        move(all, m);
        ASSERT_EQ(UF_MODL_update(), 0);
        Vec centre{};
        EXPECT_NEAR(volume(body, &centre), swept, 1e-6 * swept);
        EXPECT_NEAR(centre[2], 5, 1e-6);
      } else {
        scale_wiggle(curve, 2);
        ASSERT_EQ(UF_MODL_update(), 0);
        const double after = area * wiggle_length(2);
        EXPECT_NEAR(volume(body), after, 1e-6 * after);
      }
      EXPECT_EQ(faults(body), 0);
      EXPECT_EQ(body_of(feature), body);
      ASSERT_EQ(UF_PART_close_all(), 0);
    }
  }
}

// The right sides of the part's expressions other than the one named.
std::vector<std::string> other_right_sides(tag_t part, const std::string& name) {
  int n = 0;
  tag_t* expressions = nullptr;
  EXPECT_EQ(UF_MODL_ask_exps_of_part(part, &n, &expressions), 0);
  std::vector<std::string> rights;
  for (int k = 0; k < n; ++k) {
    char* text = nullptr;
    if (UF_MODL_ask_exp_tag_string(expressions[k], &text) != 0 || !text) continue;
    const std::string whole = text;
    UF_free(text);
    const std::size_t equals = whole.find('=');
    if (whole.substr(0, equals) != name) rights.push_back(whole.substr(equals + 1));
  }
  UF_free(expressions);
  return rights;
}

// A sweep along a line runs over its guide's length, which the expression
// of its end limit follows.
TEST_F(Nx_test, ASweepAlongALineKeepsItsEndAtTheGuidesLength) {
  const Made made = guided_sweep();
  std::vector<std::string> rights = other_right_sides(part, "len");
  ASSERT_EQ(std::count(rights.begin(), rights.end(), "30"), 1) << "the sweep's end at the guide's length";
  ASSERT_EQ(UF_MODL_edit_exp("len=42"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  rights = other_right_sides(part, "len");
  EXPECT_EQ(std::count(rights.begin(), rights.end(), "30"), 0);
  EXPECT_EQ(std::count(rights.begin(), rights.end(), "42"), 1);
  EXPECT_NEAR(volume(body_of(made.swept)), 60 * 42, 60 * 42e-6);
}

// A sketch dimension whose profile the extrusion cannot take: the update is
// refused and the sketch's lines go back to where they were.
TEST_F(Nx_test, ARefusedUpdatePutsTheSketchBack) {
  const Sketched s = sketched_rectangle("PROFILE", {0, 0, 0}, X, Y, 20, 10, "w", "h");
  const tag_t f = extrude({s.sketch}, "tp=0", "s0=0", "s1=15", Z);
  const tag_t body = body_of(f);
  ASSERT_EQ(UF_MODL_edit_exp("s1=-1"), 0);
  ASSERT_EQ(UF_MODL_edit_exp("w=30"), 0);
  EXPECT_EQ(UF_MODL_update(), UF_ERR_BAD_VALUE);
  EXPECT_EQ(right_side(part, "w"), "20");
  UF_CURVE_line_t bottom{};
  ASSERT_EQ(UF_CURVE_ask_line_data(s.lines[0], &bottom), 0);
  EXPECT_NEAR(bottom.end_point[0], 20, 1e-9) << "the solved width put back";
  EXPECT_NEAR(volume(body), 3000, 3000e-6);
  // The width alone goes through.
  ASSERT_EQ(UF_MODL_edit_exp("w=30"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  ASSERT_EQ(UF_CURVE_ask_line_data(s.lines[0], &bottom), 0);
  EXPECT_NEAR(bottom.end_point[0], 30, 1e-9);
  EXPECT_NEAR(volume(body), 4500, 4500e-6);
}

// The part file keeps the extrusion's profile objects and the sketch's
// dimensions: opened again, a dimension edit remakes the extrusion from the
// solved sketch, with the later hole.
TEST_F(Nx_test, AnEditRemakesTheSketchedExtrusionOfAPartOpenedAgain) {
  ASSERT_NE(sketched_extrusion().swept, NULL_TAG);
  ASSERT_NE(cylinder({5, 5, -50}, Z, 200, 2, UF_NEGATIVE), NULL_TAG);
  ASSERT_EQ(reopen_part(file("part"), &part), 0);
  const tag_t extrusion = last_feature(part, "EXTRUDED");
  ASSERT_NE(extrusion, NULL_TAG);
  const tag_t body = body_of(extrusion);
  EXPECT_NEAR(volume(body), prism(200, 0, 15), 1e-6 * prism(200, 0, 15));
  ASSERT_EQ(UF_MODL_edit_exp("h=12"), 0);
  ASSERT_EQ(UF_MODL_edit_exp("s1=18"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  EXPECT_NEAR(volume(body), prism(240, 0, 18), 1e-6 * prism(240, 0, 18));
  EXPECT_EQ(faults(body), 0);
  EXPECT_EQ(count(part, UF_solid_type), 1);
}

}  // namespace

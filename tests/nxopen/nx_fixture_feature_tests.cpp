// Imported, sewn, lofted, skinned bodies and flanges made by the layer's
// fixture calls: NX's type texts, bodies against their closed forms,
// faces, references and expressions, in the session and from the part
// file (which saves to the same text again); refusals of bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/model/nx_fixture_features.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using namespace nx_feature_support;

// Copies a string the UF layer allocated and frees the original, so the pointer must not be used
// again by the caller. A null pointer becomes "(null)", because building a std::string from null
// is undefined.
std::string taken(char* text) {
  std::string t = text ? text : "(null)";
  UF_free(text);
  return t;
}

// A list of the lines of the closed polygon (the k-th line from corner k;
// `flip` lines run backwards).
uf_list_p_t polygon(const std::vector<Vec>& corners, const std::vector<bool>& flip = {}) {
  // The caller owns the returned list and must delete it. That frees the list alone; the lines
  // stay in the part.
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const Vec& a = corners[k];
    const Vec& b = corners[(k + 1) % corners.size()];
    // A `flip` shorter than the corners is allowed; the lines it does not reach run forwards.
    const bool back = k < flip.size() && flip[k];
    UF_MODL_put_list_item(list, back ? line(b, a) : line(a, b));
  }
  return list;
}

// The corners run counterclockwise seen from +z, starting at low x and low y, so two squares from
// here have matching corners at the same index. Side 10 about x = 100 spans 95 to 105.
std::vector<Vec> square(double side, double centre_x, double centre_y, double z) {
  const double h = side / 2;
  return {{centre_x - h, centre_y - h, z}, {centre_x + h, centre_y - h, z}, {centre_x + h, centre_y + h, z},
          {centre_x - h, centre_y + h, z}};
}

// The count starts at -1 so that a failed enquiry cannot pass for an empty list; a loop bounded by
// it simply does not run.
int list_count(uf_list_p_t list) {
  int n = -1;
  UF_MODL_ask_list_count(list, &n);
  return n;
}

// Answers -1 when the body's faces cannot be read, which no expected count equals.
int face_count(tag_t body) {
  uf_list_p_t faces = nullptr;
  if (UF_MODL_ask_body_faces(body, &faces) != 0) return -1;
  const int n = list_count(faces);
  UF_MODL_delete_list(&faces);
  return n;
}

// An enquiry that fails gives an empty text, so the comparison with the expected type reports it
// instead of the helper stopping the test.
std::string type_of(tag_t feature) {
  char* type = nullptr;
  if (UF_MODL_ask_feat_type(feature, &type) != 0) return "";
  return taken(type);
}

// The reference texts of a feature, each with whether its tag is the
// feature's body.
std::vector<std::string> references(tag_t feature) {
  tag_t* parents = nullptr;
  char** names = nullptr;
  int n = 0;
  EXPECT_EQ(UF_MODL_ask_references_of_features(&feature, 1, &parents, &names, &n), 0);
  tag_t body = NULL_TAG;
  UF_MODL_ask_feat_body(feature, &body);
  std::vector<std::string> texts;
  for (int k = 0; k < n; ++k) {
    texts.push_back(names[k]);
    // The reference named as target must lead to the body the feature has now. This is how sewing,
    // trimming, subdividing and flanging are shown to work on the target in place.
    if (texts.back() == "Target Body") {
      EXPECT_EQ(parents[k], body);
    }
  }
  if (n > 0) UF_free_string_array(n, names);
  // Two allocations come back: the array of names with its strings, and the array of parent tags.
  // The tags in the second are objects of the part and stay.
  UF_free(parents);
  return texts;
}

// Gives the expressions as "name=value" texts in the order the enquiry returns them. The tests
// compare whole vectors, so a changed order fails as well as a changed value.
std::vector<std::string> expressions(tag_t feature) {
  int n = 0;
  tag_t* exps = nullptr;
  EXPECT_EQ(UF_MODL_ask_exps_of_feature(feature, &n, &exps), 0);
  std::vector<std::string> texts;
  for (int k = 0; k < n; ++k) {
    char* text = nullptr;
    EXPECT_EQ(UF_MODL_ask_exp_tag_string(exps[k], &text), 0);
    texts.push_back(taken(text));
  }
  UF_free(exps);
  return texts;
}

std::vector<std::string> repeat(std::size_t n, const std::string& text) { return std::vector<std::string>(n, text); }

// Takes `a` by value and appends to that copy, so the caller's vector is untouched.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The sheet of one square face of the cube [0, 10]^3 (millimetres).
tag_t cube_side(const std::vector<kernel_bodies::Point>& corners) {
  // The kernel works in metres while the tests speak millimetres: a corner at 10 becomes 0.01. The
  // division is done on a copy.
  std::vector<kernel_bodies::Point> metres = corners;
  for (auto& p : metres)
    for (double& c : p) c /= 1000;
  const kernel_bodies::Made made = kernel_bodies::polygon_sheet(metres);
  EXPECT_TRUE(made.ok()) << made.error;
  tag_t sheet = NULL_TAG;
  // Gives the kernel body an NX tag, which the UF calls and the fixture calls need in place of the
  // kernel's own.
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(made.body, &sheet), 0);
  return sheet;
}

// Each side lists its corners so that the right-hand normal points out of the cube. The bottom
// goes first along +y, then along +x, which gives -z. The first side serves as the sewing target,
// the other five as tools.
std::vector<tag_t> cube_sides() {
  return {cube_side({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}),
          cube_side({{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}),
          cube_side({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}),
          cube_side({{0, 10, 0}, {0, 10, 10}, {10, 10, 10}, {10, 10, 0}}),
          cube_side({{0, 0, 0}, {0, 0, 10}, {0, 10, 10}, {0, 10, 0}}),
          cube_side({{10, 0, 0}, {10, 10, 0}, {10, 10, 10}, {10, 0, 10}})};
}

// The planar face of the body through the point with the normal, and an
// edge of it through both points.
tag_t face_on(tag_t body, const Vec& point, const Vec& normal) {
  uf_list_p_t faces = nullptr;
  UF_MODL_ask_body_faces(body, &faces);
  tag_t found = NULL_TAG;
  for (int k = 0; k < list_count(faces); ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &f);
    int type = 0, sense = 0;
    double at[3], dir[3], box[6], radius, rad_data;
    // Faces that cannot be read or are not planar are passed over, so a body without a match
    // yields NULL_TAG.
    if (UF_MODL_ask_face_data(f, &type, at, dir, box, &radius, &rad_data, &sense) != 0 || type != 22) continue;
    // `off` is the point's distance from the face's plane and `along` the cosine between the
    // normals, so `normal` must have unit length. For the top of a block 30 high, at z = 30 with
    // +z, the bottom gives off = -30 and along = -1 and is rejected.
    double off = 0, along = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      off += (at[c] - point[c]) * normal[c];
      along += dir[c] * normal[c];
    }
    // The point is tested against the unbounded plane, not the face's outline. Where a body has
    // two coplanar faces with the same normal, the later one in the list is returned.
    if (std::fabs(off) < 1e-9 && std::fabs(along - 1) < 1e-12) found = f;
  }
  UF_MODL_delete_list(&faces);
  return found;
}

// The end points (mm) of an edge, through the kernel.
std::vector<Vec> ends_of(tag_t edge) {
  int kernel = 0;
  EXPECT_EQ(UF_PS_ask_ps_tag_of_object(edge, &kernel), 0);
  const int vertex_class = KERNEL_CLASS_VERTEX, position = 1;
  int list = 0, count = 0, ifail = 0;
  // The kernel answers with a list entity holding the edge's vertices. The list has to be read out
  // into an array, and it lives in the kernel until it is deleted below.
  IDCOEN(&kernel, &vertex_class, &list, &count, &ifail);
  std::vector<int> vertices(static_cast<std::size_t>(count));
  if (ifail == 0 && count > 0) GTTGLI(&list, &position, &count, vertices.data(), &ifail);
  std::vector<Vec> ends;
  for (int v : vertices) {
    int point = 0;
    double c[3];
    IDPOFV(&v, &point, &ifail);
    if (ifail == 0) OUTPOI(&point, c, &ifail);
    // Kernel metres become millimetres. A vertex whose point cannot be read is left out, so the
    // edge then has fewer than two ends and edge_through passes it over.
    if (ifail == 0) ends.push_back({c[0] * 1000, c[1] * 1000, c[2] * 1000});
  }
  DELENT(&list, &ifail);
  return ends;
}

// Finds an edge by its two ends, in either direction, since an edge's own direction is not known
// here. The curve between the ends is not compared. No match gives NULL_TAG.
tag_t edge_through(tag_t body, const Vec& a, const Vec& b) {
  uf_list_p_t edges = nullptr;
  UF_MODL_ask_body_edges(body, &edges);
  tag_t found = NULL_TAG;
  auto at = [](const Vec& p, const Vec& q) {
    // The sum of the three coordinate differences must stay below 1e-9 mm, which leaves room for
    // rounding in the conversion from metres.
    return std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]) < 1e-9;
  };
  for (int k = 0; k < list_count(edges); ++k) {
    tag_t e = NULL_TAG;
    UF_MODL_ask_list_item(edges, k, &e);
    const std::vector<Vec> p = ends_of(e);
    if (p.size() == 2 && ((at(p[0], a) && at(p[1], b)) || (at(p[0], b) && at(p[1], a)))) found = e;
  }
  UF_MODL_delete_list(&edges);
  return found;
}

// A solid's volume (mm^3) or a sheet's area (mm^2).
double measure(tag_t body) {
  int type = 0;
  EXPECT_EQ(UF_MODL_ask_body_type(body, &type), 0);
  // The body's present type chooses the measure, so a sheet target that sewing has closed into a
  // solid is measured by volume.
  if (type == UF_MODL_SOLID_BODY) return volume(body);
  const double accuracy[11] = {1};
  double props[47] = {}, statistics[13];
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 2, 4, 1.0, 1, accuracy, props, statistics), 0);
  // The area comes back in square metres: 0.0001 becomes 100 mm^2.
  return props[0] * 1e6;
}

tag_t datum_plane(const Vec& point, const Vec& normal) {
  tag_t f = NULL_TAG;
  EXPECT_EQ(UF_MODL_create_fixed_dplane(point.data(), normal.data(), &f), 0);
  return f;
}

// Looks among the feature's direct parents, to show that a trim depends on its tool and on the
// feature that made its target.
bool has_parent(tag_t feature, tag_t parent) {
  int n_parents = 0, n_children = 0;
  tag_t *parents = nullptr, *children = nullptr;
  EXPECT_EQ(UF_MODL_ask_feat_relatives(feature, &n_parents, &parents, &n_children, &children), 0);
  bool found = false;
  for (int k = 0; k < n_parents; ++k) found = found || parents[k] == parent;
  UF_free(parents);
  UF_free(children);
  return found;
}

// One way to make a feature and what must then be true of it. `body_faces` counts the whole body,
// `feature_faces` the faces the feature answers for: a flange has 5 of its own on a body of 11. No
// tag is kept here, because the same expectations are checked again after the part is reopened.
struct Creator_case {
  const char* name;
  std::function<tag_t()> make;
  const char* type;
  double volume;  // mm^3, or a sheet's area mm^2
  int body_faces;
  int feature_faces;
  std::vector<std::string> references;
  std::vector<std::string> expressions;
};

class Nx_fixture_features : public Nx_test {
 protected:
  // Ends the session and loads the part again from its file, so the answers that follow cannot
  // come from memory. Tags held from before are stale afterwards; `part` is set anew, and features
  // must be looked up by name.
  void reopen() {
    ASSERT_EQ(UF_PART_save(), 0);
    UF_PART_close_all();
    UF_terminate();
    ASSERT_EQ(UF_initialize(), 0);
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
    UF_PART_free_load_status(&status);
  }
  tag_t feature_named(const std::string& name) {
    tag_t f = NULL_TAG;
    // The cycle starts from NULL_TAG and takes the previous tag to find the next, so `f` must not
    // be reset inside the loop. A name that is not found gives NULL_TAG, which check() refuses at
    // once.
    while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG)
      if (name_of(f) == name) return f;
    return NULL_TAG;
  }
  // Every answer of the case's feature.
  void check(const Creator_case& c, tag_t feature) {
    // A fatal assertion leaves this helper but not the test, so the remaining cases are still
    // checked.
    ASSERT_NE(feature, NULL_TAG);
    EXPECT_EQ(type_of(feature), c.type);
    const tag_t body = body_of(feature);
    // The tolerance is relative: 0.001 for a volume of 1000.
    EXPECT_NEAR(measure(body), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(face_count(body), c.body_faces);
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_faces(feature, &faces), 0);
    EXPECT_EQ(list_count(faces), c.feature_faces);
    UF_MODL_delete_list(&faces);
    EXPECT_EQ(references(feature), c.references);
    EXPECT_EQ(expressions(feature), c.expressions);
    int sign = 0;
    ASSERT_EQ(UF_MODL_ask_feature_boolean(feature, &sign), 0);
    // Holds also for features that change an existing body, such as the flange and the trims: they
    // report no boolean sign.
    EXPECT_EQ(sign, UF_MODL_NO_BOOLEAN);
  }
};

TEST_F(Nx_fixture_features, EachCreatorMakesItsKindWithARealBodyThatTheFileKeeps) {
  const Creator_case cases[] = {
      {"imported cube",
       [] {
         // 0.01 m is 10 mm, so the volume is 1000 mm^3.
         const kernel_bodies::Made made = kernel_bodies::cube(0.01);
         EXPECT_TRUE(made.ok()) << made.error;
         tag_t f = NULL_TAG;
         EXPECT_EQ(nx_create_brep(made.body, &f), 0);
         return f;
       },
       "BREP", 1000, 6, 6, {}, {}},
      {"six sides sewn",
       [] {
         const std::vector<tag_t> sides = cube_sides();
         tag_t f = NULL_TAG;
         EXPECT_EQ(nx_create_sew(sides[0], 5, sides.data() + 1, 0.01, &f), 0);
         // The target keeps its tag; the others are gone.
         EXPECT_EQ(body_of(f), sides[0]);
         int type = 0, subtype = 0;
         for (std::size_t k = 1; k < sides.size(); ++k)
           EXPECT_EQ(UF_OBJ_ask_type_and_subtype(sides[k], &type, &subtype), UF_ERR_BAD_TAG);
         int body_type = 0;
         EXPECT_EQ(UF_MODL_ask_body_type(sides[0], &body_type), 0);
         // Six sheets that close a space turn the target into a solid under its old tag.
         EXPECT_EQ(body_type, UF_MODL_SOLID_BODY);
         return f;
       },
       "SEW", 1000, 6, 6, {"Target Body"}, {}},
      {"square frustum",
       [] {
         // The lines of a section in any order of direction.
         uf_list_p_t sections[2] = {polygon(square(10, 0, 0, 0), {false, true, false, true}),
                                    polygon(square(6, 0, 0, 12))};
         tag_t f = NULL_TAG;
         // A frustum's volume is h/3 (A1 + A2 + sqrt(A1 A2)): 12/3 * (100 + 36 + 60) = 784. Four
         // sides and two ends make 6 faces, and two sections of four lines make 8 references.
         EXPECT_EQ(nx_create_thru_curves(2, sections, &f), 0);
         for (uf_list_p_t& s : sections) UF_MODL_delete_list(&s);
         return f;
       },
       "THRU_CURVE", 12.0 / 3 * (100 + 36 + 60), 6, 6, repeat(8, " Section  for THRU_CURVE"), {}},
      {"three sections",
       [] {
         uf_list_p_t sections[3] = {polygon(square(10, 100, 0, 0)), polygon(square(10, 100, 0, 4)),
                                    polygon(square(4, 100, 0, 7))};
         tag_t f = NULL_TAG;
         // The body is flat-sided between neighbouring sections: a prism of 10 * 10 * 4 = 400 and
         // a frustum of 3/3 * (100 + 16 + 40) = 156, together 556. Two spans of four sides plus
         // two ends make 10 faces.
         EXPECT_EQ(nx_create_thru_curves(3, sections, &f), 0);
         for (uf_list_p_t& s : sections) UF_MODL_delete_list(&s);
         return f;
       },
       "THRU_CURVE", 400 + 3.0 / 3 * (100 + 16 + 40), 10, 10, repeat(12, " Section  for THRU_CURVE"), {}},
      {"triangle skinned down a slant guide",
       [] {
         uf_list_p_t section = polygon({{0, 0, 50}, {10, 0, 50}, {0, 8, 50}});
         tag_t f = NULL_TAG;
         // The slant shears the prism without changing its volume: the triangle's area 10 * 8 / 2
         // = 40 times the drop from z = 50 to 45 gives 200. Three sides and two ends make 5 faces.
         EXPECT_EQ(nx_create_skin(section, line({2, 2, 50}, {5, 3, 45}), &f), 0);
         UF_MODL_delete_list(&section);
         return f;
       },
       "SKIN", 40 * 5, 5, 5, joined(repeat(3, " Section  for SKIN"), {"guide String Object "}), {}},
      {"flange on a block's top",
       [] {
         const tag_t box = body_of(block({0, 0, 0}, 10, 20, 30));
         tag_t f = NULL_TAG;
         // The edge is 10 long, so the flange adds 10 * 2 * 5 = 100 to the block's 6000. Five
         // faces of the added piece join the block's six, which makes 11.
         EXPECT_EQ(nx_create_flange(face_on(box, {0, 0, 30}, {0, 0, 1}), edge_through(box, {0, 0, 30}, {10, 0, 30}),
                                    "fl=5", "ft=2", &f),
                   0);
         return f;
       },
       "FLANGE", 6000 + 10 * 2 * 5, 11, 5, {"Target Body", "Attachment Face f FLANGE"}, {"fl=5", "ft=2"}},
      {"square sheet trimmed by a datum plane",
       [] {
         const tag_t sheet = cube_side({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
         const tag_t plane = datum_plane({4, 0, 0}, {1, 0, 0});
         tag_t f = NULL_TAG;
         // The 1 keeps the side the plane's normal points to: x from 4 to 10 over a width of 10 is
         // 60 mm^2. A 0 would keep the other 40.
         EXPECT_EQ(nx_create_trim_sheet(sheet, plane, 1, &f), 0);
         EXPECT_EQ(body_of(f), sheet);
         EXPECT_TRUE(has_parent(f, plane));
         return f;
       },
       "TRIM_SHT", 60, 1, 1, {"Target Body", " Trim Face  from TRIM_SHT"}, {}},
      {"sewn sheet of two faces trimmed by an imported sheet",
       [] {
         const tag_t left = cube_side({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
         const tag_t right = cube_side({{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}});
         tag_t sewn = NULL_TAG, tool = NULL_TAG, f = NULL_TAG;
         // The sewn body goes on under the tag `left`, which is therefore the target of the trim
         // below.
         EXPECT_EQ(nx_create_sew(left, 1, &right, 0.01, &sewn), 0);
         // The wall stands at x = 15 mm and reaches past the sheet on both sides in y and z, so it
         // cuts right across. Its normal is +x.
         const kernel_bodies::Made wall =
             kernel_bodies::polygon_sheet({{0.015, -0.005, -0.005}, {0.015, 0.015, -0.005}, {0.015, 0.015, 0.005},
                                           {0.015, -0.005, 0.005}});
         EXPECT_TRUE(wall.ok()) << wall.error;
         EXPECT_EQ(nx_create_brep(wall.body, &tool), 0);
         // The 0 keeps the side behind the wall's normal, x below 15: the whole left face of 100
         // and half of the right one, 50. Both faces survive, hence 150 and two faces.
         EXPECT_EQ(nx_create_trim_sheet(left, tool, 0, &f), 0);
         EXPECT_TRUE(has_parent(f, sewn));
         EXPECT_TRUE(has_parent(f, tool));
         return f;
       },
       "TRIM_SHT", 150, 2, 2, {"Target Body", " Trim Face  from TRIM_SHT"}, {}},
      {"square extruded as NX's extrude",
       [] {
         uf_list_p_t section = polygon(square(10, 0, 0, 0));
         // The limits are passed as non-const char pointers, so they are arrays here rather than
         // string literals. From 2 to 12 the height is 10, and the volume 10 * 10 * 10 = 1000.
         char low[] = "el=2", high[] = "eh=12";
         char* limits[2] = {low, high};
         const double z[3] = {0, 0, 1};
         tag_t f = NULL_TAG;
         EXPECT_EQ(nx_create_extrude(section, "et=0", limits, z, UF_NULLSIGN, &f), 0);
         UF_MODL_delete_list(&section);
         // rfind from position 0 tests for a prefix; the rest of the name is left open.
         EXPECT_EQ(name_of(f).rfind("EXTRUDE(", 0), 0u) << name_of(f);
         // Its extrude record: distances between the limits, no taper.
         UF_MODL_mswp_extrude_t data;
         // The record must be initialised before it is filled and freed after its limit texts have
         // been compared. A null text is read as empty, so it fails the comparison rather than
         // crashing.
         EXPECT_EQ(UF_MODL_mswp_init_extrude_data(&data), 0);
         EXPECT_EQ(UF_MODL_mswp_ask_extrude(f, &data), 0);
         EXPECT_EQ(data.start_limit.type, UF_MODL_LIMIT_DISTANCE);
         EXPECT_EQ(std::string(data.start_limit.value ? data.start_limit.value : ""), "el=2");
         EXPECT_EQ(std::string(data.end_limit.value ? data.end_limit.value : ""), "eh=12");
         EXPECT_EQ(data.taper.type, UF_MODL_TAPER_NONE);
         UF_MODL_mswp_free_extrude_data(&data);
         return f;
       },
       "EXTRUDE", 1000, 6, 6, repeat(4, "Extrude Section"), {"et=0", "el=2", "eh=12"}},
      {"block's top subdivided",
       [] {
         const tag_t box = body_of(block({0, 0, 0}, 10, 20, 30));
         const tag_t top = face_on(box, {0, 0, 30}, {0, 0, 1});
         // The line lies 10 above the top face and overruns it by 1 at both ends in y, so its
         // projection crosses from edge to edge. The top splits in two: 7 faces, with the volume
         // unchanged.
         const tag_t cut = line({5, -1, 40}, {5, 21, 40});
         tag_t f = NULL_TAG;
         EXPECT_EQ(nx_create_subdivide_face(&cut, 1, top, 1, nullptr, &f), 0);
         tag_t face = NULL_TAG, *curves = nullptr;
         int n = 0, projection = 0;
         double vector[3];
         EXPECT_EQ(UF_MODL_ask_subdiv_face_parms(f, &face, &curves, &n, &projection, vector), 0);
         EXPECT_EQ(face, top);
         EXPECT_EQ(n, 1);
         // The count is tested first so that a wrong answer is not read through a null or empty
         // array.
         EXPECT_EQ(n == 1 ? curves[0] : NULL_TAG, cut);
         UF_free(curves);
         EXPECT_EQ(projection, 1);
         // No vector was given at creation; the answer is the normal of the top face.
         EXPECT_EQ((Vec{vector[0], vector[1], vector[2]}), (Vec{0, 0, 1}));
         return f;
       },
       "SUBDIVIDE_FACE", 6000, 7, 2, {"Target Body", " Face  from SUBDIV", " curve  from SUBDIV"}, {}},
  };
  std::vector<std::string> names;
  for (const Creator_case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t feature = c.make();
    // Names are collected while the session lasts, as they are what identifies the features once
    // the tags are gone.
    names.push_back(name_of(feature));
    check(c, feature);
  }
  ASSERT_EQ(UF_PART_save(), 0);
  // The text to compare with at the end. The last save is written from the model as loaded, so an
  // equal text shows that nothing the file holds was lost or altered by loading.
  const std::string saved = read_whole_file(file("part"));
  reopen();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    check(cases[k], feature_named(names[k]));
  }
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_EQ(read_whole_file(file("part")), saved);
}

// A call expected to fail with the given status. The calls share the output tag `f` by reference,
// so the loop can see whether one wrote to it.
struct Refusal {
  const char* name;
  std::function<int()> call;
  int status;
};

TEST_F(Nx_fixture_features, BadArgumentsAreRefusedAndChangeNothing) {
  const tag_t box = body_of(block({0, 0, 0}, 10, 20, 30));
  const tag_t top = face_on(box, {0, 0, 30}, {0, 0, 1});
  const tag_t top_edge = edge_through(box, {0, 0, 30}, {10, 0, 30});
  const tag_t bottom_edge = edge_through(box, {0, 0, 0}, {10, 0, 0});
  tag_t cylinder = NULL_TAG;
  const double origin[3] = {50, 0, 0}, axis[3] = {0, 0, 1};
  ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, origin, "10", "4", axis, &cylinder), 0);
  tag_t round = NULL_TAG;
  {
    uf_list_p_t faces = nullptr;
    UF_MODL_ask_body_faces(body_of(cylinder), &faces);
    for (int k = 0; k < list_count(faces); ++k) {
      tag_t f = NULL_TAG;
      int type = 0, sense = 0;
      double at[3], dir[3], b[6], radius, rad_data;
      UF_MODL_ask_list_item(faces, k, &f);
      // Picks out the cylinder's curved side by its not being planar; the two ends are passed
      // over.
      if (UF_MODL_ask_face_data(f, &type, at, dir, b, &radius, &rad_data, &sense) == 0 && type != 22) round = f;
    }
    UF_MODL_delete_list(&faces);
  }
  ASSERT_NE(round, NULL_TAG);
  const tag_t sheet = cube_side({{0, 0, 100}, {10, 0, 100}, {10, 10, 100}, {0, 10, 100}});
  // The nearest corners, (10, 10) and (50, 50), are about 56.6 mm apart, far beyond the sewing
  // tolerance of 0.01.
  const tag_t apart = cube_side({{50, 50, 100}, {60, 50, 100}, {60, 60, 100}, {50, 60, 100}});
  const tag_t plane = datum_plane({4, 0, 0}, {1, 0, 0});
  // The sheet ends at x = 10, wholly behind this plane at 40. Keeping side 0 would thus keep
  // everything and side 1 nothing, and the two have different statuses.
  const tag_t far_plane = datum_plane({40, 0, 0}, {1, 0, 0});
  // A body known to the kernel alone, so the import itself has nothing against it and the null
  // output is what gets refused.
  const kernel_bodies::Made loose = kernel_bodies::cube(0.001);
  ASSERT_TRUE(loose.ok()) << loose.error;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  UF_CURVE_arc_t arc_data = {matrix, 0, 2 * M_PI, {0, 0, 200}, 5};
  tag_t arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&arc_data, &arc), 0);
  uf_list_p_t low = polygon(square(10, 0, 0, 200)), high = polygon(square(6, 0, 0, 210));
  uf_list_p_t triangle = polygon({{0, 0, 200}, {4, 0, 200}, {0, 4, 200}});
  // This square stands at 45 degrees to `low`. The first line of `low` runs along x and this one's
  // along (1, 1), so the four corners of that side do not lie in one plane.
  uf_list_p_t turned = polygon({{0, -5, 210}, {5, 0, 210}, {0, 5, 210}, {-5, 0, 210}});
  // Three corners at z = 220 and one at 221: the loop closes but is not flat.
  uf_list_p_t bent = polygon({{0, 0, 220}, {4, 0, 220}, {4, 4, 221}, {0, 4, 220}});
  uf_list_p_t open = nullptr, with_arc = nullptr;
  UF_MODL_create_list(&open);
  UF_MODL_create_list(&with_arc);
  // Three lines that end at (0, 5) although they began at (0, 0), so the gap is real and not a
  // matter of tolerance.
  for (const auto& [a, b] : std::vector<std::pair<Vec, Vec>>{{{0, 0, 230}, {4, 0, 230}}, {{4, 0, 230}, {4, 4, 230}},
                                                             {{4, 4, 230}, {0, 5, 230}}})
    UF_MODL_put_list_item(open, line(a, b));
  UF_MODL_put_list_item(with_arc, arc);
  UF_MODL_put_list_item(with_arc, line({0, 0, 240}, {1, 0, 240}));
  UF_MODL_put_list_item(with_arc, line({1, 0, 240}, {0, 1, 240}));
  // The cut runs from y = 2 to 18 on a face that spans 0 to 20, so it meets neither edge. The next
  // line lies at x = 50, clear of the face's 0 to 10.
  const tag_t short_cut = line({5, 2, 40}, {5, 18, 40});
  const tag_t miss = line({50, -1, 40}, {50, 21, 40});
  // Both ends lie at z = 200, in the triangle's plane, so sweeping along it would enclose no
  // volume. The second guide does leave along the normal, but starts at z = 201, one above the
  // plane.
  const tag_t in_plane = line({1, 1, 200}, {3, 1, 200});
  const tag_t off_plane = line({1, 1, 201}, {1, 1, 205});
  tag_t f = NULL_TAG;
  const Refusal refusals[] = {
      {"no feature out", [&] { return nx_create_brep(loose.body, nullptr); }, UF_ERR_NULL_ARGUMENT},
      {"an NX body already", [&] {
         int kernel = 0;
         // The sheet's kernel body already belongs to an NX tag, which is what makes importing it
         // wrong.
         UF_PS_ask_ps_tag_of_object(sheet, &kernel);
         return nx_create_brep(kernel, &f);
       }, UF_ERR_WRAPPED},
      {"sew of no tools", [&] { return nx_create_sew(sheet, 0, &apart, 0.01, &f); }, UF_ERR_BAD_VALUE},
      {"sew at no tolerance", [&] { return nx_create_sew(sheet, 1, &apart, 0, &f); }, UF_ERR_BAD_VALUE},
      {"sew of a solid", [&] { return nx_create_sew(sheet, 1, &box, 0.01, &f); }, UF_ERR_WRONG_CLASS},
      {"sew of a sheet with itself", [&] { return nx_create_sew(sheet, 1, &sheet, 0.01, &f); }, UF_ERR_BAD_VALUE},
      {"sew of sheets apart", [&] { return nx_create_sew(sheet, 1, &apart, 0.01, &f); }, UF_MODL_ERR_NOT_EVALUATED},
      {"one section", [&] { return nx_create_thru_curves(1, &low, &f); }, UF_ERR_BAD_VALUE},
      {"sections of other corners", [&] {
         uf_list_p_t s[2] = {low, triangle};
         return nx_create_thru_curves(2, s, &f);
       }, UF_ERR_BAD_VALUE},
      {"side faces that are not flat", [&] {
         uf_list_p_t s[2] = {low, turned};
         return nx_create_thru_curves(2, s, &f);
       }, UF_MODL_ERR_NOT_EVALUATED},
      {"a section out of its plane", [&] {
         uf_list_p_t s[2] = {low, bent};
         return nx_create_thru_curves(2, s, &f);
       }, UF_ERR_BAD_VALUE},
      {"a section that does not close", [&] {
         uf_list_p_t s[2] = {open, low};
         return nx_create_thru_curves(2, s, &f);
       }, UF_ERR_BAD_VALUE},
      {"a section with an arc", [&] {
         uf_list_p_t s[2] = {with_arc, low};
         return nx_create_thru_curves(2, s, &f);
       }, UF_ERR_WRONG_CLASS},
      {"a guide in the section's plane", [&] { return nx_create_skin(triangle, in_plane, &f); }, UF_ERR_BAD_VALUE},
      {"a guide off the section's plane", [&] { return nx_create_skin(triangle, off_plane, &f); }, UF_ERR_BAD_VALUE},
      {"a flange on an edge of another face", [&] { return nx_create_flange(top, bottom_edge, "5", "2", &f); },
       UF_ERR_BAD_VALUE},
      {"a flange on a round face", [&] { return nx_create_flange(round, top_edge, "5", "2", &f); }, UF_ERR_BAD_VALUE},
      {"a flange of no length", [&] { return nx_create_flange(top, top_edge, "0", "2", &f); }, UF_ERR_BAD_VALUE},
      {"a flange without a thickness", [&] { return nx_create_flange(top, top_edge, "5", nullptr, &f); },
       UF_ERR_NULL_ARGUMENT},
      {"a flange edge that is a face", [&] { return nx_create_flange(top, top, "5", "2", &f); }, UF_ERR_WRONG_CLASS},
      {"a trim keeping a third side", [&] { return nx_create_trim_sheet(sheet, plane, 2, &f); }, UF_ERR_BAD_VALUE},
      {"a trim of a solid", [&] { return nx_create_trim_sheet(box, plane, 1, &f); }, UF_ERR_WRONG_CLASS},
      {"a trim that keeps it all", [&] { return nx_create_trim_sheet(sheet, far_plane, 0, &f); },
       UF_MODL_ERR_TOOL_OUTSIDE},
      {"a trim that keeps nothing", [&] { return nx_create_trim_sheet(sheet, far_plane, 1, &f); },
       UF_MODL_ERR_NO_RESULT},
      {"a trim by the sheet itself", [&] { return nx_create_trim_sheet(sheet, sheet, 1, &f); }, UF_ERR_BAD_VALUE},
      {"a subdivision along a vector", [&] { return nx_create_subdivide_face(&short_cut, 1, top, 2, axis, &f); },
       UF_ERR_NOT_SUPPORTED},
      {"a subdivision of an unknown projection", [&] { return nx_create_subdivide_face(&short_cut, 1, top, 0, axis, &f); },
       UF_ERR_BAD_VALUE},
      {"a line that stops inside the face", [&] { return nx_create_subdivide_face(&short_cut, 1, top, 1, nullptr, &f); },
       UF_ERR_BAD_VALUE},
      {"a line that misses the face", [&] { return nx_create_subdivide_face(&miss, 1, top, 1, nullptr, &f); },
       UF_ERR_BAD_VALUE},
      {"a round face subdivided", [&] { return nx_create_subdivide_face(&miss, 1, round, 1, nullptr, &f); },
       UF_MODL_ERR_NOT_EVALUATED},
      {"a subdivision without curves", [&] { return nx_create_subdivide_face(nullptr, 0, top, 1, nullptr, &f); },
       UF_ERR_BAD_VALUE},
  };
  // Counted after all the setup, so a difference at the end can come only from the refused calls.
  const int features = count(part, UF_feature_type), bodies = count(part, UF_solid_type);
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // Cleared before each call, so that a tag written despite the failure shows in this case and
    // not in the next.
    f = NULL_TAG;
    EXPECT_EQ(r.call(), r.status);
    EXPECT_EQ(f, NULL_TAG);
  }
  // Nothing made, nothing changed.
  EXPECT_EQ(count(part, UF_feature_type), features);
  EXPECT_EQ(count(part, UF_solid_type), bodies);
  EXPECT_NEAR(volume(box), 6000, 1e-6);
  EXPECT_EQ(face_count(box), 6);
  // The sheets were targets and tools of refused sews and trims; they must still be two separate
  // bodies, and the area shows that `sheet` was not cut.
  EXPECT_EQ(face_count(sheet), 1);
  EXPECT_EQ(face_count(apart), 1);
  EXPECT_NEAR(measure(sheet), 100, 1e-9);
  for (uf_list_p_t* l : {&low, &high, &triangle, &turned, &bent, &open, &with_arc}) UF_MODL_delete_list(l);
  // The loose cube never got an NX tag, so it is deleted through the kernel. The call wants the
  // address of a plain int, hence the copy.
  int kernel = loose.body, ifail = 0;
  DELENT(&kernel, &ifail);
}

// Three features on three separate bodies, so suppressing one leaves the others alone. Each body
// must go back to its earlier shape under the same tag and then return to the changed one.
TEST_F(Nx_fixture_features, TrimmedSubdividedAndFlangedBodiesSuppressAndComeBack) {
  const tag_t box = body_of(block({0, 0, 0}, 10, 20, 30));
  const tag_t cut = line({5, -1, 40}, {5, 21, 40});
  tag_t subdivided = NULL_TAG, trimmed = NULL_TAG;
  ASSERT_EQ(nx_create_subdivide_face(&cut, 1, face_on(box, {0, 0, 30}, {0, 0, 1}), 1, nullptr, &subdivided), 0);
  const tag_t sheet = cube_side({{0, 0, 100}, {10, 0, 100}, {10, 10, 100}, {0, 10, 100}});
  // The 0 keeps the side behind the +y normal, y below 3: 10 * 3 = 30 of the sheet's 100 mm^2.
  ASSERT_EQ(nx_create_trim_sheet(sheet, datum_plane({0, 3, 0}, {0, 1, 0}), 0, &trimmed), 0);
  // A flange, which its reader rolls back to read its attachment face.
  const tag_t plate = body_of(block({0, 0, 200}, 10, 20, 30));
  const tag_t face = face_on(plate, {0, 0, 230}, {0, 0, 1});
  tag_t flange = NULL_TAG;
  ASSERT_EQ(nx_create_flange(face, edge_through(plate, {0, 0, 230}, {10, 0, 230}), "5", "2", &flange), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  // Taken while all three features are active; the final save must give this text again after the
  // round trips.
  const std::string saved = read_whole_file(file("part"));
  struct Case {
    tag_t feature, body;
    int faces_before, faces_after;
    double before, after;
  } cases[] = {{subdivided, box, 6, 7, 6000, 6000}, {trimmed, sheet, 1, 1, 100, 30}, {flange, plate, 6, 11, 6000, 6100}};
  for (const Case& c : cases) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    // The list holds a single feature and serves both calls, so it is deleted after the
    // unsuppress.
    UF_MODL_put_list_item(list, c.feature);
    ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
    int suppressed = 0;
    EXPECT_EQ(UF_MODL_ask_suppress_feature(c.feature, &suppressed), 0);
    EXPECT_EQ(suppressed, 1);
    EXPECT_EQ(face_count(c.body), c.faces_before);
    EXPECT_NEAR(measure(c.body), c.before, 1e-6 * c.before);
    if (c.feature == flange) {
      // With the flange gone, the block's top must be the same object as before and not a new face
      // in its place, since the flange's attachment refers to it.
      EXPECT_EQ(face_on(plate, {0, 0, 230}, {0, 0, 1}), face);
    }
    ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
    EXPECT_EQ(face_count(c.body), c.faces_after);
    EXPECT_NEAR(measure(c.body), c.after, 1e-6 * c.after);
    UF_MODL_delete_list(&list);
  }
  ASSERT_EQ(UF_PART_save(), 0);
  // Equal texts show that suppressing and restoring leaves no trace in what the part saves.
  EXPECT_EQ(read_whole_file(file("part")), saved);
}

}  // namespace

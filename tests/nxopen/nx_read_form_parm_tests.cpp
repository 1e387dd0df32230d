// The parameters of tapers, hollows, face offsets, thickened sheets,
// patches and scales read back from their features, in the session and
// from the part file; refusals of other kinds, edit flags and arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using namespace nx_feature_support;

// The planar face of the body through the point with the normal.
tag_t face_on(tag_t body, const Vec& point, const Vec& normal) {
  // Walks the body's face list and keeps the last face that matches. The result stays NULL_TAG
  // when no planar face fits, so a wrong point or normal shows up later, as a failed feature.
  uf_list_p_t faces = nullptr;
  UF_MODL_ask_body_faces(body, &faces);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  tag_t found = NULL_TAG;
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &f);
    int type = 0, sense = 0;
    double at[3], dir[3], box[6], radius, rad_data;
    // Faces with a nonzero radius are curved and are skipped, as are faces whose data can't be
    // read.
    if (UF_MODL_ask_face_data(f, &type, at, dir, box, &radius, &rad_data, &sense) != 0 || radius != 0) continue;
    double off = 0, along = 0;
    // The first sum is the distance of the face's point from the wanted plane, the second the
    // cosine between the two directions. For point (10, 0, 0) and normal (1, 0, 0), the face at x
    // = 0 gives -10 and fails, while the one at x = 10 gives 0 and passes. The cosine may be 1 or
    // -1, so either sense of the normal is accepted.
    for (std::size_t c = 0; c < 3; ++c) {
      off += (at[c] - point[c]) * normal[c];
      along += dir[c] * normal[c];
    }
    if (std::fabs(off) < 1e-9 && std::fabs(std::fabs(along) - 1) < 1e-12) found = f;
  }
  UF_MODL_delete_list(&faces);
  return found;
}

// Takes over a text returned by the API: copies it, frees it and leaves the caller's pointer
// dangling. A null becomes "(null)", so a missing text fails the comparison readably instead of
// building a string from null.
std::string taken(char* text) {
  std::string t = text ? text : "(null)";
  UF_free(text);
  return t;
}

// A 10 x 20 x 30 block changed on one face by the feature maker.
tag_t on_face(const Vec& at, const Vec& normal, const std::function<int(uf_list_p_t, tag_t*)>& make) {
  const tag_t box = block({0, 0, 0}, 10, 20, 30);
  uf_list_p_t faces = nullptr;
  UF_MODL_create_list(&faces);
  UF_MODL_put_list_item(faces, face_on(body_of(box), at, normal));
  tag_t feature = NULL_TAG;
  // EXPECT is used since ASSERT can't return from a function with a result. On failure the tag
  // handed back may be NULL_TAG, which callers check where it matters.
  EXPECT_EQ(make(faces, &feature), 0);
  UF_MODL_delete_list(&faces);
  return feature;
}

// Kept at namespace scope so that the lambda in taper(), which captures nothing and becomes a
// plain callable, can still name them.
const double neutral[3] = {0, 0, 0}, pull[3] = {0, 0, 1};

// One row of the table test. The three ask functions share a signature of feature, edit flag and
// returned text, so a single loop can drive them all.
struct One_case {
  const char* name;
  std::function<tag_t()> make;
  int (*ask)(tag_t, int, char**);
  const char* edit1;  // the expression string
  const char* edit0;  // its value
};

class Nx_read_form_parms : public Nx_test {
 protected:
  tag_t taper() {
    return on_face({10, 0, 0}, {1, 0, 0},
                   [](uf_list_p_t f, tag_t* t) { return UF_MODL_create_face_taper(neutral, pull, "draft=-5", f, t); });
  }
  tag_t offset() {
    return on_face({10, 0, 0}, {1, 0, 0}, [](uf_list_p_t f, tag_t* t) { return UF_MODL_create_face_offset("push=2.5", f, t); });
  }
  tag_t hollow() {
    return on_face({0, 0, 30}, {0, 0, 1}, [](uf_list_p_t f, tag_t* t) { return UF_MODL_create_hollow("wall=1", f, t); });
  }
  // A square sheet at z = 5 thickened.
  tag_t thicken(tag_t* sheet) {
    const double knots[4] = {0, 0, 1, 1};
    // Four poles of x, y, z and weight, with x running fastest: the corners (0, 0), (10, 0), (0,
    // 10) and (10, 10) at z = 5. Order 2 with two poles needs the 2 + 2 = 4 knots above in each
    // direction.
    const double poles[16] = {0, 0, 5, 1, 10, 0, 5, 1, 0, 10, 5, 1, 10, 10, 5, 1};
    int kf = 0, pf = 0;
    EXPECT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, knots, knots, poles, sheet, &kf, &pf), 0);
    tag_t feature = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_thicken_sheet(*sheet, "t=-3", "back=0", UF_NULLSIGN, &feature), 0);
    return feature;
  }
  // The 10 mm cube patched by an open box over [2, 8]^2 reaching to z = 12.
  tag_t patch(int reverse, tag_t* cube, tag_t* sheet) {
    *cube = body_of(block({0, 0, 0}, 10, 10, 10));
    // Points 0 to 3 are the ring on the cube's top face, 4 to 7 the ring 2 mm above it. The face
    // lists below index into this order.
    std::vector<kernel_bodies::Point> points = {{2, 2, 10}, {8, 2, 10}, {8, 8, 10}, {2, 8, 10},
                                                {2, 2, 12}, {8, 2, 12}, {8, 8, 12}, {2, 8, 12}};
    // The kernel works in metres and the part in millimetres, so z = 12 becomes 0.012.
    for (auto& p : points)
      for (double& c : p) c /= 1000;
    // Face 0 is the lid at z = 12 and faces 1 to 4 are the walls. Face 5, the ring 3, 2, 1, 0,
    // lies in the plane of the cube's top, where the box is open.
    const kernel_bodies::Made made = kernel_bodies::polyhedron(
        points, {{4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {3, 2, 1, 0}},
        KERNEL_CREATE_SHEET, {5}, true);
    EXPECT_TRUE(made.ok()) << made.error;
    // The kernel body needs an object tag in the part before the patch call can take it as its
    // tool.
    EXPECT_EQ(UF_PS_create_obj_from_ps_tag(made.body, sheet), 0);
    tag_t feature = NULL_TAG;
    EXPECT_EQ(UF_MODL_patch_body(*cube, *sheet, reverse, &feature), 0);
    return feature;
  }
  tag_t scale(int point_option, const char* factor = "grow=3") {
    const double centre[3] = {0, 0, 0};
    tag_t ball = NULL_TAG, feature = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_sphere1(UF_NULLSIGN, centre, "10", &ball), 0);
    EXPECT_EQ(UF_MODL_create_uniform_scale(body_of(ball), point_option, factor, &feature), 0);
    return feature;
  }
  // Saved, closed and opened again in a fresh session.
  void reopen() {
    // Every tag obtained before this call is stale afterwards, and part is set anew. Tests
    // therefore carry feature names across it, not tags. A failed ASSERT here leaves only this
    // function, and the calling test runs on.
    ASSERT_EQ(UF_PART_save(), 0);
    UF_PART_close_all();
    UF_terminate();
    ASSERT_EQ(UF_initialize(), 0);
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
    UF_PART_free_load_status(&status);
  }
  // The part's feature of the name.
  tag_t feature_named(const std::string& name) {
    // The cycle starts from NULL_TAG and gives NULL_TAG again at its end. The first feature with
    // the name wins.
    tag_t f = NULL_TAG;
    while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG)
      if (name_of(f) == name) return f;
    return NULL_TAG;
  }
};

TEST_F(Nx_read_form_parms, TheOneParameterFeaturesGiveTheirTextsByTheEditFlag) {
  const One_case cases[] = {
      {"taper", [this] { return taper(); }, UF_MODL_ask_taper_parms, "draft=-5", "-5"},
      {"offset", [this] { return offset(); }, UF_MODL_ask_offset_parms, "push=2.5", "2.5"},
      {"hollow", [this] { return hollow(); }, UF_MODL_ask_hollow_parms, "wall=1", "1"},
  };
  std::vector<std::string> names;
  for (const One_case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t feature = c.make();
    ASSERT_NE(feature, NULL_TAG);
    names.push_back(name_of(feature));
    char* text = nullptr;
    ASSERT_EQ(c.ask(feature, 1, &text), 0);
    EXPECT_EQ(taken(text), c.edit1);
    ASSERT_EQ(c.ask(feature, 0, &text), 0);
    EXPECT_EQ(taken(text), c.edit0);
    // The pointer still holds the address freed by taken(), so it is cleared first. The check
    // after the call then shows that a refused edit flag writes no text.
    text = nullptr;
    EXPECT_EQ(c.ask(feature, 2, &text), UF_ERR_BAD_VALUE);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(c.ask(feature, 1, nullptr), UF_ERR_NULL_ARGUMENT);
    EXPECT_EQ(c.ask(0x7fff0000, 1, &text), UF_ERR_BAD_TAG);
    // Another kind: the first case's feature for the others, the last's
    // for the first.
    const tag_t other = c.ask == UF_MODL_ask_taper_parms ? block({50, 0, 0}, 1, 1, 1) : feature_named(names[0]);
    EXPECT_EQ(c.ask(other, 1, &text), UF_ERR_WRONG_CLASS);
  }
  // The same texts from the part file.
  reopen();
  // The table outlives the reopening because it holds only texts and functions. The features are
  // found by name and not made again.
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    const tag_t feature = feature_named(names[k]);
    ASSERT_NE(feature, NULL_TAG);
    char* text = nullptr;
    ASSERT_EQ(cases[k].ask(feature, 1, &text), 0);
    EXPECT_EQ(taken(text), cases[k].edit1);
  }
}

TEST_F(Nx_read_form_parms, AHollowsDataIsItsThicknessAndThePartsTolerance) {
  const tag_t feature = hollow();
  // Set after the hollow is made, yet 0.005 is expected back: the answer follows the current
  // tolerance, not the one at creation.
  ASSERT_EQ(UF_MODL_set_distance_tolerance(0.005), 0);
  int type = -1, pierced = -1, boundary = -1, offsets = -1;
  double tolerance = 0;
  char* thickness = nullptr;
  // The outputs start at -1 or at non-null addresses, so the zeros and nulls expected below prove
  // that the call wrote them.
  char* unset[1] = {nullptr};
  char** offset_texts = unset;
  tag_t *pierced_faces = &part, *boundary_faces = &part, *offset_faces = &part;
  ASSERT_EQ(UF_MODL_ask_hollow_data(feature, &type, &tolerance, &thickness, &pierced, &pierced_faces, &boundary,
                                    &boundary_faces, &offsets, &offset_faces, &offset_texts),
            0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(tolerance, 0.005);
  EXPECT_EQ(taken(thickness), "wall=1");
  EXPECT_EQ(pierced, 0);
  EXPECT_EQ(boundary, 0);
  EXPECT_EQ(offsets, 0);
  EXPECT_EQ(pierced_faces, nullptr);
  EXPECT_EQ(boundary_faces, nullptr);
  EXPECT_EQ(offset_faces, nullptr);
  EXPECT_EQ(offset_texts, nullptr);
  EXPECT_EQ(UF_MODL_ask_hollow_data(taper(), &type, &tolerance, &thickness, &pierced, &pierced_faces, &boundary,
                                    &boundary_faces, &offsets, &offset_faces, &offset_texts),
            UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_hollow_data(feature, &type, nullptr, &thickness, &pierced, &pierced_faces, &boundary,
                                    &boundary_faces, &offsets, &offset_faces, &offset_texts),
            UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_read_form_parms, AThickenedSheetGivesItsSheetAndOffsetsAlsoFromTheFile) {
  tag_t sheet = NULL_TAG;
  const tag_t feature = thicken(&sheet);
  ASSERT_NE(feature, NULL_TAG);
  const std::string name = name_of(feature);
  // The first pass ends by reopening the part, so the second runs the same checks on the feature
  // read from the file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in the session" : "from the file");
    const tag_t f = pass == 0 ? feature : feature_named(name);
    tag_t body = NULL_TAG;
    char *first = nullptr, *second = nullptr;
    ASSERT_EQ(UF_MODL_ask_thicken_sheet_parms(f, &body, &first, &second), 0);
    EXPECT_EQ(taken(first), "t=-3");
    EXPECT_EQ(taken(second), "back=0");
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_body_type(body, &type), 0);
    EXPECT_EQ(type, UF_MODL_SHEET_BODY);
    // The sheet's tag is comparable only within the session that made it. After reopening, the
    // body type and the difference from the result body stand in for it.
    if (pass == 0) {
      EXPECT_EQ(body, sheet);
    }
    EXPECT_NE(body, body_of(f));
    EXPECT_EQ(UF_MODL_ask_thicken_sheet_parms(f, &body, &first, nullptr), UF_ERR_NULL_ARGUMENT);
    if (pass == 0) reopen();
  }
  tag_t body;
  char *first, *second;
  EXPECT_EQ(UF_MODL_ask_thicken_sheet_parms(block({50, 0, 0}, 1, 1, 1), &body, &first, &second), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_read_form_parms, APatchGivesItsTargetToolAndSide) {
  std::vector<std::string> names;
  std::vector<tag_t> cubes, sheets;
  // Reverse runs through 0 and then 1, so names[0] and names[1] line up with the flag and can be
  // indexed by it after reopening.
  for (int reverse : {0, 1}) {
    tag_t cube = NULL_TAG, sheet = NULL_TAG;
    const tag_t feature = patch(reverse, &cube, &sheet);
    ASSERT_NE(feature, NULL_TAG);
    names.push_back(name_of(feature));
    cubes.push_back(cube);
    sheets.push_back(sheet);
    tag_t target = NULL_TAG, tool = NULL_TAG;
    int flag = -1;
    ASSERT_EQ(UF_MODL_ask_patch_body_parms(feature, &target, &tool, &flag), 0);
    EXPECT_EQ(target, cube);
    EXPECT_EQ(tool, sheet);
    EXPECT_EQ(flag, reverse);
  }
  reopen();
  for (int reverse : {0, 1}) {
    tag_t target = NULL_TAG, tool = NULL_TAG;
    int flag = -1;
    const tag_t feature = feature_named(names[static_cast<std::size_t>(reverse)]);
    ASSERT_EQ(UF_MODL_ask_patch_body_parms(feature, &target, &tool, &flag), 0);
    EXPECT_EQ(flag, reverse);
    // The cubes' old tags can't be used here. The patch feature's own body must be the target
    // instead, as the patch changes the cube in place.
    EXPECT_EQ(body_of(feature), target);
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_body_type(tool, &type), 0);
    EXPECT_EQ(type, UF_MODL_SHEET_BODY);
    EXPECT_EQ(UF_MODL_ask_patch_body_parms(feature, &target, nullptr, &flag), UF_ERR_NULL_ARGUMENT);
  }
  tag_t target, tool;
  int flag;
  EXPECT_EQ(UF_MODL_ask_patch_body_parms(block({50, 0, 0}, 1, 1, 1), &target, &tool, &flag), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_read_form_parms, AUniformScaleGivesItsFactorAndNoPointAboutTheOrigin) {
  const tag_t feature = scale(1);
  int type = -1;
  // Set to the part's tag, so that the NULL_TAG expected of each shows it was cleared and not
  // merely left alone.
  tag_t point = part, direction = part, csys = part;
  char* factors[3] = {nullptr, nullptr, nullptr};
  ASSERT_EQ(UF_MODL_ask_scale(feature, &type, &point, &direction, &csys, factors), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(point, NULL_TAG);
  EXPECT_EQ(direction, NULL_TAG);
  EXPECT_EQ(csys, NULL_TAG);
  EXPECT_EQ(taken(factors[0]), "grow=3");
  // A uniform scale has a single factor, so the other two slots stay null and only the first is
  // freed.
  EXPECT_EQ(factors[1], nullptr);
  EXPECT_EQ(factors[2], nullptr);
  EXPECT_EQ(UF_MODL_ask_scale(feature, &type, &point, &direction, nullptr, factors), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MODL_ask_scale(hollow(), &type, &point, &direction, &csys, factors), UF_ERR_WRONG_CLASS);

  // About a WCS origin away from the absolute one: the point kept.
  tag_t matrix = NULL_TAG, wcs = NULL_TAG;
  // The axes stay parallel to the absolute ones and only the origin moves, to x = 5.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, away[3] = {5, 0, 0};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  ASSERT_EQ(UF_CSYS_create_csys(away, matrix, &wcs), 0);
  // The WCS has to be in place before scale(2) runs, since that option takes its point from it.
  // The ball is still centred on the absolute origin, so an x of 5 can only come from the WCS.
  ASSERT_EQ(UF_CSYS_set_wcs(wcs), 0);
  const tag_t elsewhere = scale(2, "again=2");
  ASSERT_NE(elsewhere, NULL_TAG);
  ASSERT_EQ(UF_MODL_ask_scale(elsewhere, &type, &point, &direction, &csys, factors), 0);
  EXPECT_EQ(taken(factors[0]), "again=2");
  double xyz[3] = {0, 0, 0};
  ASSERT_EQ(UF_CURVE_ask_point_data(point, xyz), 0);
  EXPECT_DOUBLE_EQ(xyz[0], 5);
}

TEST_F(Nx_read_form_parms, AFeatureOfAnotherKindIsNoSubdividedFace) {
  const tag_t feature = hollow();
  tag_t face = part, *curves = &part;
  int n = -1, projection = -1;
  double vector[3];
  // Unlike the refused edit flag on the one-parameter functions, this refusal does write its
  // outputs: face and curves become null and the count 0, replacing the non-null and -1 starting
  // values.
  EXPECT_EQ(UF_MODL_ask_subdiv_face_parms(feature, &face, &curves, &n, &projection, vector), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(face, NULL_TAG);
  EXPECT_EQ(curves, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(UF_MODL_ask_subdiv_face_parms(0x7fff0000, &face, &curves, &n, &projection, vector), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_MODL_ask_subdiv_face_parms(feature, nullptr, &curves, &n, &projection, vector), UF_ERR_NULL_ARGUMENT);
}

}  // namespace

// The references of hollows, face offsets and scales: the faces a hollow
// took away and an offset moved, alive again while the feature is
// suppressed, and the point a scale about the WCS origin keeps, also in
// the part file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

// One entry of a feature's reference list. The defaulted comparison needs both tag and text to
// match; it serves the vector comparison and the std::find below.
struct Reference {
  tag_t tag;
  std::string text;
  bool operator==(const Reference&) const = default;
};

// Turns the two parallel arrays of the call into one vector, in the order given. The names are
// copied into strings before their array is freed, so the result owns its texts.
std::vector<Reference> references_of(tag_t feature) {
  tag_t* tags = nullptr;
  char** names = nullptr;
  int n = 0;
  EXPECT_EQ(UF_MODL_ask_references_of_features(&feature, 1, &tags, &names, &n), 0);
  std::vector<Reference> out;
  for (int k = 0; k < n; ++k) out.push_back({tags[k], names[k]});
  if (names) UF_free_string_array(n, names);
  UF_free(tags);
  return out;
}

bool alive(tag_t object) { return UF_OBJ_ask_status(object) == UF_OBJ_ALIVE; }

int suppress(tag_t feature, bool on) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  UF_MODL_put_list_item(list, feature);
  const int s = on ? UF_MODL_suppress_feature(list) : UF_MODL_unsuppress_feature(list);
  UF_MODL_delete_list(&list);
  return s;
}

class Nx_shell_references : public Nx_test {
 protected:
  // The faces of the body lying in the planes (axis, coordinate).
  std::vector<tag_t> faces_at(tag_t body, const std::vector<std::pair<int, double>>& planes) {
    // The list belongs to this method and is deleted before it returns; the face tags copied out
    // of it stay usable.
    uf_list_p_t faces = nullptr;
    UF_MODL_ask_body_faces(body, &faces);
    int n = 0;
    UF_MODL_ask_list_count(faces, &n);
    std::vector<tag_t> found;
    // The planes form the outer loop, so the faces come back in the order of the planes and not in
    // that of the body's list. The test builds its expected references in that same order.
    for (const auto& [axis, at] : planes)
      for (int k = 0; k < n; ++k) {
        tag_t f = NULL_TAG;
        UF_MODL_ask_list_item(faces, k, &f);
        int type = 0, sense = 0;
        double point[3], dir[3], box[6], radius, rad_data;
        if (UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &rad_data, &sense) != 0) continue;
        // The box holds the lowest x, y, z and then the highest. A face lies in the plane when
        // both ends along the axis equal the coordinate. For a block with its corner at x = 200
        // and the plane (0, 210), the far side has 210 in box[0] and box[3], while a side along x
        // has 200 and 210 and is passed over.
        if (std::fabs(box[axis] - at) < 1e-9 && std::fabs(box[3 + axis] - at) < 1e-9) found.push_back(f);
      }
    UF_MODL_delete_list(&faces);
    return found;
  }
};

TEST_F(Nx_shell_references, HollowAndOffsetFacesAreTheirReferences) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, double>> planes;
    const char* text;
    // Hollow and face offset share this signature, so one loop can run both kinds through a
    // pointer.
    int (*make)(const char*, uf_list_p_t, tag_t*);
    const char* value;
  };
  const Row rows[] = {
      {"hollow", {{2, 30}}, " pierced_face  from HOLLOW", UF_MODL_create_hollow, "1"},
      {"hollow of two", {{2, 30}, {2, 0}}, " pierced_face  from HOLLOW", UF_MODL_create_hollow, "1.5"},
      {"offset of three", {{2, 30}, {0, 10}, {1, 20}}, " Face  from OFFSET", UF_MODL_create_face_offset, "2"},
  };
  // Each row gets its own block, 100 further along x, so a block 10 wide never touches the one
  // before it.
  double x = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const double corner = x;
    x += 100;
    const tag_t body = body_of(block({corner, 0, 0}, 10, 20, 30));
    // The planes relative to the block's own corner.
    std::vector<std::pair<int, double>> planes = r.planes;
    // Just the planes across x move with the block. In the third row the corner is 200, so (0, 10)
    // becomes (0, 210) while (2, 30) and (1, 20) stay.
    for (auto& p : planes)
      if (p.first == 0) p.second += corner;
    std::vector<tag_t> faces = faces_at(body, planes);
    // One face for each plane is needed, or the expected list below would not describe the picked
    // faces.
    ASSERT_EQ(faces.size(), r.planes.size());
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t f : faces) UF_MODL_put_list_item(list, f);
    tag_t feature = NULL_TAG;
    ASSERT_EQ(r.make(r.value, list, &feature), 0);
    UF_MODL_delete_list(&list);
    // The body comes first, then the faces in the order they were put in the list; the comparison
    // depends on that order.
    std::vector<Reference> expected{{body, "Target Body"}};
    for (tag_t f : faces) expected.push_back({f, r.text});
    // While the feature is suppressed its faces are the body's again.
    ASSERT_EQ(suppress(feature, true), 0);
    EXPECT_EQ(references_of(feature), expected);
    for (tag_t f : faces) EXPECT_TRUE(alive(f));
    ASSERT_EQ(suppress(feature, false), 0);
    // The hollow's faces are gone with it active: only its body is left.
    const std::vector<Reference> active = references_of(feature);
    // With the feature active just the first entry, the body, is compared.
    EXPECT_EQ(active.front(), expected.front());
  }
}

TEST_F(Nx_shell_references, AScaleAboutTheWcsOriginKeepsItsPoint) {
  tag_t matrix = NULL_TAG, wcs = NULL_TAG;
  // The WCS origin lies away from the absolute origin in all three coordinates, so a point kept at
  // the wrong one of the two would show.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, away[3] = {5, -1, 2};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  ASSERT_EQ(UF_CSYS_create_csys(away, matrix, &wcs), 0);
  ASSERT_EQ(UF_CSYS_set_wcs(wcs), 0);
  const double centre[3] = {0, 0, 0};
  tag_t ball = NULL_TAG, about_origin = NULL_TAG, about_wcs = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_sphere1(UF_NULLSIGN, centre, "10", &ball), 0);
  const tag_t body = body_of(ball);
  // Counted before either scale: the first must leave the number of points as it is, the second
  // must add exactly one.
  const int points_before = count(part, UF_point_type);
  ASSERT_EQ(UF_MODL_create_uniform_scale(body, 1, "grow=2", &about_origin), 0);
  EXPECT_EQ(count(part, UF_point_type), points_before);
  ASSERT_EQ(UF_MODL_create_uniform_scale(body, 2, "again=3", &about_wcs), 0);
  EXPECT_EQ(count(part, UF_point_type), points_before + 1);
  // Both passes make the same checks. The second first saves the part and starts a new session, so
  // what it sees was read from the file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "from the file" : "in the session");
    if (pass == 1) {
      ASSERT_EQ(UF_PART_save(), 0);
      UF_PART_close_all();
      UF_terminate();
      ASSERT_EQ(UF_initialize(), 0);
      UF_PART_load_status_t status;
      ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
      UF_PART_free_load_status(&status);
      // Tags of the closed session cannot be relied on, so both are cleared and found again by
      // name. The first SCALE the cycle meets becomes about_origin and the next about_wcs, which
      // relies on the cycle giving the features in the order they were made.
      about_origin = about_wcs = NULL_TAG;
      tag_t f = NULL_TAG;
      // The cycle starts from NULL_TAG and gives NULL_TAG again once there are no more features.
      while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG) {
        if (name_of(f).rfind("SCALE", 0) != 0) continue;
        (about_origin == NULL_TAG ? about_origin : about_wcs) = f;
      }
      ASSERT_NE(about_wcs, NULL_TAG);
    }
    int type = -1;
    tag_t point = NULL_TAG, direction = NULL_TAG, csys = NULL_TAG;
    char* factors[3] = {nullptr, nullptr, nullptr};
    ASSERT_EQ(UF_MODL_ask_scale(about_origin, &type, &point, &direction, &csys, factors), 0);
    UF_free(factors[0]);
    EXPECT_EQ(point, NULL_TAG);
    ASSERT_EQ(UF_MODL_ask_scale(about_wcs, &type, &point, &direction, &csys, factors), 0);
    UF_free(factors[0]);
    EXPECT_EQ(type, 0);
    ASSERT_NE(point, NULL_TAG);
    int t = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(point, &t, &subtype), 0);
    EXPECT_EQ(t, UF_point_type);
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(point, &props), 0);
    // The point made for the scale is an object of the part, but a hidden one.
    EXPECT_EQ(props.blank_status, UF_OBJ_BLANKED);
    double xyz[3];
    ASSERT_EQ(UF_CURVE_ask_point_data(point, xyz), 0);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(xyz[k], away[k]);
    const std::vector<Reference> refs = references_of(about_wcs);
    EXPECT_NE(std::find(refs.begin(), refs.end(), Reference{point, " smart_point  from SCALE"}), refs.end());
    // The scale about the absolute origin kept no point, so none of its references may speak of
    // one.
    for (const Reference& r : references_of(about_origin)) EXPECT_EQ(r.text.find("smart_point"), std::string::npos);
  }
}

}  // namespace

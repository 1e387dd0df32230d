// The references of a thickened sheet: one face reference per face of the
// sheet it thickened, in the session and from the part file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using namespace nx_feature_support;

// Thickens a flat sheet of two faces and checks that the feature lists the sheet's faces as its
// references, in the order the body gives them. The check runs twice: on the live feature, then on
// the feature found by name after the part is saved, the session ended and the file opened again.
// Tags belong to one session, so the name alone links the two passes, and the part tag is replaced
// on reopening.
class Nx_thicken_references : public Nx_test {
 protected:
  // Saves first, since closing drops what is not on disk. Tags the caller took before this are
  // stale after it.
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
    while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG)
      if (name_of(f) == name) return f;
    return NULL_TAG;
  }
};

// Keeps the order of the body's list, which the test compares against, and frees the list once it
// is copied.
std::vector<tag_t> faces_of(tag_t body) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  std::vector<tag_t> out(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) UF_MODL_ask_list_item(list, k, &out[static_cast<std::size_t>(k)]);
  UF_MODL_delete_list(&list);
  return out;
}

TEST_F(Nx_thicken_references, EachFaceOfTheThickenedSheetIsAFaceReference) {
  // A flat sheet of two squares side by side.
  std::vector<kernel_bodies::Point> points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {0, 10, 0}};
  // The kernel works in metres: 10 becomes 0.01.
  for (auto& p : points)
    for (double& c : p) c /= 1000;
  // The first two loops run counter-clockwise seen from +z and share the edge between points 1 and
  // 4; the third goes round the whole outline the other way.
  const kernel_bodies::Made made = kernel_bodies::polyhedron(
      points, {{0, 1, 4, 5}, {1, 2, 3, 4}, {5, 4, 3, 2, 1, 0}}, KERNEL_CREATE_SHEET, {2}, true);
  ASSERT_TRUE(made.ok()) << made.error;
  tag_t sheet = NULL_TAG, feature = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(made.body, &sheet), 0);
  ASSERT_EQ(UF_MODL_create_thicken_sheet(sheet, "t=2", "0", UF_NULLSIGN, &feature), 0);
  // Taken now because the second pass can no longer use the feature's tag.
  const std::string name = name_of(feature);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in the session" : "from the file");
    const tag_t f = pass == 0 ? feature : feature_named(name);
    ASSERT_NE(f, NULL_TAG);
    tag_t thickened = NULL_TAG;
    char *first = nullptr, *second = nullptr;
    ASSERT_EQ(UF_MODL_ask_thicken_sheet_parms(f, &thickened, &first, &second), 0);
    UF_free(first);
    UF_free(second);
    const std::vector<tag_t> faces = faces_of(thickened);
    // Without this, two empty lists could pass as equal references.
    ASSERT_EQ(faces.size(), 2u);
    tag_t* parents = nullptr;
    char** names = nullptr;
    int n = 0;
    ASSERT_EQ(UF_MODL_ask_references_of_features(&f, 1, &parents, &names, &n), 0);
    // Copied before the arrays are freed below.
    std::vector<tag_t> got(parents, parents + n);
    std::vector<std::string> texts(names, names + n);
    if (n > 0) UF_free_string_array(n, names);
    UF_free(parents);
    EXPECT_EQ(got, faces);
    EXPECT_EQ(texts, std::vector<std::string>(2, " Face  from THICKEN"));
    if (pass == 0) reopen();
  }
}

}  // namespace

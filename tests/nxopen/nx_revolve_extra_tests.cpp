// A revolution about a datum axis: its guide is the datum axis object,
// its parents hold the datum axis feature, and both stay when the part is
// saved and opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// Supplies the profile to revolve and the check of guide and parents, which is run on the new
// feature and again on the reopened one.
class Nx_revolve_extra_test : public Nx_test {
 protected:
  uf_list_p_t profile() {
    // A rectangle in the xz plane, x from 10 to 20 and z from 0 to 5, so it stays clear of the z
    // axis it is revolved about. The caller deletes the list.
    const double c[4][3] = {{10, 0, 0}, {20, 0, 0}, {20, 0, 5}, {10, 0, 5}};
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (int k = 0; k < 4; ++k) {
      // The modulo closes the loop: for k = 3 the line runs from the last corner back to corner 0.
      UF_CURVE_line_t l{{c[k][0], c[k][1], c[k][2]}, {c[(k + 1) % 4][0], c[(k + 1) % 4][1], c[(k + 1) % 4][2]}};
      tag_t t = NULL_TAG;
      EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
      UF_MODL_put_list_item(list, t);
    }
    return list;
  }
  static void expect_datum_guide(tag_t revolution, tag_t axis) {
    int np = 0, ng = 0;
    tag_t *profiles = nullptr, *guides = nullptr;
    ASSERT_EQ(UF_MODL_ask_sweep_curves(revolution, &np, &profiles, &ng, &guides), 0);
    EXPECT_EQ(np, 4);
    ASSERT_EQ(ng, 1);
    // The guide is looked at by its type, because it is the axis object, whereas the tag passed in
    // is that of the feature and appears among the parents.
    int type = 0, subtype = 0;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(guides[0], &type, &subtype), 0);
    EXPECT_EQ(type, UF_datum_axis_type);
    // The query allocates the arrays, and the caller has to release them.
    UF_free(profiles);
    UF_free(guides);
    int nparents = 0, nchildren = 0;
    tag_t *parents = nullptr, *children = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_relatives(revolution, &nparents, &parents, &nchildren, &children), 0);
    bool has_axis = false;
    for (int k = 0; k < nparents; ++k) has_axis = has_axis || parents[k] == axis;
    EXPECT_TRUE(has_axis);
    UF_free(parents);
    UF_free(children);
  }
};

TEST_F(Nx_revolve_extra_test, DatumAxisIsTheGuideAndAParent) {
  const double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 10};
  tag_t axis = NULL_TAG;
  // The points lie on the z axis, 10 apart. The direction read back later has length 1, so it is a
  // unit vector and not the difference of the points.
  ASSERT_EQ(UF_MODL_create_fixed_daxis(p1, p2, &axis), 0);
  uf_list_p_t objects = profile();
  char a[] = "0", b[] = "270";
  char* limits[2] = {a, b};
  uf_list_p_t features = nullptr;
  ASSERT_EQ(nx_create_revolution_about_datum_axis(objects, limits, axis, UF_NULLSIGN, &features), 0);
  tag_t revolution = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &revolution), 0);
  // Deletes the list only; the feature tag taken from it stays usable.
  UF_MODL_delete_list(&features);
  expect_datum_guide(revolution, axis);
  // The axis is the datum axis's line.
  double point[3], direction[3];
  ASSERT_EQ(UF_MODL_ask_sweep_direction(revolution, point, direction), 0);
  EXPECT_NEAR(direction[2], 1.0, 1e-12);
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_feat_body(revolution, &body), 0);
  EXPECT_NE(body, NULL_TAG);

  // Saved and opened again.
  ASSERT_EQ(UF_PART_save(), 0);
  // Closing the part ends the use of the old tags, so the revolution and the axis are searched for
  // again in the opened part.
  UF_PART_close_all();
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t f = NULL_TAG, reopened = NULL_TAG, reopened_axis = NULL_TAG;
  // The cycle starts from NULL_TAG and is over when it hands back NULL_TAG.
  while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG) {
    char* type = nullptr;
    char* name = nullptr;
    UF_MODL_ask_feat_type(f, &type);
    UF_MODL_ask_feat_name(f, &name);
    // Only the beginning of the name is compared, as more text may follow it. The axis is
    // recognised by its feature type instead.
    if (name && std::string(name).rfind("REVOLVED", 0) == 0) reopened = f;
    if (type && std::string(type) == "DATUM_AXIS") reopened_axis = f;
    UF_free(type);
    UF_free(name);
  }
  ASSERT_NE(reopened, NULL_TAG);
  expect_datum_guide(reopened, reopened_axis);
  UF_MODL_delete_list(&objects);
}

TEST_F(Nx_revolve_extra_test, Refusals) {
  uf_list_p_t objects = profile();
  char a[] = "0", b[] = "90";
  char* limits[2] = {a, b};
  uf_list_p_t features = nullptr;
  const double corner[3] = {50, 0, 0};
  char ten[] = "10";
  char* sizes[3] = {ten, ten, ten};
  tag_t box = NULL_TAG;
  // The block is a valid feature of the wrong kind, so the refusal below concerns its class and
  // not its tag.
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &box), 0);
  EXPECT_EQ(nx_create_revolution_about_datum_axis(objects, limits, box, UF_NULLSIGN, &features), UF_ERR_WRONG_CLASS);
  // The block is still wrong here, yet the null list decides the status: null arguments are
  // checked before the class of the axis.
  EXPECT_EQ(nx_create_revolution_about_datum_axis(nullptr, limits, box, UF_NULLSIGN, &features), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(nx_create_revolution_about_datum_axis(objects, limits, NULL_TAG, UF_NULLSIGN, &features), UF_ERR_BAD_TAG);
  // None of the refused calls has created a list, so there is none to delete.
  EXPECT_EQ(features, nullptr);
  UF_MODL_delete_list(&objects);
}

}  // namespace

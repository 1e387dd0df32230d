// The nearest point of a face and the boxes of faces and bodies; a placed
// feature whose tool lies partly in the void an earlier one cut.
#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// The tests build blocks, cylinders and holes through the modelling calls, then compare bounding
// boxes, nearest points and volumes with values worked out by hand. The fixture turns a feature
// into its body, lists that body's faces by type and measures its volume. Faces are picked by type
// and box rather than by their place in the list, so the tests do not depend on list order.
// Lengths are in millimetres.
constexpr double kPi = 3.14159265358979323846;

class NxFaceExtentTest : public Nx_test {
 protected:
  tag_t body_of(tag_t feature) {
    tag_t body = NULL_TAG;
    EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
    return body;
  }
  // The 40 x 30 x 20 block at the origin.
  tag_t block() {
    const double corner[3] = {0, 0, 0};
    // The lengths are local arrays because the call takes char pointers, which may not point at
    // string literals in C++.
    char x[] = "40", y[] = "30", z[] = "20";
    char* lengths[3] = {x, y, z};
    tag_t feature = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
    return body_of(feature);
  }
  // A type of 0 keeps every face whose type can be read; any other value keeps only faces of that
  // type. A failed body query gives an empty vector, so callers check the size before indexing.
  static std::vector<tag_t> faces_of(tag_t body, int type) {
    std::vector<tag_t> out;
    uf_list_p_t list = nullptr;
    if (UF_MODL_ask_body_faces(body, &list) != 0) return out;
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    for (int k = 0; k < n; ++k) {
      tag_t f = NULL_TAG;
      int t = 0;
      UF_MODL_ask_list_item(list, k, &f);
      if (UF_MODL_ask_face_type(f, &t) == 0 && (type == 0 || t == type)) out.push_back(f);
    }
    UF_MODL_delete_list(&list);
    return out;
  }
  // Returns cubic millimetres: the 40 x 30 x 20 block is 24000, which the query reports as 24 in
  // these units. A failed query gives -1, which no expected volume here comes near.
  static double volume(tag_t body) {
    double props[47] = {}, stats[13] = {};
    const double acc[11] = {1.0};
    if (UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, acc, props, stats) != 0) return -1;
    return props[1] * 1000;
  }
};

TEST_F(NxFaceExtentTest, BoxesOfBodyAndFaces) {
  const tag_t body = block();
  double box[6];
  ASSERT_EQ(UF_MODL_ask_bounding_box(body, box), 0);
  const double whole[6] = {0, 0, 0, 40, 30, 20};
  for (int q = 0; q < 6; ++q) EXPECT_NEAR(box[q], whole[q], 1e-6);
  // Each face's box is flat across its normal and spans the block's sides.
  int flat = 0;
  for (tag_t f : faces_of(body, 0)) {
    ASSERT_EQ(UF_MODL_ask_bounding_box(f, box), 0);
    for (int q = 0; q < 3; ++q) {
      // Only an axis where the box has no thickness counts. The top face has z from 20 to 20, so
      // it is flat for q = 2 alone and must lie at 0 or at whole[5] = 20.
      if (std::fabs(box[q] - box[q + 3]) > 1e-6) continue;
      ++flat;
      EXPECT_TRUE(std::fabs(box[q]) < 1e-6 || std::fabs(box[q] - whole[q + 3]) < 1e-6);
    }
  }
  // One flat axis for each of the six faces; a box with slack across the normal would lower the
  // count.
  EXPECT_EQ(flat, 6);
  // A cylinder's side: the trimmed face, not its whole surface.
  const double base[3] = {10, 20, 0}, up[3] = {0, 0, 1};
  tag_t cyl = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, base, "20", "10", up, &cyl), 0);
  const std::vector<tag_t> side = faces_of(body_of(cyl), UF_MODL_CYLINDRICAL_FACE);
  ASSERT_EQ(side.size(), 1u);
  ASSERT_EQ(UF_MODL_ask_bounding_box(side[0], box), 0);
  // Diameter 10 about (10, 20) gives x from 5 to 15 and y from 15 to 25; the height of 20 bounds
  // z, although the underlying cylinder has no ends.
  const double expected[6] = {5, 15, 0, 15, 25, 20};
  for (int q = 0; q < 6; ++q) EXPECT_NEAR(box[q], expected[q], 1e-6) << q;
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(base, &point), 0);
  // The point is a live object, so the refusal is about its class and not about a bad tag.
  EXPECT_EQ(UF_MODL_ask_bounding_box(point, box), UF_ERR_WRONG_CLASS);
}

TEST_F(NxFaceExtentTest, NearestPointOfAFaceAndItsParameters) {
  const double base[3] = {10, 20, 0}, up[3] = {0, 0, 1};
  tag_t cyl = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, base, "20", "10", up, &cyl), 0);
  const std::vector<tag_t> side = faces_of(body_of(cyl), UF_MODL_CYLINDRICAL_FACE);
  ASSERT_EQ(side.size(), 1u);
  // This point is 8 from the axis and the radius is 5, so the nearest point lies 3 back along x,
  // at (15, 20, 7).
  const double out[3] = {18, 20, 7};
  double param[2], on[3];
  ASSERT_EQ(UF_MODL_ask_face_parm(side[0], out, param, on), 0);
  EXPECT_NEAR(on[0], 15, 1e-6);
  EXPECT_NEAR(on[1], 20, 1e-6);
  EXPECT_NEAR(on[2], 7, 1e-6);
  // The parameters are those UF_MODL_ask_face_props takes.
  double p[3], u1[3], v1[3], u2[3], v2[3], normal[3], radii[2];
  ASSERT_EQ(UF_MODL_ask_face_props(side[0], param, p, u1, v1, u2, v2, normal, radii), 0);
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(p[q], on[q], 1e-6);
  // The point lies in the +x direction from the axis, so the outward normal there is +x.
  EXPECT_NEAR(normal[0], 1, 1e-6);
  const double bad[3] = {NAN, 0, 0};
  EXPECT_EQ(UF_MODL_ask_face_parm(side[0], bad, param, on), UF_ERR_BAD_VALUE);
}

// A counterbored hole whose narrow part lies in an earlier through hole
// takes away only its head; a hole wholly off the body is refused.
TEST_F(NxFaceExtentTest, HoleOverAnEarlierHoleCutsItsHead) {
  const tag_t body = block();
  const double at[3] = {10, 10, 20}, down[3] = {0, 0, -1};
  const std::vector<tag_t> top = faces_of(body, UF_MODL_PLANAR_FACE);
  tag_t first = NULL_TAG, second = NULL_TAG;
  tag_t placement = NULL_TAG;
  for (tag_t f : top) {
    double box[6];
    ASSERT_EQ(UF_MODL_ask_bounding_box(f, box), 0);
    // Both z limits must be 20: the side faces also reach up to 20 but start at 0, and the bottom
    // face is flat at 0.
    if (std::fabs(box[2] - 20) < 1e-6 && std::fabs(box[5] - 20) < 1e-6) placement = f;
  }
  ASSERT_NE(placement, NULL_TAG);
  // A depth of 25 in a block 20 high makes this a through hole.
  ASSERT_EQ(UF_MODL_create_simple_hole(at, down, "6", "25", "0", placement, NULL_TAG, &first), 0);
  ASSERT_EQ(UF_MODL_active_part(body, 0), 0);
  tag_t datum = NULL_TAG;
  // The second hole starts at the same point, now inside the void, and is placed on a datum plane
  // there instead of on the face.
  ASSERT_EQ(UF_MODL_create_fixed_dplane(at, down, &datum), 0);
  ASSERT_EQ(UF_MODL_create_c_bore_hole(at, down, "6", "25", "10", "4", "0", datum, NULL_TAG, &second), 0);
  // The through hole removes radius 3 over 20, or 9 pi x 20. The head has radius 5 and depth 4,
  // but its core is already gone, so it removes only (25 - 9) pi x 4. About 23233.45 remains.
  EXPECT_NEAR(volume(body), 24000 - kPi * 9 * 20 - kPi * 16 * 4, 1e-6 * 24000);
  const double away[3] = {100, 100, 20};
  tag_t datum2 = NULL_TAG, third = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(away, down, &datum2), 0);
  EXPECT_EQ(UF_MODL_create_c_bore_hole(away, down, "6", "25", "10", "4", "0", datum2, NULL_TAG, &third),
            UF_MODL_ERR_TOOL_OUTSIDE);
  // The refused hole must leave the body as it was, so the same volume is expected again.
  EXPECT_NEAR(volume(body), 24000 - kPi * 9 * 20 - kPi * 16 * 4, 1e-6 * 24000);
}

}  // namespace

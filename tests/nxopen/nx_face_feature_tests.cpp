// The features of faces: the block feature that made each face of its
// body, and the arguments refused.
#include <string>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_features.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// A block is built and each face of its body is asked which features made it; the answer must be a
// list holding just the block's own tag. Both the face list and each feature list belong to the
// caller and are deleted after use.
class Nx_face_features : public Nx_test {};

TEST_F(Nx_face_features, EachFaceOfABlockNamesItsFeature) {
  const double corner[3] = {0, 0, 0};
  char l1[] = "1", l2[] = "2", l3[] = "3";
  char* lengths[3] = {l1, l2, l3};
  tag_t block = NULL_TAG, body = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
  ASSERT_EQ(UF_MODL_ask_feat_body(block, &body), 0);
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(body, &faces), 0);
  int n = 0;
  ASSERT_EQ(UF_MODL_ask_list_count(faces, &n), 0);
  ASSERT_EQ(n, 6);
  for (int k = 0; k < n; ++k) {
    tag_t face = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(faces, k, &face), 0);
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_ask_face_feats(face, &features), 0);
    int count = 0;
    ASSERT_EQ(UF_MODL_ask_list_count(features, &count), 0);
    ASSERT_EQ(count, 1);
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    EXPECT_EQ(feature, block);
    UF_MODL_delete_list(&features);
  }
  UF_MODL_delete_list(&faces);
  // A body is no face; a null output is refused.
  uf_list_p_t none = nullptr;
  // Any error code will do here, but the output must stay null, so there is no list to delete.
  EXPECT_NE(UF_MODL_ask_face_feats(body, &none), 0);
  EXPECT_EQ(none, nullptr);
  // The tag is a body here too, so this expects the null output to be reported ahead of the wrong
  // kind of object.
  EXPECT_EQ(UF_MODL_ask_face_feats(body, nullptr), UF_ERR_NULL_ARGUMENT);
}

}  // namespace

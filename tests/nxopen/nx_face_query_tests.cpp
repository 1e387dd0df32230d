// Faces of kernel bodies asked for their surface data, (u, v) box and the
// point and normal at a (u, v).
#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// Cylinders are made directly in the kernel, wrapped as NX objects, and their faces queried
// through the UF calls. The first test runs the same checks on a solid and on its negated copy,
// where only the normal's sense may differ. The second feeds the queries null pointers, NaN, wrong
// objects and an injected fault.
class NxFaceQueryTest : public Nx_test {
 protected:
  // The face of the type of a solid cylinder of radius 5 mm about the z
  // axis through (10, 20) from z = 0 to 20 mm, inside out when asked.
  tag_t cylinder_face(int type, bool inside_out) {
    // The kernel works in metres and the UF calls in millimetres, so 0.01 here is read back as 10.
    const double base[3] = {0.01, 0.02, 0}, axis[3] = {0, 0, 1};
    const double r = 0.005, h = 0.02;
    int kernel = 0, ifail = 0;
    // The radius is passed twice, once for each end, so the solid has straight sides.
    CRCOSO(base, axis, &r, &r, &h, &kernel, &ifail);
    if (inside_out) NEGENT(&kernel, &ifail);
    EXPECT_EQ(ifail, 0);
    tag_t body = NULL_TAG;
    EXPECT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
    uf_list_p_t list = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
    int count = 0;
    UF_MODL_ask_list_count(list, &count);
    tag_t found = NULL_TAG;
    for (int k = 0; k < count; ++k) {
      tag_t face = NULL_TAG;
      int t = 0;
      UF_MODL_ask_list_item(list, k, &face);
      // The last match wins. The cylindrical face is unique, but a planar request may give either
      // end. NULL_TAG comes back when nothing matches, so callers assert on it.
      if (UF_MODL_ask_face_type(face, &t) == 0 && t == type) found = face;
    }
    UF_MODL_delete_list(&list);
    return found;
  }
};

TEST_F(NxFaceQueryTest, CylinderGivesItsAxisRadiusAndOutwardNormal) {
  for (bool inside_out : {false, true}) {
    SCOPED_TRACE(inside_out ? "inside out" : "solid");
    const tag_t face = cylinder_face(UF_MODL_CYLINDRICAL_FACE, inside_out);
    ASSERT_NE(face, NULL_TAG);
    int type = 0, norm_dir = 0;
    // rad_data starts at 1 so that the later check for 0 shows the call wrote it.
    double point[3], dir[3], box[6], radius = 0, rad_data = 1;
    ASSERT_EQ(UF_MODL_ask_face_data(face, &type, point, dir, box, &radius, &rad_data, &norm_dir), 0);
    EXPECT_EQ(type, UF_MODL_CYLINDRICAL_FACE);
    EXPECT_NEAR(radius, 5, 1e-9);
    EXPECT_EQ(rad_data, 0);
    EXPECT_EQ(norm_dir, inside_out ? -1 : 1);
    // The axis may be reported pointing either way, so only its size along z is checked.
    EXPECT_NEAR(std::fabs(dir[2]), 1, 1e-12);
    EXPECT_NEAR(point[0], 10, 1e-9);
    EXPECT_NEAR(point[1], 20, 1e-9);
    EXPECT_NEAR(box[0], 5, 1e-6);
    EXPECT_NEAR(box[3], 15, 1e-6);
    EXPECT_NEAR(box[5] - box[2], 20, 1e-9);
    double uv[4];
    ASSERT_EQ(UF_MODL_ask_face_uv_minmax(face, uv), 0);
    EXPECT_LT(uv[0], uv[1]);
    EXPECT_LT(uv[2], uv[3]);
    // The middle of the (u, v) box stays clear of the face's edges, whatever range the surface
    // uses.
    const double param[2] = {(uv[0] + uv[1]) / 2, (uv[2] + uv[3]) / 2};
    double p[3], u1[3], v1[3], u2[3], v2[3], n[3], radii[2];
    ASSERT_EQ(UF_MODL_ask_face_props(face, param, p, u1, v1, u2, v2, n, radii), 0);
    // The unit vector from the axis to the point: at (15, 20, z) it is (1, 0, 0). The normal must
    // equal it on the solid and be its opposite on the inside-out body.
    const double out[3] = {(p[0] - 10) / 5, (p[1] - 20) / 5, 0};
    EXPECT_NEAR(std::hypot(out[0], out[1]), 1, 1e-9);  // on the cylinder
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(n[q], inside_out ? -out[q] : out[q], 1e-6) << q;
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1, 1e-12);
  }
}

TEST_F(NxFaceQueryTest, QueriesCheckTheirArguments) {
  const tag_t face = cylinder_face(UF_MODL_PLANAR_FACE, false);
  ASSERT_NE(face, NULL_TAG);
  double point[3] = {0, 0, 1}, box[6], uv[4], r = 0, d = 0, m[3][3], radii[2];
  int type = 0, norm_dir = 0;
  // A good call comes first, so the refusals after it are due to the one argument changed.
  ASSERT_EQ(UF_MODL_ask_face_data(face, &type, point, m[0], box, &r, &d, &norm_dir), 0);
  EXPECT_EQ(type, UF_MODL_PLANAR_FACE);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(UF_MODL_ask_face_data(face, nullptr, point, m[0], box, &r, &d, &norm_dir), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MODL_ask_face_uv_minmax(face, nullptr), UF_ERR_NULL_ARGUMENT);
  const double nan_param[2] = {std::nan(""), 0};
  // Some output arrays are passed twice, which does no harm because the call is expected to refuse
  // and their contents are not read.
  EXPECT_EQ(UF_MODL_ask_face_props(face, nan_param, point, m[0], m[1], m[2], m[2], m[1], radii), UF_ERR_BAD_VALUE);
  tag_t line = NULL_TAG;
  const UF_CURVE_line_t data{{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&data, &line), 0);
  // The line is a real object of the wrong class, while 999999 names no object; the two cases have
  // different codes.
  EXPECT_EQ(UF_MODL_ask_face_uv_minmax(line, uv), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_face_uv_minmax(999999, uv), UF_ERR_BAD_TAG);
  // The face and output are valid, so the error can come only from the injected fault. Once faults
  // are off the same call must succeed, showing that the failure left nothing behind.
  nx_fault_set("UF_MODL_ask_face_uv_minmax", 1, UF_ERR_KERNEL);
  EXPECT_EQ(UF_MODL_ask_face_uv_minmax(face, uv), UF_ERR_KERNEL);
  nx_faults_off();
  EXPECT_EQ(UF_MODL_ask_face_uv_minmax(face, uv), 0);
}

}  // namespace

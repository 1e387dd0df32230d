// Dimensions made in the modelling state: they lie in the WCS plane and
// are view dependent in the work view until uc6401 takes them into the
// model; dimensions made on a drawing stay in its sheet view; dimensions
// on the edges of a solid.
#include <string>
#include <vector>

#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_drafting_dims.h"
#include "platform/nxopen/uf_drafting_notes.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_read.h"
#include "platform/parasolid/kernel_primitives.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

class Nx_model_dims : public Nx_drafting_test {
 protected:
  static tag_t horizontal() {
    tag_t a = NULL_TAG, b = NULL_TAG;
    const double p[3] = {0, 0, 0}, q[3] = {10, 0, 0};
    EXPECT_EQ(UF_CURVE_create_point(p, &a), 0);
    EXPECT_EQ(UF_CURVE_create_point(q, &b), 0);
    UF_DRF_object_t o1, o2;
    UF_DRF_init_object_structure(&o1);
    UF_DRF_init_object_structure(&o2);
    o1.object_assoc_type = o2.object_assoc_type = 1;
    o1.object_tag = a, o2.object_tag = b;
    const UF_DRF_text_t text = {nullptr, 0, nullptr};
    const double at[3] = {5, 5, 0};
    tag_t d = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &text, at, &d), 0);
    return d;
  }
  static std::string dependent_view(tag_t object, int* status) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    EXPECT_EQ(uc6409(object, status, name), 0);
    return name;
  }
};

TEST_F(Nx_model_dims, ModellingDimensionDependsOnTheWorkViewUntilTakenIntoTheModel) {
  tag_t work = NULL_TAG;
  ASSERT_EQ(UF_VIEW_ask_work_view(&work), 0);
  char work_name[UF_OBJ_NAME_LEN + 1] = {};
  ASSERT_EQ(UF_OBJ_ask_name(work, work_name), 0);
  const tag_t d = horizontal();
  int status = 0;
  EXPECT_EQ(dependent_view(d, &status), work_name);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(uc6401("RIGHT", d), 3);  // not dependent there
  EXPECT_EQ(uc6401("", d), 0);
  EXPECT_EQ(dependent_view(d, &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(uc6401("", d), 0);  // of the model already
  EXPECT_EQ(uc6401("NO_SUCH_VIEW", d), 1);
  EXPECT_EQ(uc6401("", NULL_TAG), 3);
}

TEST_F(Nx_model_dims, DrawingDimensionStaysInTheSheetView) {
  const tag_t sheet = drawing("SHT1");
  ASSERT_NE(sheet, NULL_TAG);
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  const tag_t d = horizontal();
  int status = 0;
  EXPECT_EQ(dependent_view(d, &status), "SHT1@0");
  EXPECT_EQ(status, 1);
}

// Dimensions on the edges of a solid's faces, as their records name them:
// a circular edge whole, at its centre, or at an end of its curve.  A
// kernel cylinder of radius 5 and height 20 (millimetres) about z.
TEST_F(Nx_model_dims, DimensionsAttachToTheEdgesOfASolid) {
  const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, r = 0.005, h = 0.02;
  int kernel = 0, ifail = 0;
  CRCOSO(base, axis, &r, &r, &h, &kernel, &ifail);
  ASSERT_EQ(ifail, 0);
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_edges(body, &list), 0);
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  std::vector<tag_t> circles;
  for (int k = 0; k < n; ++k) {
    tag_t e = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &e);
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_edge_type(e, &type), 0);
    if (type == UF_MODL_CIRCULAR_EDGE) circles.push_back(e);
  }
  UF_MODL_delete_list(&list);
  ASSERT_EQ(circles.size(), 2u);
  auto value_of = [](tag_t d) {
    const int mask[4] = {0, 0, 1, 0};
    int cycle = 0, data[10], type, form, segments;
    double origin[2], radius;
    tag_t t = d;
    if (UF_DRF_ask_ann_data(&t, mask, &cycle, data, &type, &form, &segments, origin, &radius) != 0 || cycle == 0)
      return std::string();
    char text[133];
    int length = 0;
    return uc5574(1, data, text, sizeof text, &length) == 0 ? std::string(text) : std::string();
  };
  const UF_DRF_text_t text = {nullptr, 0, nullptr};
  const double at[3] = {12, 3, 0};
  // The diameter of a circular edge: association type 2, its centre.
  UF_DRF_object_t circle;
  UF_DRF_init_object_structure(&circle);
  circle.object_tag = circles[0];
  circle.object_assoc_type = 1;
  tag_t d = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_diameter_dim(&circle, &text, at, &d), 0);
  EXPECT_EQ(value_of(d).find("10"), 0u) << value_of(d);
  // A horizontal dimension from the circle's centre (type 2) to a point
  // 7 along x: the edge stands at its curve's centre.
  tag_t point = NULL_TAG;
  const double q[3] = {7, 0, 0};
  ASSERT_EQ(UF_CURVE_create_point(q, &point), 0);
  UF_DRF_object_t centre = circle, far = circle;
  centre.object_assoc_type = 2;
  far.object_tag = point;
  tag_t made = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&centre, &far, &text, at, &made), 0);
  EXPECT_EQ(value_of(made).find("7"), 0u) << value_of(made);
  // An end of the edge is its curve's end: the circle's one point on
  // the seam, 5 from the centre.
  UF_DRF_object_t end = circle;
  end.object_assoc_modifier = 1;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&centre, &end, &text, at, &made), 0);
  EXPECT_EQ(value_of(made).find("5"), 0u) << value_of(made);
  // A modifier past the two ends is refused.
  end.object_assoc_modifier = 3;
  EXPECT_EQ(UF_DRF_create_horizontal_dim(&centre, &end, &text, at, &made), UF_ERR_BAD_VALUE);
}

}  // namespace

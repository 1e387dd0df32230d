// Dimensions made in the modelling state: they lie in the WCS plane and
// are view dependent in the work view until uc6401 takes them into the
// model; dimensions made on a drawing stay in its sheet view.
#include <string>

#include "platform/nxopen/uf_drafting_dims.h"
#include "platform/nxopen/uf_drafting_notes.h"
#include "platform/nxopen/uf_geometry.h"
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

}  // namespace

// Dimensions made in the modelling state: they lie in the WCS plane and
// are view dependent in the work view until uc6401 takes them into the
// model; dimensions made on a drawing stay in its sheet view; dimensions
// on the edges of a solid.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

class Nx_model_dims : public Nx_drafting_test {
 protected:
  // A kernel cylinder of radius 5 and height 20 (millimetres) about z as a
  // body of the part, with its circular edges; NULL_TAG on failure.
  static tag_t kernel_cylinder(std::vector<tag_t>& circles) {
    const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, r = 0.005, h = 0.02;
    int kernel = 0, ifail = 0;
    CRCOSO(base, axis, &r, &r, &h, &kernel, &ifail);
    tag_t body = NULL_TAG;
    if (ifail != 0 || UF_PS_create_obj_from_ps_tag(kernel, &body) != 0) return NULL_TAG;
    uf_list_p_t list = nullptr;
    if (UF_MODL_ask_body_edges(body, &list) != 0) return NULL_TAG;
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    circles.clear();
    for (int k = 0; k < n; ++k) {
      tag_t e = NULL_TAG;
      UF_MODL_ask_list_item(list, k, &e);
      int type = 0;
      if (UF_MODL_ask_edge_type(e, &type) == 0 && type == UF_MODL_CIRCULAR_EDGE) circles.push_back(e);
    }
    UF_MODL_delete_list(&list);
    return body;
  }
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
  std::vector<tag_t> circles;
  const tag_t body = kernel_cylinder(circles);
  ASSERT_NE(body, NULL_TAG);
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

// A kernel cone along x from the origin (millimetres): radius r1 at x 0,
// r2 at x h; its side face and its discs at x 0 and x h.
struct Cone {
  tag_t body = NULL_TAG, side = NULL_TAG, near_disc = NULL_TAG, far_disc = NULL_TAG;
};
Cone make_cone(double r1, double r2, double h) {
  Cone c;
  const double base[3] = {0, 0, 0}, axis[3] = {1, 0, 0}, a = r1 / 1000, b = r2 / 1000, l = h / 1000;
  int kernel = 0, ifail = 0;
  CRCOSO(base, axis, &a, &b, &l, &kernel, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &c.body), 0);
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_body_faces(c.body, &list), 0);
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &f);
    int type = 0, norm_dir = 0;
    double point[3], dir[3], box[6], radius, rad_data;
    EXPECT_EQ(UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &rad_data, &norm_dir), 0);
    if (type != UF_MODL_PLANAR_FACE) c.side = f;
    else if (box[0] < h / 2) c.near_disc = f;
    else c.far_disc = f;
  }
  UF_MODL_delete_list(&list);
  return c;
}

std::vector<tag_t> edges_of(tag_t face) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_face_edges(face, &list), 0);
  std::vector<tag_t> out;
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t e = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &e);
    out.push_back(e);
  }
  UF_MODL_delete_list(&list);
  return out;
}

std::string shown_text(tag_t d) {
  const int mask[4] = {0, 0, 1, 0};
  int cycle = 0, data[10], type, form, segments;
  double origin[2], radius;
  tag_t t = d;
  if (UF_DRF_ask_ann_data(&t, mask, &cycle, data, &type, &form, &segments, origin, &radius) != 0 || cycle == 0)
    return "";
  char text[133];
  int length = 0;
  return uc5574(1, data, text, sizeof text, &length) == 0 ? std::string(text) : "";
}

// A body whose edge a dimension measures, or a face of which a GD&T
// feature is attached to, is kept while they are there (refused, nothing
// changed); the part saves without a reference to a deleted object.
TEST_F(Nx_model_dims, ABodyWhoseEdgeADimensionUsesIsNotDeleted) {
  std::vector<tag_t> circles;
  const tag_t body = kernel_cylinder(circles);
  ASSERT_NE(body, NULL_TAG);
  ASSERT_FALSE(circles.empty());
  const tag_t circle_edge = circles[0];
  uf_list_p_t list = nullptr;
  UF_DRF_object_t circle;
  UF_DRF_init_object_structure(&circle);
  circle.object_tag = circle_edge;
  circle.object_assoc_type = 1;
  const UF_DRF_text_t text = {nullptr, 0, nullptr};
  const double at[3] = {12, 3, 0};
  tag_t d = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_diameter_dim(&circle, &text, at, &d), 0);
  EXPECT_EQ(UF_OBJ_delete_object(body), UF_ERR_IN_USE);
  EXPECT_EQ(UF_OBJ_ask_status(body), UF_OBJ_ALIVE);
  EXPECT_EQ(UF_OBJ_ask_status(circle_edge), UF_OBJ_ALIVE);
  ASSERT_EQ(UF_OBJ_delete_object(d), 0);
  // A datum identifier attached to one of its faces keeps it too (a
  // second cylinder without either goes).
  std::vector<tag_t> more;
  const tag_t bare = kernel_cylinder(more);
  ASSERT_NE(bare, NULL_TAG);
  EXPECT_EQ(UF_OBJ_delete_object(bare), 0);
  ASSERT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
  tag_t face = NULL_TAG;
  UF_MODL_ask_list_item(list, 0, &face);
  UF_MODL_delete_list(&list);
  tag_t identifier = NULL_TAG;
  ASSERT_EQ(nx_pmi_sample::datum(&face, "A", &identifier), 0);
  EXPECT_EQ(UF_OBJ_delete_object(body), UF_ERR_IN_USE);
  EXPECT_EQ(UF_OBJ_ask_status(face), UF_OBJ_ALIVE);
  EXPECT_EQ(UF_PART_save(), 0);
}

// A face's edges are those of its loops, each an edge of its body; what is
// no face is refused.
TEST_F(Nx_model_dims, AFaceAnswersTheEdgesOfItsLoops) {
  const Cone c = make_cone(5, 2, 20);
  ASSERT_NE(c.side, NULL_TAG);
  ASSERT_NE(c.far_disc, NULL_TAG);
  const std::vector<tag_t> side = edges_of(c.side), disc = edges_of(c.far_disc), near = edges_of(c.near_disc);
  ASSERT_EQ(side.size(), 2u);
  ASSERT_EQ(disc.size(), 1u);
  ASSERT_EQ(near.size(), 1u);
  // The side's two circles are the discs' own edges.
  EXPECT_NE(std::find(side.begin(), side.end(), disc[0]), side.end());
  EXPECT_NE(std::find(side.begin(), side.end(), near[0]), side.end());
  EXPECT_NE(disc[0], near[0]);
  tag_t body = NULL_TAG;
  EXPECT_EQ(UF_MODL_ask_edge_body(disc[0], &body), 0);
  EXPECT_EQ(body, c.body);
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_face_edges(disc[0], &list), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(UF_MODL_ask_face_edges(c.body, &list), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_face_edges(NULL_TAG, &list), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_MODL_ask_face_edges(c.side, nullptr), UF_ERR_NULL_ARGUMENT);
}

// A face record stands for the face's edge seen longest; among edges seen
// as long, the one nearest to the record's drawing position; its modifier
// names that edge's ends, and the face stays the associated object.
TEST_F(Nx_model_dims, DimensionsOnAFaceTakeTheEdgeItsViewShowsOrTheOneNearestThePick) {
  tag_t point = NULL_TAG;
  const double q[3] = {-5, 0, 0};
  ASSERT_EQ(UF_CURVE_create_point(q, &point), 0);
  const UF_DRF_text_t text = {nullptr, 0, nullptr};
  const double at[3] = {10, 12, 0};
  UF_DRF_object_t far;
  UF_DRF_init_object_structure(&far);
  far.object_tag = point;
  far.object_assoc_type = 1;
  struct Case {
    const char* what;
    double r1, r2;
    double pick[2];
    int type, modifier;
    const char* value;  // the dimension's text begins with it
  };
  // Seen in the WCS plane (XY) a circle about x is a segment of its
  // diameter at its x.
  const Case cases[] = {
      {"cylinder, picked near its far end", 5, 5, {20, 1}, 1, 1, "25"},
      {"cylinder, picked near its near end", 5, 5, {1, 1}, 1, 2, "5"},
      {"cone: the larger circle is seen longer", 5, 2, {20, 1}, 1, 1, "5"},
      {"cone the other way round", 2, 5, {1, 1}, 1, 1, "25"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Cone c = make_cone(k.r1, k.r2, 20);
    UF_DRF_object_t face;
    UF_DRF_init_object_structure(&face);
    face.object_tag = c.side;
    face.object_assoc_type = k.type;
    face.object_assoc_modifier = k.modifier;
    face.assoc_dwg_pos[0] = k.pick[0];
    face.assoc_dwg_pos[1] = k.pick[1];
    tag_t d = NULL_TAG;
    ASSERT_EQ(UF_DRF_create_horizontal_dim(&far, &face, &text, at, &d), 0);
    EXPECT_EQ(shown_text(d).rfind(k.value, 0), 0u) << shown_text(d);
    int n = 0;
    UF_DRF_assoc_data_t* data = nullptr;
    ASSERT_EQ(UF_DRF_ask_associativity_data(d, &n, &data), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(data[1].first_object, c.side);
    UF_free(data);
  }
  // A diameter on a disc takes its circle (type 1 whole, type 2 its
  // centre).
  const Cone c = make_cone(5, 2, 20);
  UF_DRF_object_t disc;
  UF_DRF_init_object_structure(&disc);
  disc.object_tag = c.far_disc;
  disc.object_assoc_type = 1;
  tag_t d = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_diameter_dim(&disc, &text, at, &d), 0);
  EXPECT_EQ(shown_text(d).find("4"), 0u) << shown_text(d);
  disc.object_assoc_type = 2;
  ASSERT_EQ(UF_DRF_create_diameter_dim(&disc, &text, at, &d), 0);
  EXPECT_EQ(shown_text(d).find("4"), 0u) << shown_text(d);
}

// A dimension on an edge a later blend uses up is kept as NX keeps it
// (retained): its association names no object, in the session and in the
// part saved and opened again, which holds no link to the edge.
TEST_F(Nx_model_dims, ADimensionOnAnEdgeABlendUsedUpIsKeptWithoutItsObject) {
  const tag_t body = block_body();
  ASSERT_NE(body, NULL_TAG);
  uf_list_p_t edges = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_edges(body, &edges), 0);
  tag_t edge = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_list_item(edges, 0, &edge), 0);
  UF_MODL_delete_list(&edges);
  UF_DRF_object_t start, end;
  UF_DRF_init_object_structure(&start);
  start.object_assoc_type = 1;
  start.object_tag = edge;
  start.object_assoc_modifier = 1;
  end = start;
  end.object_assoc_modifier = 2;
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const double at[3] = {10, 30, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_parallel_dim(&start, &end, &none, at, &dim), 0);
  ASSERT_EQ(UF_OBJ_set_name(dim, "KEPT"), 0);
  uf_list_p_t used = nullptr;
  ASSERT_EQ(UF_MODL_create_list(&used), 0);
  ASSERT_EQ(UF_MODL_put_list_item(used, edge), 0);
  tag_t blend = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_blend("1", used, 0, 0, 0, 0, &blend), 0);
  UF_MODL_delete_list(&used);
  ASSERT_NE(UF_OBJ_ask_status(edge), UF_OBJ_ALIVE);
  auto objects_of = [](tag_t d) {
    int n = 0;
    UF_DRF_assoc_data_t* data = nullptr;
    EXPECT_EQ(UF_DRF_ask_associativity_data(d, &n, &data), 0);
    std::vector<tag_t> out;
    for (int k = 0; k < n; ++k) out.push_back(data[k].first_object);
    UF_free(data);
    return out;
  };
  const std::vector<tag_t> nothing = {NULL_TAG, NULL_TAG};
  EXPECT_EQ(objects_of(dim), nothing);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &load), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&load);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("KEPT", &again), 0);
  ASSERT_NE(again, NULL_TAG);
  EXPECT_EQ(objects_of(again), nothing);
}

}  // namespace

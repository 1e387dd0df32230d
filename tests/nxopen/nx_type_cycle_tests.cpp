// The cycles of one type (UF_OBJ_cycle_objs_in_part, UF_MODL_ask_object)
// answer exactly the objects of that type, in tag order, as the cycle of
// every object sees them: after creation, deletion, an undo, a save and
// reopen, and the suppression and unsuppression of a feature.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_undo.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

using namespace nx_feature_support;

namespace {

struct Seen {
  tag_t tag;
  int type, subtype;
};

// Every object of the part, in the order the cycle of all objects gives.
std::vector<Seen> every_object(tag_t part) {
  std::vector<Seen> all;
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_all(part, &t) == 0 && t != NULL_TAG;) {
    Seen s{t, 0, 0};
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(t, &s.type, &s.subtype), 0);
    all.push_back(s);
  }
  return all;
}

std::vector<tag_t> cycled(tag_t part, int type) {
  std::vector<tag_t> got;
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, type, &t) == 0 && t != NULL_TAG;) got.push_back(t);
  return got;
}

std::vector<tag_t> asked(int type, int subtype) {
  std::vector<tag_t> got;
  for (tag_t t = NULL_TAG; UF_MODL_ask_object(type, subtype, &t) == 0 && t != NULL_TAG;) got.push_back(t);
  return got;
}

// The part (the work part) answers each type, and each type and subtype,
// with the objects the whole cycle shows of it; a type or subtype it holds
// none of answers nothing.  Returns the number of objects seen.
std::size_t expect_cycles_agree(tag_t part) {
  const std::vector<Seen> all = every_object(part);
  for (std::size_t k = 1; k < all.size(); ++k) EXPECT_LT(all[k - 1].tag, all[k].tag);
  std::set<int> types = {UF_drawing_type, UF_spline_type};
  std::set<std::pair<int, int>> pairs = {{UF_conic_type, UF_conic_parabola_subtype}, {UF_point_type, 1}};
  for (const Seen& s : all) {
    types.insert(s.type);
    pairs.insert({s.type, s.subtype});
  }
  for (int type : types) {
    SCOPED_TRACE(type);
    std::vector<tag_t> want;
    for (const Seen& s : all)
      if (s.type == type) want.push_back(s.tag);
    EXPECT_EQ(cycled(part, type), want);
  }
  for (const auto& [type, subtype] : pairs) {
    SCOPED_TRACE(testing::Message() << type << "/" << subtype);
    std::vector<tag_t> want;
    for (const Seen& s : all)
      if (s.type == type && s.subtype == subtype) want.push_back(s.tag);
    EXPECT_EQ(asked(type, subtype), want);
  }
  return all.size();
}

tag_t point(double x) {
  const double p[3] = {x, 1, 2};
  tag_t t = NULL_TAG;
  EXPECT_EQ(UF_CURVE_create_point(p, &t), 0);
  return t;
}

tag_t line(double x) {
  UF_CURVE_line_t l = {{x, 0, 0}, {x, 10, 0}};
  tag_t t = NULL_TAG;
  EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
  return t;
}

tag_t conic(tag_t matrix, int subtype, double x) {
  UF_CURVE_conic_t c = {subtype, matrix, {x, 0, 0}, 0, -1, 1, 4, 2};
  tag_t t = NULL_TAG;
  EXPECT_EQ(UF_CURVE_create_conic(&c, &t), 0);
  return t;
}

uf_list_p_t list_of(tag_t feature) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  UF_MODL_put_list_item(list, feature);
  return list;
}

class Nx_type_cycle : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(UF_CSYS_create_matrix(m, &matrix), 0);
    // Kinds interleaved, conics of two subtypes among them, a body with
    // its faces and edges between the curves.
    for (int k = 0; k < 3; ++k) {
      points.push_back(point(k));
      lines.push_back(line(k));
      conics.push_back(conic(matrix, k % 2 ? UF_conic_hyperbola_subtype : UF_conic_ellipse_subtype, k));
      if (k == 1) base = block({0, 0, 0}, 100, 60, 40);
    }
    ASSERT_EQ(UF_OBJ_set_name(points[1], "P1"), 0);
    const double origin[3] = {0, 0, 0};
    ASSERT_EQ(UF_CSYS_create_csys(origin, matrix, &csys), 0);
  }

  tag_t matrix = NULL_TAG, csys = NULL_TAG, base = NULL_TAG;
  std::vector<tag_t> points, lines, conics;
};

}  // namespace

TEST_F(Nx_type_cycle, EachTypeAnswersItsObjectsInTagOrderAfterMakingAndDeleting) {
  const std::size_t made = expect_cycles_agree(part);
  EXPECT_GT(made, 20u);  // the body's faces and edges among them
  EXPECT_EQ(asked(UF_conic_type, UF_conic_hyperbola_subtype), std::vector<tag_t>{conics[1]});
  EXPECT_EQ(cycled(part, UF_point_type), points);
  ASSERT_EQ(UF_OBJ_delete_object(points[1]), 0);
  ASSERT_EQ(UF_OBJ_delete_object(conics[1]), 0);
  ASSERT_EQ(UF_OBJ_delete_object(lines[0]), 0);
  EXPECT_EQ(expect_cycles_agree(part), made - 3);
  EXPECT_EQ(cycled(part, UF_point_type), (std::vector<tag_t>{points[0], points[2]}));
  EXPECT_TRUE(asked(UF_conic_type, UF_conic_hyperbola_subtype).empty());
  // A cycle from a deleted object is refused.
  tag_t from = points[1];
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_point_type, &from), UF_ERR_BAD_TAG);
}

TEST_F(Nx_type_cycle, AnUndoBringsBackTheDeletedUnderTheirTagsAndDropsTheMade) {
  const std::size_t before = expect_cycles_agree(part);
  const std::vector<tag_t> lines_before = cycled(part, UF_line_type);
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
  ASSERT_EQ(UF_OBJ_delete_object(lines[1]), 0);
  const tag_t later = line(50);
  point(60);
  EXPECT_EQ(cycled(part, UF_line_type), (std::vector<tag_t>{lines[0], lines[2], later}));
  EXPECT_EQ(expect_cycles_agree(part), before + 1);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  EXPECT_EQ(expect_cycles_agree(part), before);
  EXPECT_EQ(cycled(part, UF_line_type), lines_before);
}

TEST_F(Nx_type_cycle, ACycleGoesOnFromAnObjectDeletedAndBroughtBack) {
  // Each cycle stops at the middle line, which then goes and comes back.
  tag_t at = lines[0], asked_at = lines[0], all_at = lines[0];
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_line_type, &at), 0);
  ASSERT_EQ(at, lines[1]);
  ASSERT_EQ(UF_MODL_ask_object(UF_line_type, 0, &asked_at), 0);
  ASSERT_EQ(asked_at, lines[1]);
  while (all_at != lines[1] && all_at != NULL_TAG) ASSERT_EQ(UF_OBJ_cycle_all(part, &all_at), 0);
  ASSERT_EQ(all_at, lines[1]);
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
  ASSERT_EQ(UF_OBJ_delete_object(lines[1]), 0);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_line_type, &at), 0);
  EXPECT_EQ(at, lines[2]);
  ASSERT_EQ(UF_MODL_ask_object(UF_line_type, 0, &asked_at), 0);
  EXPECT_EQ(asked_at, lines[2]);
  const std::vector<Seen> all = every_object(part);
  std::size_t k = 0;
  while (k < all.size() && all[k].tag != lines[1]) ++k;
  ASSERT_LT(k + 1, all.size());
  ASSERT_EQ(UF_OBJ_cycle_all(part, &all_at), 0);
  EXPECT_EQ(all_at, all[k + 1].tag);
  // Cycles stopped at the middle line under a mark, then the undo.
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
  line(80);
  at = asked_at = all_at = lines[0];
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_line_type, &at), 0);
  ASSERT_EQ(UF_MODL_ask_object(UF_line_type, 0, &asked_at), 0);
  while (all_at != lines[1] && all_at != NULL_TAG) ASSERT_EQ(UF_OBJ_cycle_all(part, &all_at), 0);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_line_type, &at), 0);
  EXPECT_EQ(at, lines[2]);
  ASSERT_EQ(UF_MODL_ask_object(UF_line_type, 0, &asked_at), 0);
  EXPECT_EQ(asked_at, lines[2]);
  ASSERT_EQ(UF_OBJ_cycle_all(part, &all_at), 0);
  EXPECT_EQ(all_at, all[k + 1].tag);
  EXPECT_EQ(expect_cycles_agree(part), all.size());
}

TEST_F(Nx_type_cycle, AReopenedPartAnswersAsItWasSaved) {
  ASSERT_EQ(UF_OBJ_delete_object(points[0]), 0);
  const std::size_t saved = expect_cycles_agree(part);
  const std::vector<tag_t> conics_saved = cycled(part, UF_conic_type);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t again = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &load), 0);
  EXPECT_EQ(expect_cycles_agree(again), saved);
  // New tags, the same kinds in the same order.
  EXPECT_EQ(cycled(again, UF_conic_type).size(), conics_saved.size());
  EXPECT_EQ(asked(UF_conic_type, UF_conic_ellipse_subtype).size(), 2u);
  EXPECT_EQ(cycled(again, UF_point_type).size(), 2u);
}

TEST_F(Nx_type_cycle, SuppressionTakesTheFeatureFacesOutAndPutsThemBack) {
  const double top[3] = {0, 0, 40}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, at[3] = {50, 30, 40};
  tag_t plane = NULL_TAG, hole = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(top, up, &plane), 0);
  ASSERT_EQ(UF_MODL_create_simple_hole(at, down, "10", "20", "0", plane, NULL_TAG, &hole), 0);
  line(70);  // an object made after the hole's faces
  const std::size_t whole = expect_cycles_agree(part);
  const std::vector<tag_t> solids = cycled(part, UF_solid_type);
  const std::vector<tag_t> faces = asked(UF_solid_type, UF_solid_face_subtype);
  // A cycle stopped at a face of the hole goes on from it once the face is
  // back.
  std::size_t middle = 0;
  for (std::size_t k = 1; k + 1 < faces.size(); ++k) {
    uf_list_p_t hole_faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_feature_faces(hole, &hole_faces), 0);
    int n = 0;
    UF_MODL_ask_list_count(hole_faces, &n);
    for (int i = 0; i < n; ++i) {
      tag_t f = NULL_TAG;
      UF_MODL_ask_list_item(hole_faces, i, &f);
      if (f == faces[k]) middle = k;
    }
    UF_MODL_delete_list(&hole_faces);
    if (middle) break;
  }
  ASSERT_GT(middle, 0u);
  tag_t face = faces[middle - 1];
  ASSERT_EQ(UF_MODL_ask_object(UF_solid_type, UF_solid_face_subtype, &face), 0);
  ASSERT_EQ(face, faces[middle]);
  uf_list_p_t list = list_of(hole);
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  ASSERT_EQ(UF_MODL_ask_object(UF_solid_type, UF_solid_face_subtype, &face), 0);
  EXPECT_EQ(face, faces[middle + 1]);
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  const std::size_t without = expect_cycles_agree(part);
  EXPECT_LT(without, whole);
  EXPECT_LT(asked(UF_solid_type, UF_solid_face_subtype).size(), faces.size());
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  EXPECT_EQ(expect_cycles_agree(part), whole);
  EXPECT_EQ(asked(UF_solid_type, UF_solid_face_subtype), faces);
  EXPECT_EQ(cycled(part, UF_solid_type), solids);
  UF_MODL_delete_list(&list);
}

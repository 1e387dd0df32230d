// Section bodies: a body split by a plane, a profile extruded, a component
// body promoted and a face's surface asked for its closest point, each
// under an undo mark and undone (the part's saved text comes back), with
// the refusals and faults of each routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_read_sections.h"
#include "platform/nxopen/api/uf_undo.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

using namespace nx_feature_support;

namespace {

// The members are public because the test cases are functions that receive the fixture by
// reference and call its helpers from outside the class.
class Nx_section_test : public Nx_test {
 public:
  tag_t work() const { return part; }
  std::string saved() {
    // Saving writes the part file and the text is read from disk, so two results can be compared
    // to see whether the part has changed.
    EXPECT_EQ(UF_PART_save(), 0);
    return read_whole_file(file("part"));
  }
  tag_t datum(const Vec& point, const Vec& normal) {
    tag_t plane = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_fixed_dplane(point.data(), normal.data(), &plane), 0);
    return plane;
  }
  // The four lines of the rectangle from the corner along x and y.
  uf_list_p_t rectangle(const Vec& corner, double a, double b) {
    // The corners go round in order, so lines between neighbours form one closed loop; the modulo
    // below joins the last corner to the first. The caller deletes the list.
    const Vec p[4] = {corner, {corner[0] + a, corner[1], corner[2]}, {corner[0] + a, corner[1] + b, corner[2]},
                      {corner[0], corner[1] + b, corner[2]}};
    uf_list_p_t list = nullptr;
    EXPECT_EQ(UF_MODL_create_list(&list), 0);
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t l = {{p[k][0], p[k][1], p[k][2]}, {p[(k + 1) % 4][0], p[(k + 1) % 4][1], p[(k + 1) % 4][2]}};
      tag_t line = NULL_TAG;
      EXPECT_EQ(UF_CURVE_create_line(&l, &line), 0);
      UF_MODL_put_list_item(list, line);
    }
    return list;
  }
  // A child part holding a block, placed at the origin's offset under the
  // work part: the occurrence of the child's body.
  tag_t component_body(const double offset[3], int units = UF_PART_METRIC) {
    tag_t child = NULL_TAG;
    // The new part becomes the one being worked on, so the block goes into the child. It is saved
    // before it is added, since the assembly call takes it by file name, and the original part is
    // displayed again before that.
    EXPECT_EQ(UF_PART_new(file("child").c_str(), units, &child), 0);
    block({0, 0, 0}, 10, 20, 30);
    EXPECT_EQ(UF_PART_save(), 0);
    EXPECT_EQ(UF_PART_set_display_part(part), 0);
    // The x and y directions of the component, here unrotated, so that only the offset moves it.
    const double axes[6] = {1, 0, 0, 0, 1, 0};
    tag_t instance = NULL_TAG;
    UF_PART_load_status_t status;
    EXPECT_EQ(UF_ASSEM_add_part_to_assembly(part, file("child").c_str(), "", "C1", offset, axes, -1, &instance, &status),
              0);
    UF_PART_free_load_status(&status);
    const tag_t occurrence = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), instance);
    // Walks the entities of the occurrence and returns the first solid body. The tag is that of
    // the occurrence in the work part, not of the body in the child.
    for (tag_t o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, NULL_TAG); o != NULL_TAG;
         o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, o)) {
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
      if (type == UF_solid_type && subtype == UF_solid_body_subtype) return o;
    }
    return NULL_TAG;
  }
};

std::vector<tag_t> split(tag_t body, tag_t tool, int expected = 0) {
  int n = 0;
  tag_t* pieces = nullptr;
  EXPECT_EQ(UF_MODL_split_body(1, &body, tool, &n, &pieces), expected);
  // After a refusal the array is null and the count 0, which gives an empty vector; the callers
  // test for that.
  std::vector<tag_t> found(pieces, pieces + n);
  UF_free(pieces);
  return found;
}

// Each section change under a mark: made, then undone to the part's text
// as it was at the mark.
TEST_F(Nx_section_test, EachSectionChangeUnderAMarkIsUndone) {
  // Made before the first mark, so it survives every undo and each case starts with the same cube
  // of volume 1000.
  const tag_t cube = body_of(block({0, 0, 0}, 10, 10, 10));
  struct Case {
    const char* change;
    std::function<void(Nx_section_test&)> make;
  };
  const Case cases[] = {
      {"split",
       [cube](Nx_section_test& t) {
         // The plane at z = 4 leaves 10 * 10 * 6 = 600 above and 400 below. The piece on the side
         // the normal points to comes first.
         const std::vector<tag_t> pieces = split(cube, t.datum({0, 0, 4}, {0, 0, 1}));
         ASSERT_EQ(pieces.size(), 2u);
         Vec front, back;
         EXPECT_NEAR(volume(pieces[0], &front), 600, 1e-6);
         EXPECT_NEAR(volume(pieces[1], &back), 400, 1e-6);
         EXPECT_GT(front[2], 4);
         EXPECT_LT(back[2], 4);
         EXPECT_NE(std::find(pieces.begin(), pieces.end(), cube), pieces.end()) << "the body keeps its tag";
         EXPECT_EQ(count(t.work(), UF_solid_type), 2);
       }},
      {"extrusion",
       [](Nx_section_test& t) {
         uf_list_p_t profile = t.rectangle({20, 0, 0}, 4, 5);
         char start[] = "0.0", end[] = "3";
         char* limits[2] = {start, end};
         char taper[] = "0.0";
         double point[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
         uf_list_p_t features = nullptr;
         ASSERT_EQ(UF_MODL_create_extruded(profile, taper, limits, point, direction, UF_NULLSIGN, &features), 0);
         tag_t feature = NULL_TAG;
         UF_MODL_ask_list_item(features, 0, &feature);
         EXPECT_EQ(name_of(feature).substr(0, 9), "EXTRUDED(");
         Vec centre;
         // The 4 by 5 rectangle extruded from 0 to 3 has a volume of 60 and its centre at half the
         // height, 1.5.
         EXPECT_NEAR(volume(body_of(feature), &centre), 60, 1e-6);
         EXPECT_NEAR(centre[2], 1.5, 1e-9);
         UF_MODL_delete_list(&features);
         UF_MODL_delete_list(&profile);
       }},
      {"promotion",
       [](Nx_section_test& t) {
         const double offset[3] = {100, 0, 0};
         const tag_t occurrence = t.component_body(offset);
         ASSERT_NE(occurrence, NULL_TAG);
         tag_t promotion = NULL_TAG;
         ASSERT_EQ(UF_MODL_create_promotion(occurrence, &promotion), 0);
         EXPECT_EQ(name_of(promotion).substr(0, 10), "PROMOTION(");
         Vec centre;
         // The child's block of 10 by 20 by 30 gives 6000. Its centre (5, 10) is moved by the
         // offset of 100 in x, to 105.
         EXPECT_NEAR(volume(body_of(promotion), &centre), 6000, 1e-6);
         EXPECT_NEAR(centre[0], 105, 1e-9);
         EXPECT_NEAR(centre[1], 10, 1e-9);
         EXPECT_EQ(count(t.work(), UF_solid_type), 2);
       }},
      {"closest point",
       [cube](Nx_section_test&) {
         uf_list_p_t faces = nullptr;
         ASSERT_EQ(UF_MODL_ask_body_faces(cube, &faces), 0);
         tag_t face = NULL_TAG;
         UF_MODL_ask_list_item(faces, 0, &face);
         UF_MODL_delete_list(&faces);
         UF_EVALSF_p_t e = nullptr;
         ASSERT_EQ(UF_EVALSF_initialize(face, &e), 0);
         UF_EVALSF_pos3_t at;
         const double p[3] = {-3, -4, -5};
         ASSERT_EQ(UF_EVALSF_find_closest_point(e, p, &at), 0);
         // Holds whichever face comes first in the list: the point is 3, 4 and 5 away from the
         // planes through the origin and farther from the other three.
         EXPECT_GE(at.distance, 3);
         EXPECT_EQ(UF_EVALSF_free(&e), 0);
         // Nothing to undo: a change of the part so that the undo shows.
         block({50, 50, 50}, 1, 1, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Read before the mark is set; this is the text that the undo has to bring back exactly.
    const std::string before = saved();
    UF_UNDO_mark_id_t mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Start", &mark), 0);
    c.make(*this);
    // Without a visible change the comparison after the undo would prove nothing.
    ASSERT_NE(saved(), before);
    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(UF_UNDO_delete_mark(mark, nullptr), 0);
    // The promotion case loads a child part, which is closed here before the next case starts.
    UF_PART_close(UF_PART_ask_part_tag(file("child").c_str()), 0, 1);
    EXPECT_EQ(saved(), before);
    EXPECT_NEAR(volume(cube), 1000, 1e-6);
    EXPECT_EQ(count(part, UF_solid_type), 1);
  }
}

TEST_F(Nx_section_test, SplitsRefuseToolsAndBodiesOutsideTheirRules) {
  const tag_t cube = body_of(block({0, 0, 0}, 10, 10, 10));
  const tag_t other = body_of(block({30, 0, 0}, 10, 10, 10));
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  tag_t line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(cube, &faces), 0);
  tag_t face = NULL_TAG;
  UF_MODL_ask_list_item(faces, 0, &face);
  UF_MODL_delete_list(&faces);
  // The plane x = 5 cuts the first cube, which spans 0 to 10, and misses the second, which spans
  // 30 to 40.
  const tag_t middle = datum({5, 5, 5}, {1, 0, 0});
  EXPECT_TRUE(split(cube, datum({0, 0, 50}, {0, 0, 1}), UF_MODL_ERR_TOOL_OUTSIDE).empty()) << "a plane that misses";
  EXPECT_TRUE(split(cube, line, UF_ERR_WRONG_CLASS).empty());
  EXPECT_TRUE(split(cube, face, UF_ERR_NOT_SUPPORTED).empty());
  EXPECT_TRUE(split(line, middle, UF_ERR_WRONG_CLASS).empty());
  // Two bodies, the plane missing the second: neither is split.
  tag_t both[2] = {cube, other};
  // Starts at 5 so that the check for 0 shows the refused call resetting the count.
  int n = 5;
  tag_t* pieces = nullptr;
  EXPECT_EQ(UF_MODL_split_body(2, both, middle, &n, &pieces), UF_MODL_ERR_TOOL_OUTSIDE);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pieces, nullptr);
  EXPECT_EQ(count(part, UF_solid_type), 2);
  EXPECT_NEAR(volume(cube), 1000, 1e-6);
  EXPECT_EQ(UF_MODL_split_body(0, both, middle, &n, &pieces), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MODL_split_body(1, nullptr, middle, &n, &pieces), UF_ERR_NULL_ARGUMENT);
  // A plane through both splits both, the pieces of each in turn.
  const tag_t across = datum({0, 0, 5}, {0, 0, -1});
  ASSERT_EQ(UF_MODL_split_body(2, both, across, &n, &pieces), 0);
  ASSERT_EQ(n, 4);
  Vec centre;
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(volume(pieces[k], &centre), 500, 1e-6);
    EXPECT_EQ(centre[2] < 5, k % 2 == 0) << "the side the normal points to first";
    // Pieces 0 and 1 come from the first cube, with its centre at x = 5, and pieces 2 and 3 from
    // the second, at x = 35.
    EXPECT_EQ(centre[0] < 20, k < 2);
  }
  UF_free(pieces);
}

TEST_F(Nx_section_test, PromotionsAndEvaluatorsRefuseWhatIsNotTheirs) {
  const tag_t own = body_of(block({0, 0, 0}, 10, 10, 10));
  // A value other than NULL_TAG, so that the refusal is seen to clear the output.
  tag_t promotion = 7;
  // The body belongs to the work part itself, and a promotion needs the occurrence of a
  // component's body.
  EXPECT_EQ(UF_MODL_create_promotion(own, &promotion), UF_ERR_BAD_VALUE);
  EXPECT_EQ(promotion, NULL_TAG);
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  tag_t line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  EXPECT_EQ(UF_MODL_create_promotion(line, &promotion), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_create_promotion(own, nullptr), UF_ERR_NULL_ARGUMENT);
  const double offset[3] = {0, 0, 0};
  // The same child in metric units is promoted in the test above; here the inch units are the
  // reason for the refusal.
  const tag_t inch = component_body(offset, UF_PART_ENGLISH);
  ASSERT_NE(inch, NULL_TAG);
  EXPECT_EQ(UF_MODL_create_promotion(inch, &promotion), UF_ERR_NOT_SUPPORTED);
  // The tag of the component as a whole, not of a body in it.
  const tag_t component = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(work()),
                                                        UF_ASSEM_cycle_inst_of_part(work(), NULL_TAG));
  ASSERT_NE(component, NULL_TAG);
  EXPECT_EQ(UF_MODL_create_promotion(component, &promotion), UF_ERR_WRONG_CLASS) << "a part occurrence";

  // Face evaluators: the surface beyond the face, a face gone since.
  UF_EVALSF_p_t e = nullptr;
  EXPECT_EQ(UF_EVALSF_initialize(line, &e), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(e, nullptr);
  // The sphere has the diameter 10, so its radius is 5. The point at x = 120 is 20 from the centre
  // at x = 100, hence 15 from the surface, and the closest point is at x = 105.
  const tag_t sphere_feature = [] {
    tag_t f = NULL_TAG;
    const double centre[3] = {100, 0, 0};
    EXPECT_EQ(UF_MODL_create_sphere1(UF_NULLSIGN, centre, "10", &f), 0);
    return f;
  }();
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(body_of(sphere_feature), &faces), 0);
  tag_t sphere_face = NULL_TAG;
  UF_MODL_ask_list_item(faces, 0, &sphere_face);
  UF_MODL_delete_list(&faces);
  ASSERT_EQ(UF_EVALSF_initialize(sphere_face, &e), 0);
  UF_EVALSF_pos3_t at;
  const double far[3] = {120, 0, 0};
  ASSERT_EQ(UF_EVALSF_find_closest_point(e, far, &at), 0);
  EXPECT_NEAR(at.distance, 15, 1e-9);
  EXPECT_NEAR(at.pnt3[0], 105, 1e-9);
  EXPECT_NEAR(at.pnt3[1], 0, 1e-9);
  const double bad[3] = {std::nan(""), 0, 0};
  EXPECT_EQ(UF_EVALSF_find_closest_point(e, bad, &at), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_EVALSF_find_closest_point(e, far, nullptr), UF_ERR_NULL_ARGUMENT);
  // The evaluator outlives the face it was made for: it answers with a bad tag from now on, but it
  // can still be freed.
  ASSERT_EQ(UF_OBJ_delete_object(body_of(sphere_feature)), 0);
  EXPECT_EQ(UF_EVALSF_find_closest_point(e, far, &at), UF_ERR_BAD_TAG);
  // Freeing sets the caller's pointer to null, so a second pointer is kept to show that a freed
  // evaluator is recognised and refused.
  UF_EVALSF_p_t copy = e;
  EXPECT_EQ(UF_EVALSF_free(&e), 0);
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(UF_EVALSF_free(&copy), UF_ERR_BAD_VALUE) << "freed twice";
  EXPECT_EQ(UF_EVALSF_find_closest_point(copy, far, &at), UF_ERR_BAD_VALUE);

  // A planar face's surface reaches beyond the face: the plane's point.
  uf_list_p_t cube_faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(own, &cube_faces), 0);
  int n = 0;
  UF_MODL_ask_list_count(cube_faces, &n);
  bool seen_top = false;
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(cube_faces, k, &f);
    UF_EVALSF_p_t plane = nullptr;
    ASSERT_EQ(UF_EVALSF_initialize(f, &plane), 0);
    // Far outside the cube in x and y but only 0.5 above the plane of its top. The other five
    // planes are more than 1 away, the bottom one 10.5, so the test for a distance below 1 picks
    // out the top.
    const double above[3] = {50, 60, 10.5};
    ASSERT_EQ(UF_EVALSF_find_closest_point(plane, above, &at), 0);
    if (at.distance < 1) {
      seen_top = true;
      EXPECT_NEAR(at.distance, 0.5, 1e-9);
      EXPECT_NEAR(at.pnt3[0], 50, 1e-9);
      EXPECT_NEAR(at.pnt3[1], 60, 1e-9);
      EXPECT_NEAR(at.pnt3[2], 10, 1e-9);
    }
    UF_EVALSF_free(&plane);
  }
  UF_MODL_delete_list(&cube_faces);
  // Without this the loop could pass without having checked any face.
  EXPECT_TRUE(seen_top);
}

TEST_F(Nx_section_test, EachSectionRoutineAnswersItsFault) {
  const tag_t cube = body_of(block({0, 0, 0}, 10, 10, 10));
  const tag_t plane = datum({0, 0, 5}, {0, 0, 1});
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(cube, &faces), 0);
  tag_t face = NULL_TAG;
  UF_MODL_ask_list_item(faces, 0, &face);
  UF_MODL_delete_list(&faces);
  UF_EVALSF_p_t e = nullptr;
  // Made before any fault is set, because the closest point case and the free at the end need a
  // working evaluator.
  ASSERT_EQ(UF_EVALSF_initialize(face, &e), 0);
  uf_list_p_t profile = rectangle({20, 0, 0}, 1, 1);
  char start[] = "0", end[] = "1", taper[] = "0";
  char* limits[2] = {start, end};
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
  const double p[3] = {1, 2, 3};
  UF_EVALSF_pos3_t at;
  int n = 0;
  tag_t* pieces = nullptr;
  tag_t made = NULL_TAG;
  uf_list_p_t features = nullptr;
  struct Case {
    const char* routine;
    std::function<int()> call;
  };
  // The arguments need not all be acceptable: the cube is no occurrence, and its promotion would
  // be refused anyway. Getting the fault's status instead shows that the fault is answered before
  // that check.
  const Case cases[] = {
      {"UF_MODL_split_body",
       [&] {
         tag_t b = cube;
         return UF_MODL_split_body(1, &b, plane, &n, &pieces);
       }},
      {"UF_MODL_create_extruded",
       [&] { return UF_MODL_create_extruded(profile, taper, limits, point, direction, UF_NULLSIGN, &features); }},
      {"UF_MODL_create_promotion", [&] { return UF_MODL_create_promotion(cube, &made); }},
      {"UF_EVALSF_initialize",
       [&] {
         UF_EVALSF_p_t other = nullptr;
         const int s = UF_EVALSF_initialize(face, &other);
         UF_EVALSF_free(&other);
         return s;
       }},
      {"UF_EVALSF_find_closest_point", [&] { return UF_EVALSF_find_closest_point(e, p, &at); }},
  };
  for (const Case& c : cases) {
    // Taken anew for each routine, so that the comparison covers just the one call.
    const std::string before = saved();
    // Arms the named routine to answer 4321 on its next call.
    nx_fault_set(c.routine, 1, 4321);
    EXPECT_EQ(c.call(), 4321) << c.routine;
    EXPECT_EQ(saved(), before) << c.routine;
  }
  nx_fault_set("UF_EVALSF_free", 1, 4321);
  EXPECT_EQ(UF_EVALSF_free(&e), 4321);
  // A free that fails keeps the evaluator and the pointer. The fault is spent by then, so the
  // second call releases it.
  EXPECT_NE(e, nullptr);
  EXPECT_EQ(UF_EVALSF_free(&e), 0);
  UF_MODL_delete_list(&profile);
}

}  // namespace

// Body checks: healing states, tiny bodies, clashes, densities and the
// solid count of older parts' enquiry.
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_brep.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/nxopen/nx_body_samples.h"

namespace {

// Adds kernel bodies and kernel fault injection to the part fixture. The tests below work in two
// units: the kernel's points are in metres, the part's curves and points in millimetres.
class Nx_check_test : public Nx_test {
 protected:
  void TearDown() override {
    // Faults go off before the base class tears the part down, so that a fault left armed by a
    // failed test cannot strike in the clean-up or in the next test.
    kernel_faults_off();
    Nx_test::TearDown();
  }
  // A 10 mm cube at x (metres) as a body of the part.
  tag_t cube_at(double x) {
    // The given point is the cube's low corner, so cube_at(0) spans 0 to 10 mm on the three axes.
    const kernel_bodies::Made made =
        kernel_bodies::polyhedron(kernel_bodies::cube_points(0.01, {x, 0, 0}), kernel_bodies::cube_faces(), 15201);
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(made.ok()) << made.error;
    tag_t body = NULL_TAG;
    EXPECT_EQ(UF_PS_create_obj_from_ps_tag(made.body, &body), 0);
    return body;
  }
};

TEST_F(Nx_check_test, ClashesTellOverlapFromTouchAndApart) {
  const tag_t target = cube_at(0);
  // The target spans 0 to 10 mm in x. The tools start at 5 (overlapping by half), at 10 (sharing a
  // face) and at 20 (10 mm clear).
  const std::vector<tag_t> tools = {cube_at(0.005), cube_at(0.01), cube_at(0.02)};
  const int n = static_cast<int>(tools.size());
  std::vector<int> results(tools.size(), -1);
  int status = -1;
  ASSERT_EQ(uf6544(&target, tools.data(), &n, &status, results.data()), 0);
  EXPECT_EQ(status, 0);
  // 1 is an overlap, 3 a touch and 2 apart, in the order of the tools.
  EXPECT_EQ(results, (std::vector<int>{1, 3, 2}));
  // The bodies are as they were.
  double accuracy[11] = {1}, props[47], statistics[13];
  // Asked in metres and kilograms, so the volume of a whole cube is 0.01 cubed, or 1e-6. A clash
  // check that cut the target would leave less.
  ASSERT_EQ(UF_MODL_ask_mass_props_3d(&target, 1, 1, 4, 1, 1, accuracy, props, statistics), 0);
  EXPECT_NEAR(props[1], 1e-6, 1e-15);
}

// The solid enquiry counts the solids a body is: one for a cube, one for
// a cube with a void (the void is no solid), none for a sheet; tags that
// are no body and null arguments are refused with the count 0.
TEST_F(Nx_check_test, TheSolidEnquiryCountsTheSolidsOfABody) {
  const tag_t cube = cube_at(0);
  // A cube of 30 mm holding a void of 6 mm.
  const kernel_bodies::Made outer =
      kernel_bodies::polyhedron(kernel_bodies::cube_points(0.03, {0.1, 0, 0}), kernel_bodies::cube_faces(), 15201);
  // The void spans 110 to 116 mm in x and 10 to 16 in y and z, strictly inside the outer cube at
  // 100 to 130 and 0 to 30, so subtracting it opens no outer face.
  const kernel_bodies::Made inner = kernel_bodies::polyhedron(kernel_bodies::cube_points(0.006, {0.11, 0.01, 0.01}),
                                                              kernel_bodies::cube_faces(), 15201);
  ASSERT_TRUE(outer.ok() && inner.ok());
  int list = 0, ifail = 0, n = 0, results = 0;
  // Constants go into variables because these kernel calls take their arguments by address.
  const int list_type = KERNEL_LIST_TAGS, position = 1, one = 1;
  CRLIST(&list_type, &list, &ifail);
  PTTGLI(&list, &position, &one, &inner.body, &ifail);
  // The subtraction changes the outer body in place; its tag is the one turned into a part body
  // below.
  SUBBYS(&outer.body, &list, &n, &results, &ifail);
  ASSERT_EQ(ifail, 0);
  tag_t hollow = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(outer.body, &hollow), 0);
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(cube, &faces), 0);
  tag_t face = NULL_TAG, sheet = NULL_TAG;
  // List items count from 0, unlike the kernel list above, whose position starts at 1.
  ASSERT_EQ(UF_MODL_ask_list_item(faces, 0, &face), 0);
  UF_MODL_delete_list(&faces);
  // The extracted sheet is a body of its own. The face stays on the cube and serves below as a tag
  // that is alive but no body.
  ASSERT_EQ(UF_MODL_extract_face(face, 0, &sheet), 0);
  struct Case {
    const char* what;
    tag_t body;
    int status, count;
  };
  for (const Case& c : {Case{"a cube", cube, 0, 1}, Case{"a cube with a void", hollow, 0, 1},
                        Case{"a sheet", sheet, 0, 0}, Case{"a face", face, UF_ERR_WRONG_CLASS, 0},
                        Case{"a dead tag", static_cast<tag_t>(987654), UF_ERR_BAD_TAG, 0}}) {
    // Both start at -1 so that an expected 0 must have been written by the call.
    int count = -1, error = -1;
    // The status comes back twice, as the return value and through the last argument, and both
    // must agree.
    EXPECT_EQ(uf6543(&c.body, &count, &error), c.status) << c.what;
    EXPECT_EQ(error, c.status) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
  int count = -1, error = -1;
  EXPECT_EQ(uf6543(nullptr, &count, &error), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(error, UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(uf6543(&cube, &count, nullptr), UF_ERR_NULL_ARGUMENT);
  // Makes the next call fail with this status although its arguments are good, to show that an
  // inner failure reaches both the return value and the error argument.
  nx_fault_set("uf6543", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(uf6543(&cube, &count, &error), UF_ERR_BAD_VALUE);
  EXPECT_EQ(error, UF_ERR_BAD_VALUE);
  nx_faults_off();
}

TEST_F(Nx_check_test, HealingReportsTheChecksFaultsAsStatesNotFixed) {
  struct Case {
    // The kernel check's finding, and the healing state it must be reported as.
    int token, state;
  } cases[] = {{13818, 220}, {13823, 223}, {13826, 224}, {13801, 214}, {13829, 213}};
  for (const Case& c : cases) {
    const tag_t body = cube_at(0);
    // The finding is injected into the check instead of building a damaged body, so each cube is
    // in fact sound and one state is expected per run.
    kernel_fault_set_return("CHCKEN finding", 1, c.token, 1);
    int n = -1;
    UF_BREP_state_t* states = nullptr;
    ASSERT_EQ(UF_BREP_heal_body(body, 4, 0.0095, &n, &states), 0) << c.token;
    ASSERT_EQ(n, 1) << c.token;
    EXPECT_EQ(states[0].state_code, c.state) << c.token;
    // The lowest flag bit tells whether healing repaired the fault; here it must be clear.
    EXPECT_EQ(states[0].flags & 1, 0) << "not fixed";
    // The states are allocated for the caller, who frees them.
    UF_free(states);
    // Switched off each turn, so the next cube starts without the last finding, and so does the
    // unspoiled body after the loop.
    kernel_faults_off();
  }
  const tag_t clean = cube_at(0.05);
  int n = -1;
  UF_BREP_state_t* states = nullptr;
  ASSERT_EQ(UF_BREP_heal_body(clean, 4, 0.0095, &n, &states), 0);
  EXPECT_EQ(n, 0);
  // With nothing found there is no array to free.
  EXPECT_EQ(states, nullptr);
  EXPECT_EQ(UF_BREP_heal_body(clean, 5, 0.0095, &n, &states), UF_ERR_BAD_VALUE);
}

TEST_F(Nx_check_test, ABodyIsTinyBelowTheTolerance) {
  const tag_t body = cube_at(0);  // diagonal 17.3 mm
  struct Case {
    double tolerance;
    bool tiny;
  } cases[] = {{20, true}, {17, false}, {0, false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that writes nothing fails.
    logical tiny = !c.tiny;
    // What is compared is the diagonal, 10 times the root of 3, not the edge: 17 exceeds the 10 mm
    // edge and still does not make the cube tiny, while 20 does.
    ASSERT_EQ(UF_MODL_ask_tiny_geometry(body, c.tolerance, &tiny), 0);
    EXPECT_EQ(static_cast<bool>(tiny), c.tiny) << c.tolerance;
  }
}

TEST_F(Nx_check_test, ADensityIsKeptAndWeighsTheBody) {
  const tag_t body = cube_at(0);
  // The tag is lost when the part closes, so the body is found again by this name.
  ASSERT_EQ(UF_OBJ_set_name(body, "HEAVY"), 0);
  const double density = 7.85;
  const int grams_per_cc = 3;
  int status = -1;
  // The density is set in grams per cubic centimetre; 7.85 of these are 7850 kg per cubic metre.
  ASSERT_EQ(uf6548(&body, &density, &grams_per_cc, &status), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t heavy = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("HEAVY", &heavy), 0);
  double accuracy[11] = {1}, props[47], statistics[13];
  // The density argument is 0 here, where the other tests pass 1, so the mass must come from the
  // density kept with the body. In metres and kilograms: 1e-6 * 7850 = 0.00785 kg.
  ASSERT_EQ(UF_MODL_ask_mass_props_3d(&heavy, 1, 1, 4, 0, 1, accuracy, props, statistics), 0);
  EXPECT_NEAR(props[2], 1e-6 * 7850, 1e-9 * 7850 * 1e-6);
  // The same body in centimetres and grams: 1 cubic centimetre times 7.85 gives 7.85 g.
  ASSERT_EQ(UF_MODL_ask_mass_props_3d(&heavy, 1, 1, 3, 0, 1, accuracy, props, statistics), 0);
  EXPECT_NEAR(props[2], 1.0 * 7.85, 1e-9 * 7.85);
  const double none = 0;
  // A density of 0 is refused when it is set, with the status both returned and written out.
  EXPECT_EQ(uf6548(&heavy, &none, &grams_per_cc, &status), UF_ERR_BAD_VALUE);
  EXPECT_EQ(status, UF_ERR_BAD_VALUE);
}

}  // namespace

namespace {

// A bilinear patch of the square [0, 10] mm, with the weights given.
struct Patch {
  // The knots of an order 2 direction with two poles, used for both directions of the surface.
  std::vector<double> knots = {0, 0, 1, 1};
  std::vector<double> poles;
  explicit Patch(double weight = 1, double lift = 0) {
    // The x direction runs fastest. Lifting just the last corner twists the patch, so it is no
    // longer flat.
    const double corners[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, lift}};
    for (const auto& c : corners) {
      // Poles are homogeneous: the coordinates are multiplied by the weight, which follows as the
      // fourth number. With weight 2 the corner (10, 0, 0) is stored as 20, 0, 0, 2 and still lies
      // at 10, so equal weights leave the shape alone.
      for (double v : c) poles.push_back(v * weight);
      poles.push_back(weight);
    }
  }
};

TEST_F(Nx_check_test, ABSurfaceMakesASheetOfOneFace) {
  struct Case {
    const char* what;
    // An area of -1 marks the case that is checked only for being larger than the flat 100.
    double weight, lift, area;  // mm^2; a lifted corner: more than flat
  } cases[] = {{"flat", 1, 0, 100}, {"weighted", 2, 0, 100}, {"lifted", 1, 5, -1}};
  for (const Case& c : cases) {
    const Patch patch(c.weight, c.lift);
    tag_t sheet = NULL_TAG;
    int knot_fixup = -1, pole_fixup = -1;
    // The order is 2 and the number of poles 2 in both directions, which is what the Patch's
    // vectors are sized for: four knots, and four poles of four numbers.
    ASSERT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, patch.knots.data(), patch.knots.data(), patch.poles.data(), &sheet,
                                   &knot_fixup, &pole_fixup),
              0)
        << c.what;
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_body_type(sheet, &type), 0);
    EXPECT_EQ(type, UF_MODL_SHEET_BODY) << c.what;
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(sheet, &faces), 0);
    int count = 0, face_type = 0;
    tag_t face = NULL_TAG;
    UF_MODL_ask_list_count(faces, &count);
    UF_MODL_ask_list_item(faces, 0, &face);
    UF_MODL_delete_list(&faces);
    EXPECT_EQ(count, 1) << c.what;
    ASSERT_EQ(UF_MODL_ask_face_type(face, &face_type), 0);
    EXPECT_EQ(face_type, UF_MODL_PARAMETRIC_FACE);
    double accuracy[11] = {1}, props[47], statistics[13];
    // The analysis type is 2 for a sheet, where the solids above use 1. The area comes in square
    // metres, and 1e6 turns it into square millimetres.
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&sheet, 1, 2, 4, 1, 1, accuracy, props, statistics), 0);
    if (c.area > 0) EXPECT_NEAR(props[0] * 1e6, c.area, 1e-6) << c.what;
    else EXPECT_GT(props[0] * 1e6, 100 + 1e-3) << c.what;
  }
}

TEST_F(Nx_check_test, BSurfacesOutsideTheRulesMakeNoSheet) {
  Patch weightless(1);
  // Four numbers to a pole, so index 7 is the weight of the second one.
  weightless.poles[7] = 0;
  Patch falling(1);
  // 1 followed by 0.5 breaks the rule that knots never decrease.
  falling.knots = {0, 1, 0.5, 1};
  Patch nan(1);
  nan.poles[0] = std::nan("");
  struct Case {
    const char* what;
    const Patch* patch;
    int status;
  } cases[] = {{"a weight of 0", &weightless, UF_ERR_WEIGHT},
               {"falling knots", &falling, UF_ERR_KERNEL},
               {"not a number", &nan, UF_ERR_BAD_VALUE}};
  // The statuses tell how far each got: a zero weight has a status of its own, NaN is a bad value,
  // and the falling knots come back as a kernel error.
  for (const Case& c : cases) {
    tag_t sheet = NULL_TAG;
    int kf, pf;
    EXPECT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, c.patch->knots.data(), c.patch->knots.data(), c.patch->poles.data(),
                                   &sheet, &kf, &pf),
              c.status)
        << c.what;
    EXPECT_EQ(sheet, NULL_TAG) << c.what;
  }
  tag_t object = NULL_TAG;
  // The cycle itself succeeds and finds nothing, so none of the refused surfaces left a body
  // behind.
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object), 0);
  EXPECT_EQ(object, NULL_TAG) << "no body was left";
}

}  // namespace

namespace {

TEST_F(Nx_check_test, FacesIntersectPointsAndLinesWithinTheTolerance) {
  const tag_t cube = cube_at(0);
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(cube, &faces), 0);
  // The face on x = 10 mm.
  tag_t side = NULL_TAG;
  int count = 0;
  UF_MODL_ask_list_count(faces, &count);
  // The order of a body's faces is not assumed. Each is probed with the middle of the wanted side,
  // and the loop ends at the first one that meets it.
  for (int k = 0; k < count && side == NULL_TAG; ++k) {
    tag_t face;
    UF_MODL_ask_list_item(faces, k, &face);
    UF_MODL_intersect_info_t* found = nullptr;
    int n = 0;
    tag_t probe;
    const double p[3] = {10, 5, 5};
    ASSERT_EQ(UF_CURVE_create_point(p, &probe), 0);
    ASSERT_EQ(UF_MODL_intersect_objects(face, probe, 1e-6, &n, &found), 0);
    // The probe (10, 5, 5) is inside one side of the cube and off its edges, so a single face
    // answers.
    if (n == 1) side = face;
    UF_free(found);
  }
  UF_MODL_delete_list(&faces);
  ASSERT_NE(side, NULL_TAG);
  struct Case {
    const char* what;
    bool line;
    double a[3], b[3];
    double tolerance;
    int n;
    double at[3];
  } cases[] = {{"a point off by 0.5 within 1", false, {10.5, 2, 3}, {}, 1, 1, {10, 2, 3}},
               {"a point off by 0.5 beyond 0.1", false, {10.5, 2, 3}, {}, 0.1, 0, {}},
               {"a line through the face", true, {5, 4, 6}, {15, 4, 6}, 0.001, 1, {10, 4, 6}},
               {"a line short of it", true, {11, 4, 6}, {15, 4, 6}, 0.001, 0, {}}};
  for (const Case& c : cases) {
    tag_t other = NULL_TAG;
    if (c.line) {
      UF_CURVE_line_t l = {{c.a[0], c.a[1], c.a[2]}, {c.b[0], c.b[1], c.b[2]}};
      ASSERT_EQ(UF_CURVE_create_line(&l, &other), 0);
    } else {
      ASSERT_EQ(UF_CURVE_create_point(c.a, &other), 0);
    }
    UF_MODL_intersect_info_t* found = nullptr;
    int n = -1;
    // Here the face is the second object, while the search above passed it first; both orders
    // work.
    ASSERT_EQ(UF_MODL_intersect_objects(other, side, c.tolerance, &n, &found), 0) << c.what;
    // An ASSERT, since the next line reads found[0] and relies on this count.
    ASSERT_EQ(n, c.n) << c.what;
    // The answer lies on the face and not at the probe: the point at x = 10.5 comes back at x =
    // 10.
    for (int k = 0; k < 3 && n == 1; ++k) EXPECT_NEAR(found[0].point[k], c.at[k], 1e-6) << c.what;
    UF_free(found);
  }
  // Without a place for the results the call refuses, whatever the objects are.
  EXPECT_EQ(UF_MODL_intersect_objects(side, side, 1, &count, nullptr), UF_ERR_NULL_ARGUMENT);
}

}  // namespace

namespace {

// The sheet swung from the curve, or NULL_TAG with the status.
tag_t revolve(tag_t curve, const char* start, const char* end, int* status) {
  uf_list_p_t objects = nullptr, features = nullptr;
  UF_MODL_create_list(&objects);
  UF_MODL_put_list_item(objects, curve);
  // The limits are angles in degrees, given as text. The casts are needed because the call takes
  // plain char pointers.
  char* limits[2] = {const_cast<char*>(start), const_cast<char*>(end)};
  // The axis runs through the origin along z.
  const double point[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  *status = UF_MODL_create_revolved(objects, limits, point, z, 0, &features);
  // The input list is the caller's and goes whether or not the sweep succeeded.
  UF_MODL_delete_list(&objects);
  tag_t sheet = NULL_TAG;
  // The feature list is read only after success; on failure the tag stays NULL_TAG, which the
  // refusal test checks together with the status.
  if (*status == 0) UF_MODL_ask_list_item(features, 0, &sheet);
  if (features) UF_MODL_delete_list(&features);
  return sheet;
}

// Area in square millimetres of a sheet body; the query answers in square metres. It uses EXPECT
// because it returns a value.
double sheet_area(tag_t sheet) {
  double accuracy[11] = {1}, props[47], statistics[13];
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&sheet, 1, 2, 4, 1, 1, accuracy, props, statistics), 0);
  return props[0] * 1e6;
}

TEST_F(Nx_check_test, LinesAndArcsSwingIntoSheets) {
  UF_CURVE_line_t l = {{10, 0, 0}, {10, 0, 20}};
  tag_t line = NULL_TAG, matrix = NULL_TAG, arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  // Rows are the axes: x along x, y along the part's z, and the normal along -y. That stands the
  // circle up in the xz plane, where it can swing round the z axis.
  const double xz[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  ASSERT_EQ(UF_CSYS_create_matrix(xz, &matrix), 0);
  // The centre is given in the matrix's own axes; with only its x set it is the same point in the
  // part, 30 mm from the axis.
  UF_CURVE_arc_t a = {matrix, 0, 2 * M_PI, {30, 0, 0}, 5};
  ASSERT_EQ(UF_CURVE_create_arc(&a, &arc), 0);
  struct Case {
    const char* what;
    tag_t curve;
    const char* end;
    // From the closed formulas: 2 pi r h for the cylinder, 2 pi * 10 * 20 or about 1256.6, and 4
    // pi squared R r for the torus, with R = 30 and r = 5 about 5921.8.
    double area;
    int face_type;
  } cases[] = {{"a whole cylinder", line, "360", 2 * M_PI * 10 * 20, UF_MODL_CYLINDRICAL_FACE},
               {"half a cylinder", line, "180", M_PI * 10 * 20, UF_MODL_CYLINDRICAL_FACE},
               {"a torus", arc, "360", 4 * M_PI * M_PI * 30 * 5, UF_MODL_TOROIDAL_FACE}};
  for (const Case& c : cases) {
    int status = -1;
    const tag_t sheet = revolve(c.curve, "0", c.end, &status);
    ASSERT_EQ(status, 0) << c.what;
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_body_type(sheet, &type), 0);
    EXPECT_EQ(type, UF_MODL_SHEET_BODY) << c.what;
    // The tolerance is relative, since the areas differ by almost ten times.
    EXPECT_NEAR(sheet_area(sheet), c.area, 1e-6 * c.area) << c.what;
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(sheet, &faces), 0);
    tag_t face = NULL_TAG;
    int face_type = 0;
    UF_MODL_ask_list_item(faces, 0, &face);
    UF_MODL_delete_list(&faces);
    ASSERT_EQ(UF_MODL_ask_face_type(face, &face_type), 0);
    EXPECT_EQ(face_type, c.face_type) << c.what;
  }
}

TEST_F(Nx_check_test, SwingsOutsideTheRulesMakeNoSheet) {
  // `across` passes through the axis at (0, 0, 5), so its sweep would run into itself; `up` is
  // parallel to the axis and good, which leaves the limits as the sole fault in its cases.
  UF_CURVE_line_t across = {{-10, 0, 5}, {10, 0, 5}}, up = {{10, 0, 0}, {10, 0, 20}};
  tag_t crossing = NULL_TAG, line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&across, &crossing), 0);
  ASSERT_EQ(UF_CURVE_create_line(&up, &line), 0);
  struct Case {
    const char* what;
    tag_t curve;
    const char *start, *end;
    int status;
  } cases[] = {{"a start other than 0", line, "10", "90", UF_ERR_NOT_SUPPORTED},
               {"beyond a turn", line, "0", "400", UF_ERR_BAD_VALUE},
               {"not a number", line, "0", "ninety", UF_ERR_BAD_VALUE},
               {"a profile across the axis", crossing, "0", "360", UF_ERR_KERNEL}};
  for (const Case& c : cases) {
    int status = -1;
    // "10" to "90" is a sensible range but is answered as not supported; an angle beyond 360 or
    // one that does not parse is a bad value.
    EXPECT_EQ(revolve(c.curve, c.start, c.end, &status), NULL_TAG) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  tag_t object = NULL_TAG;
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object), 0);
  EXPECT_EQ(object, NULL_TAG) << "no body was left";
}

}  // namespace

namespace {

// Gives each trim test its own flat sheet of 10 by 10 mm and the helpers to cut it with square
// loops.
class Nx_trim_test : public Nx_check_test {
 protected:
  void SetUp() override {
    // The base comes first because the surface needs an open part to be made in.
    Nx_check_test::SetUp();
    const Patch patch;  // the flat square [0, 10] mm
    int kf, pf;
    ASSERT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, patch.knots.data(), patch.knots.data(), patch.poles.data(), &sheet, &kf,
                                   &pf),
              0);
  }
  // The square [lo, hi] at the height z, anticlockwise about +z.
  std::vector<tag_t> square(double lo, double hi, double z = 0, double gap = 0) {
    // The fifth corner closes the loop. A gap moves it up the left side: with lo = 2 and gap = 1
    // the last line ends at (2, 3), 1 mm away from where the first began.
    const double c[5][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo + gap}};
    std::vector<tag_t> lines;
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t l = {{c[k][0], c[k][1], z}, {c[k + 1][0], c[k + 1][1], z}};
      tag_t t = NULL_TAG;
      EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
      lines.push_back(t);
    }
    return lines;
  }
  // One curve count is passed, so the helper serves one loop. On success the call replaces `sheet`
  // with the trimmed body's tag. The directions are sized for the four lines of square().
  int trim(const std::vector<tag_t>& curves, double tolerance = 0.001, int flag = 1, int loops = 1,
           std::vector<int> types = {1}, std::vector<int> directions = {1, 1, 1, 1}) {
    const int count = static_cast<int>(curves.size());
    int status = -1;
    // The trim's own status numbers are what comes back from the call, so the separate status
    // argument is not looked at.
    return uf5409(&sheet, &tolerance, &flag, &loops, &count, types.data(), curves.data(), directions.data(), &status);
  }
  tag_t sheet = NULL_TAG;
};

TEST_F(Nx_trim_test, ASheetTrimmedByALoopKeepsWhatTheLoopHolds) {
  // Kept because trim() overwrites the member, and the old tag must then read as deleted.
  const tag_t untrimmed = sheet;
  ASSERT_EQ(trim(square(2, 8)), 0);
  EXPECT_NE(sheet, untrimmed);
  EXPECT_EQ(UF_OBJ_ask_status(untrimmed), UF_OBJ_DELETED);
  // The loop from 2 to 8 holds 6 by 6 mm, so the inside was kept; the part outside would measure
  // 64.
  EXPECT_NEAR(sheet_area(sheet), 36, 1e-6);
  uf_list_p_t edges = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_edges(sheet, &edges), 0);
  int n = 0;
  UF_MODL_ask_list_count(edges, &n);
  UF_MODL_delete_list(&edges);
  EXPECT_EQ(n, 4);
}

TEST_F(Nx_trim_test, TrimStatusesTellWhatIsWrong) {
  const std::vector<tag_t> good = square(2, 8);
  tag_t point = NULL_TAG;
  const double p[3] = {1, 1, 0};
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  std::vector<tag_t> with_point = good;
  // Puts a point third among four otherwise good lines, so the kind of object is the one thing
  // wrong.
  with_point[2] = point;
  struct Case {
    const char* what;
    std::vector<tag_t> curves;
    double tolerance;
    int flag, loops;
    std::vector<int> types, directions;
    int status;
  } cases[] = {
      {"a tolerance of 0", good, 0, 1, 1, {1}, {1, 1, 1, 1}, 2},
      {"a trim flag of 2", good, 0.001, 2, 1, {1}, {1, 1, 1, 1}, 3},
      {"no loop", good, 0.001, 1, 0, {1}, {1, 1, 1, 1}, 4},
      {"an inner loop first", good, 0.001, 1, 1, {2}, {1, 1, 1, 1}, 6},
      {"a point for a curve", with_point, 0.001, 1, 1, {1}, {1, 1, 1, 1}, 7},
      {"a direction of 0", good, 0.001, 1, 1, {1}, {1, 0, 1, 1}, 8},
      {"a loop that does not close", square(2, 8, 0, 1), 0.001, 1, 1, {1}, {1, 1, 1, 1}, 9},
      {"curves 5 mm off the surface", square(2, 8, 5), 0.001, 1, 1, {1}, {1, 1, 1, 1}, 9},
  };
  for (const Case& c : cases) {
    const tag_t before = sheet;
    EXPECT_EQ(trim(c.curves, c.tolerance, c.flag, c.loops, c.types, c.directions), c.status) << c.what;
    // A refusal keeps the tag, which also lets the next case start from the same untrimmed sheet.
    EXPECT_EQ(sheet, before) << c.what << ": the sheet stays";
  }
  const int zero = 0;
  int status = -1, loops = 1, flag = 1;
  const double tolerance = 0.001;
  const int types[1] = {1}, directions[4] = {1, 1, 1, 1};
  // Called directly because trim() takes the count from the curves it is given, while here the
  // curves stay good and just the count is 0.
  EXPECT_EQ(uf5409(&sheet, &tolerance, &flag, &loops, &zero, types, good.data(), directions, &status), 5);
  tag_t not_a_sheet = point;
  // The count is still 0 here, yet the answer is 1 and not 5: the wrong sheet is reported ahead of
  // the missing curves.
  EXPECT_EQ(uf5409(&not_a_sheet, &tolerance, &flag, &loops, &zero, types, good.data(), directions, &status), 1);
  // Curves 0.5 mm off: made all the same, with the warning status.
  EXPECT_EQ(trim(square(2, 8, 0.5)), 13);
  EXPECT_NEAR(sheet_area(sheet), 36, 1e-3);
}

}  // namespace

namespace {

TEST_F(Nx_check_test, ATabulatedSheetRunsBetweenTheLimitPlanes) {
  UF_CURVE_line_t l = {{0, 0, 7}, {10, 0, 7}};
  tag_t line = NULL_TAG, spline = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  // A straight spline of order 3 along y at z = 3, 8 mm long.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  // Poles at y = 0, 4 and 8 with weight 1, evenly spaced on one line, so the curve is straight
  // despite its order.
  const double poles[12] = {0, 0, 3, 1, 0, 4, 3, 1, 0, 8, 3, 1};
  int kf, pf;
  ASSERT_EQ(UF_MODL_create_spline(3, 3, knots, poles, &spline, &kf, &pf), 0);
  struct Case {
    const char* what;
    tag_t generator;
    // Heights along the direction, not distances from the curve. The line lies at z = 7, yet
    // limits 5 and 25 give a sheet 20 high: 10 * 20 = 200, centred at z = 15.
    double limits[2];
    double area, centre[3];
  } cases[] = {{"a line", line, {5, 25}, 200, {5, 0, 15}}, {"a spline", spline, {0, 10}, 80, {0, 4, 5}}};
  // Deliberately not of length 1: the expected areas hold only if the limits are taken as lengths,
  // for a scaling by 2 would double them.
  const double up[3] = {0, 0, 2};
  for (const Case& c : cases) {
    tag_t sheet = NULL_TAG;
    ASSERT_EQ(uf5340(&c.generator, c.limits, up, &sheet), 0) << c.what;
    double accuracy[11] = {1}, props[47], statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&sheet, 1, 2, 4, 1, 1, accuracy, props, statistics), 0);
    EXPECT_NEAR(props[0] * 1e6, c.area, 1e-6 * c.area) << c.what;
    // The centre of mass starts at props[3] and is in metres, hence the factor 1000.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(props[3 + k] * 1e3, c.centre[k], 1e-6) << c.what;
  }
  tag_t matrix = NULL_TAG, arc = NULL_TAG, sheet = NULL_TAG;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  UF_CURVE_arc_t a = {matrix, 0, 1, {0, 0, 0}, 2};
  ASSERT_EQ(UF_CURVE_create_arc(&a, &arc), 0);
  // Equal calls but for one input: `falling` has its limits the wrong way round and `none` is a
  // direction of no length.
  const double rising[2] = {0, 1}, falling[2] = {1, 0}, none[3] = {0, 0, 0};
  EXPECT_EQ(uf5340(&arc, rising, up, &sheet), UF_ERR_NOT_SUPPORTED);
  EXPECT_EQ(uf5340(&line, falling, up, &sheet), UF_ERR_BAD_VALUE);
  EXPECT_EQ(uf5340(&line, rising, none, &sheet), UF_ERR_BAD_VALUE);
  // Checked once for the three refusals, since none of them may have written a tag.
  EXPECT_EQ(sheet, NULL_TAG);
}

}  // namespace

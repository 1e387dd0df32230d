// The matrix services and view counts the drafting writer maps drawing
// positions with, and where a point lands by the display state.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drawing_points.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_drawing_points = Nx_drafting_test;

// Tests the pieces needed to relate model and drawing positions: transposing and multiplying by a
// matrix, counting member views, and finding which view owns a point. The matrix tests use small
// integers, so results are compared exactly. The view tests build drawings through the fixture's
// helpers and depend on the order of calls, since member views are numbered as they are imported
// and a point belongs to the sheet or the model by the display state in which it was made.
TEST_F(Nx_drawing_points, TransposeAndProduct) {
  const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  double t[9];
  ASSERT_EQ(UF_MTX3_transpose(m, t), 0);
  const double expected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
  EXPECT_TRUE(std::equal(t, t + 9, expected));
  double same[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Input and output are the same array, so an element must not be overwritten before its mirror
  // has been read.
  ASSERT_EQ(UF_MTX3_transpose(same, same), 0);
  EXPECT_TRUE(std::equal(same, same + 9, t));
  double v[3] = {1, 0, -1}, p[3];
  // Row by row: 1 - 3, 4 - 6 and 7 - 9 each give -2.
  ASSERT_EQ(UF_MTX3_vec_multiply(v, m, p), 0);  // rows dotted with v
  EXPECT_EQ(p[0], -2);
  EXPECT_EQ(p[1], -2);
  EXPECT_EQ(p[2], -2);
  // The rows of t are the columns of m, so the products are 1 - 7, 2 - 8 and 3 - 9, each -6. v is
  // both input and output.
  ASSERT_EQ(UF_MTX3_vec_multiply(v, t, v), 0);  // in place
  EXPECT_EQ(v[0], -6);
  EXPECT_EQ(v[1], -6);
  EXPECT_EQ(v[2], -6);
  EXPECT_EQ(UF_MTX3_transpose(nullptr, t), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MTX3_vec_multiply(v, nullptr, p), UF_ERR_NULL_ARGUMENT);
  // The set fault makes the next call fail with this status although its arguments are valid.
  nx_fault_set("UF_MTX3_transpose", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MTX3_transpose(m, t), UF_ERR_BAD_VALUE);
}

TEST_F(Nx_drawing_points, MemberViewsAreCountedByTagAndByName) {
  const tag_t d = drawing("D1");
  ASSERT_EQ(import(d, "TOP"), 0);
  ASSERT_EQ(import(d, "FRONT"), 0);
  // D2 stays without member views, so its count must be 0 and not a failure.
  drawing("D2");
  int n = -1;
  ASSERT_EQ(UF_DRAW_ask_num_views(d, &n), 0);
  EXPECT_EQ(n, 2);  // the sheet view not counted
  ASSERT_EQ(uc6498("D1", &n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(uc6498("D2", &n), 0);
  EXPECT_EQ(n, 0);
  // By name, a missing drawing gives the status 1; by tag, an object that is no drawing gives
  // UF_ERR_WRONG_CLASS.
  EXPECT_EQ(uc6498("D3", &n), 1);
  EXPECT_EQ(UF_DRAW_ask_num_views(view("TOP"), &n), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(uc6498(nullptr, &n), UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_drawing_points, APointStaysOnTheSheetOnlyInDrawingState) {
  const tag_t d = drawing("D1");
  ASSERT_EQ(import(d, "TOP"), 0);
  const tag_t sheet = view("D1@0"), member = view("TOP@1");
  // The state must be set before each point is made; changing it later does not move the point.
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  const tag_t on_sheet = point(10, 20, 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  const tag_t in_model = point(1, 2, 3);
  // Looks for one tag instead of comparing whole lists, so other objects in the view do not
  // matter.
  auto shows = [](tag_t v, tag_t o) {
    const std::vector<tag_t> s = shown(v);
    return std::find(s.begin(), s.end(), o) != s.end();
  };
  EXPECT_TRUE(shows(sheet, on_sheet));
  EXPECT_FALSE(shows(member, on_sheet));
  EXPECT_TRUE(shows(member, in_model));
  EXPECT_FALSE(shows(sheet, in_model));
}

TEST_F(Nx_drawing_points, TheSavedReferencePointPlacesTheModelOrigin) {
  const tag_t d = drawing("D1");
  const double centre[3] = {5, 6, 0};
  // Saves (5, 6) as the centre of TOP, which the two imports below treat differently.
  ASSERT_EQ(uc6431("TOP", centre, 1), 0);
  struct Case {
    logical use_ref_pt;
    const char* member;
    // With the reference point in use the member view is centred on the model origin, (0, 0);
    // without it the view keeps the saved centre (5, 6). The names follow the order of the
    // imports, so the cases cannot be swapped without renumbering them.
    double x, y;  // the member view's centre
  } const cases[] = {{1, "TOP@1", 0, 0}, {0, "TOP@2", 5, 6}};
  for (const Case& c : cases) {
    UF_DRAW_view_info_t info;
    UF_DRAW_initialize_view_info(&info);
    info.use_ref_pt = c.use_ref_pt;
    const double at[2] = {100, 100};
    ASSERT_EQ(UF_DRAW_import_view_nocheck(d, view("TOP"), at, &info), 0);
    // -1 is neither expected centre, so an output left unwritten fails.
    double asked[3] = {-1, -1, -1}, scale = 0;
    ASSERT_EQ(uc6430(c.member, asked, &scale), 0) << c.member;
    EXPECT_EQ(asked[0], c.x) << c.member;
    EXPECT_EQ(asked[1], c.y) << c.member;
  }
}

}  // namespace

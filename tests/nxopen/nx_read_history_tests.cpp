// What the feature-history reader asks of the layer beyond the features'
// own queries: the parameters of instance sets as expression texts and
// values, and a feature suppressed on its own staying so while an earlier
// one of its body is suppressed and brought back.
#include <gtest/gtest.h>

#include <string>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_history.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

// Copies the text, frees the layer's buffer and sets the caller's pointer to null, so the same
// variable can go into the next ask call. A null text becomes "(null)", because building a
// std::string from a null pointer is undefined.
std::string take(char*& text) {
  std::string out = text ? text : "(null)";
  UF_free(text);
  text = nullptr;
  return out;
}

// The height 10 puts the boss on the top face of the 10 high plates used below. A failed call
// gives NULL_TAG.
tag_t boss_on(tag_t on, double x, double y) {
  const double at[3] = {x, y, 10}, up[3] = {0, 0, 1};
  tag_t f = NULL_TAG;
  return UF_MODL_create_boss(at, up, "4", "2", "0", on, &f) == 0 ? f : NULL_TAG;
}

// Makes a 3 by 2 linear set with spacings 2.5 and 3, or a circular set of four at 90 degrees about
// (5, 5). The feature goes in through a list that is deleted whether or not the call succeeds.
tag_t set_of(tag_t feature, bool linear) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  UF_MODL_put_list_item(list, feature);
  tag_t set = NULL_TAG;
  const double centre[3] = {5, 5, 0}, up[3] = {0, 0, 1};
  // Just "n=3" and "a=90" name their expressions; the other parameters are bare values, which the
  // tests look for behind an "=".
  const int s = linear ? UF_MODL_create_linear_iset(0, "n=3", "2.5", "2", "3", list, &set)
                       : UF_MODL_create_circular_iset(0, centre, up, "4", "a=90", list, &set);
  UF_MODL_delete_list(&list);
  return s == 0 ? set : NULL_TAG;
}

TEST_F(Nx_test, LinearSetParametersAsTextsAndValues) {
  const tag_t plate = block({0, 0, 0}, 10, 10, 10);
  const tag_t set = set_of(boss_on(plate, 2, 2), true);
  ASSERT_NE(set, NULL_TAG);
  char *nx = nullptr, *ny = nullptr, *dx = nullptr, *dy = nullptr;
  // Mode 1 asks for whole expression texts. The named one is compared in full, the others from the
  // "=" on, since their names are not set here.
  ASSERT_EQ(UF_MODL_ask_linear_iset_parms(set, 1, &nx, &ny, &dx, &dy), 0);
  EXPECT_EQ(take(nx), "n=3");
  EXPECT_NE(take(ny).find("=2"), std::string::npos);
  EXPECT_NE(take(dx).find("=2.5"), std::string::npos);
  EXPECT_NE(take(dy).find("=3"), std::string::npos);
  // Mode 0 gives the bare value, so "n=3" now reads "3".
  ASSERT_EQ(UF_MODL_ask_linear_iset_parms(set, 0, &nx, &ny, &dx, &dy), 0);
  EXPECT_EQ(take(nx), "3");
  EXPECT_EQ(take(ny), "2");
  EXPECT_EQ(take(dx), "2.5");
  EXPECT_EQ(take(dy), "3");
  EXPECT_EQ(UF_MODL_ask_linear_iset_parms(set, 2, &nx, &ny, &dx, &dy), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MODL_ask_linear_iset_parms(plate, 1, &nx, &ny, &dx, &dy), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_linear_iset_parms(set, 1, nullptr, &ny, &dx, &dy), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MODL_ask_linear_iset_parms(NULL_TAG, 1, &nx, &ny, &dx, &dy), UF_ERR_BAD_TAG);
  // take() left nx null after the last good read, so this shows that the refused calls put nothing
  // there.
  EXPECT_EQ(nx, nullptr);
}

TEST_F(Nx_test, CircularSetParametersHaveNoRadius) {
  const tag_t plate = block({0, 0, 0}, 10, 10, 10);
  const tag_t set = set_of(boss_on(plate, 5, 2), false);
  ASSERT_NE(set, NULL_TAG);
  char *radius = nullptr, *number = nullptr, *angle = nullptr;
  ASSERT_EQ(UF_MODL_ask_circular_iset_parms(set, 1, &radius, &number, &angle), 0);
  // The set was made from a centre and an axis, so there is no radius expression to return, and
  // the call still succeeds.
  EXPECT_EQ(radius, nullptr);
  EXPECT_NE(take(number).find("=4"), std::string::npos);
  EXPECT_EQ(take(angle), "a=90");
  ASSERT_EQ(UF_MODL_ask_circular_iset_parms(set, 0, &radius, &number, &angle), 0);
  EXPECT_EQ(take(number), "4");
  EXPECT_EQ(take(angle), "90");
  EXPECT_EQ(UF_MODL_ask_circular_iset_parms(plate, 0, &radius, &number, &angle), UF_ERR_WRONG_CLASS);
  // The same call succeeded a few lines up, so the error expected next can come from nothing but
  // the fault set here.
  nx_fault_set("UF_MODL_ask_circular_iset_parms", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MODL_ask_circular_iset_parms(set, 0, &radius, &number, &angle), UF_ERR_BAD_VALUE);
}

// Gives -1 when the question itself fails, which matches neither the 0 nor the 1 the test expects.
int suppressed(tag_t f) {
  int s = -1;
  return UF_MODL_ask_suppress_feature(f, &s) == 0 ? s : -1;
}

int apply(bool suppress, tag_t f) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  UF_MODL_put_list_item(list, f);
  const int s = suppress ? UF_MODL_suppress_feature(list) : UF_MODL_unsuppress_feature(list);
  UF_MODL_delete_list(&list);
  return s;
}

TEST_F(Nx_test, ALaterFeatureSuppressedOnItsOwnStaysSuppressed) {
  const tag_t plate = block({0, 0, 0}, 10, 10, 10);
  const tag_t first = boss_on(plate, 3, 3);
  const tag_t second = boss_on(plate, 7, 7);
  ASSERT_NE(second, NULL_TAG);
  // Saved before anything is suppressed, as the text the part must return to at the end.
  ASSERT_EQ(UF_PART_save_as(file("all").c_str()), 0);
  // The later boss goes first, so it is already suppressed on its own when the earlier one
  // follows.
  ASSERT_EQ(apply(true, second), 0);
  ASSERT_EQ(apply(true, first), 0);
  EXPECT_EQ(suppressed(first), 1);
  EXPECT_EQ(suppressed(second), 1);
  ASSERT_EQ(apply(false, first), 0);
  EXPECT_EQ(suppressed(first), 0);
  EXPECT_EQ(suppressed(second), 1) << "suppressed on its own before";
  ASSERT_EQ(apply(false, second), 0);
  EXPECT_EQ(suppressed(second), 0);
  ASSERT_EQ(UF_PART_save_as(file("back").c_str()), 0);
  // Compared inside EXPECT_TRUE, so a failure does not print both part files.
  EXPECT_TRUE(read_whole_file(file("back")) == read_whole_file(file("all")));
}

}  // namespace

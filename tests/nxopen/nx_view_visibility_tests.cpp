// What views show: layer masks in both modes, clipping, erasures and
// view-dependent edits, view-dependent objects, and the visible objects of
// a view against layers, blanking, erasure and dependency.
#include <algorithm>
#include <string>

#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_view_visibility = Nx_drafting_test;

// Answers for one object by searching the fixture's whole list of what the view shows, matched by
// tag, so both positive and negative checks can go through it.
bool shows(const char* view_name, tag_t object) {
  const std::vector<tag_t> objects = Nx_drafting_test::shown(Nx_drafting_test::view(view_name));
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// Copies the returned array into a vector before UF_free releases it, so callers own nothing from
// the API. An object with no edits gives count 0, and the range from data to data + 0 is then
// empty even when data is still null.
std::vector<UF_VIEW_vde_data_t> edits_of(tag_t object) {
  int count = 0;
  UF_VIEW_vde_data_t* data = nullptr;
  EXPECT_EQ(UF_VIEW_ask_vde_data(object, &count, &data), 0);
  std::vector<UF_VIEW_vde_data_t> edits(data, data + count);
  UF_free(data);
  return edits;
}

// The cases separate the two modes. In mode 1 the part status and the mask must both allow the
// layer: inactive with flag 1 stays hidden. In mode 2 the mask alone decides: inactive with flag 1
// is shown.
TEST_F(Nx_view_visibility, ALayerMaskHidesLayersInEitherMode) {
  const tag_t p = point(1, 2, 3);
  ASSERT_EQ(UF_OBJ_set_layer(p, 5), 0);
  struct Case {
    int part_status;  // of layer 5
    int mode;         // 0: no mask
    int flag;         // of layer 5 in the mask
    bool visible;
  };
  const Case cases[] = {
      {UF_LAYER_ACTIVE_LAYER, 0, 1, true},   {UF_LAYER_INACTIVE_LAYER, 0, 1, false},
      {UF_LAYER_ACTIVE_LAYER, 1, 0, false},  {UF_LAYER_INACTIVE_LAYER, 1, 1, false},
      {UF_LAYER_ACTIVE_LAYER, 1, 1, true},   {UF_LAYER_INACTIVE_LAYER, 2, 1, true},
      {UF_LAYER_ACTIVE_LAYER, 2, 0, false},  {UF_LAYER_REFERENCE_LAYER, 1, 1, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "V" + std::to_string(++n);
    // Each case works on its own copy of TOP, V1 to V8, so a mask set for one case cannot reach
    // the next. The part status of layer 5 is shared, which is why every case sets it again.
    ASSERT_EQ(uc6450("TOP", name.c_str(), 1, 0), 0);
    ASSERT_EQ(UF_LAYER_set_status(5, c.part_status), 0);
    if (c.mode) {
      int flags[UF_LAYER_MAX_LAYER];
      std::fill(flags, flags + UF_LAYER_MAX_LAYER, 1);
      // Layers count from 1 and the array from 0, so layer 5 is flags[4].
      flags[4] = c.flag;
      ASSERT_EQ(uc6447(name.c_str(), c.mode, flags), 0);
    }
    EXPECT_EQ(shows(name.c_str(), p), c.visible) << "case " << n;
    int mode = -1, flags[UF_LAYER_MAX_LAYER];
    ASSERT_EQ(uc6446(name.c_str(), &mode, flags), 0);
    EXPECT_EQ(mode, c.mode) << "case " << n;
    // The flags read back are the resulting visibility, not the mask as stored: case 4 sets flag 1
    // in mode 1 on an inactive layer and reads 0.
    EXPECT_EQ(flags[4], c.visible ? 1 : 0) << "case " << n;
  }
  // All zeros is a valid mask, so mode 3 is the only fault in the first call; the 2 in flags[9] is
  // then the only fault in the second.
  int flags[UF_LAYER_MAX_LAYER] = {};
  EXPECT_EQ(uc6447("TOP", 3, flags), UF_ERR_BAD_VALUE);
  flags[9] = 2;
  EXPECT_EQ(uc6447("TOP", 2, flags), UF_ERR_BAD_VALUE);
  // The mask still holds the bad 2, yet the answer is 1, so the view name is checked before the
  // flags.
  EXPECT_EQ(uc6447("NOVIEW", 2, flags), 1);
}

// Index 0 is the front plane and index 1 the back one. With both at status 2 the front distance
// must not lie behind the back one: -20 against 30 gives 31, while 30 against -20 is accepted.
TEST_F(Nx_view_visibility, AFrontPlaneBehindTheBackOneIsRefusedUntilTheCallIsSwapped) {
  int status[2] = {0, 0};
  double distance[2] = {9, 9};
  ASSERT_EQ(uc6436("TOP", status, distance), 0);
  EXPECT_EQ(status[0], 1);
  EXPECT_EQ(status[1], 1);
  const int at[2] = {2, 2};
  const double behind[2] = {-20, 30}, swapped[2] = {30, -20};
  EXPECT_EQ(uc6437("TOP", at, behind), 31);
  ASSERT_EQ(uc6436("TOP", status, distance), 0);
  EXPECT_EQ(status[0], 1) << "the refused call changed the clipping";
  ASSERT_EQ(uc6437("TOP", at, swapped), 0);
  ASSERT_EQ(uc6436("TOP", status, distance), 0);
  EXPECT_EQ(status[0], 2);
  EXPECT_EQ(distance[0], 30);
  EXPECT_EQ(distance[1], -20);
  ASSERT_EQ(uc6450("TOP", "TOP_COPY", 1, 0), 0);
  ASSERT_EQ(uc6436("TOP_COPY", status, distance), 0);
  EXPECT_EQ(status[1], 2) << "a saved copy keeps the clipping";
  EXPECT_EQ(distance[0], 30);
  // Status 3 takes the same distances that were refused under status 2. Status 4 is out of range
  // even though its partner, 1, is valid.
  const int automatic[2] = {3, 3}, bad[2] = {4, 1};
  EXPECT_EQ(uc6437("TOP", automatic, behind), 0) << "distances of automatic planes are not compared";
  EXPECT_EQ(uc6437("TOP", bad, swapped), UF_ERR_BAD_VALUE);
  EXPECT_EQ(uc6437("NOVIEW", at, swapped), 1);
}

// An erasure is kept as an edit over the whole range 0 to 1 with font 0 and colour -1. Erasing the
// same line twice leaves one such edit, which is why two edits are counted after the two FRONT
// calls, not three or four.
TEST_F(Nx_view_visibility, AnErasureStaysInItsViewAndEditsAreListedInOrder) {
  const tag_t l = line(0, 0, 10, 0), p = point(5, 5, 0);
  ASSERT_EQ(uc6400("TOP", l), 0);
  ASSERT_EQ(uc6400("TOP", l), 0);
  EXPECT_EQ(shown(view("TOP")), std::vector<tag_t>{p});
  EXPECT_EQ(shown(view("FRONT")), (std::vector<tag_t>{l, p}));
  // Both calls use the range 0.2 to 0.5, so the second, with colour 5, takes the place of the
  // first, with -1.
  const double part_range[2] = {0.2, 0.5};
  ASSERT_EQ(uc6406("FRONT", l, part_range, -1, 2, 1), 0);
  ASSERT_EQ(uc6406("FRONT", l, part_range, 5, 2, 1), 0);
  std::vector<UF_VIEW_vde_data_t> edits = edits_of(l);
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].view_tag, view("TOP"));
  EXPECT_EQ(edits[0].start_parameter, 0);
  EXPECT_EQ(edits[0].end_parameter, 1);
  EXPECT_EQ(edits[0].font, 0);
  EXPECT_EQ(edits[0].color, -1);
  EXPECT_EQ(edits[1].view_tag, view("FRONT"));
  EXPECT_EQ(edits[1].start_parameter, 0.2);
  EXPECT_EQ(edits[1].color, 5) << "an edit of the same range replaces the earlier one";
  EXPECT_EQ(edits[1].font, 2);
  EXPECT_EQ(edits[1].width, 1);
  const double later[2] = {0.6, 0.9};
  ASSERT_EQ(uc6406("FRONT", l, later, -1, 3, -1), 0);
  edits = edits_of(l);
  ASSERT_EQ(edits.size(), 3u) << "an edit of another range is kept beside it";
  EXPECT_EQ(edits[1].color, 5);
  EXPECT_EQ(edits[2].start_parameter, 0.6);
  EXPECT_EQ(edits[2].font, 3);
  EXPECT_TRUE(shows("FRONT", l)) << "a part of the line is only redrawn";
  const double whole[2] = {0, 1};
  // The two partial edits made earlier in FRONT do not keep the line visible once the whole range
  // has font 0.
  ASSERT_EQ(uc6406("FRONT", l, whole, -1, 0, -1), 0);
  EXPECT_FALSE(shows("FRONT", l)) << "font 0 over the whole line hides it";
  EXPECT_TRUE(shows("RIGHT", l));
}

// Each row spoils one argument of an otherwise acceptable call. The small codes tell the faults
// apart: 1 for an unknown view, 2 for a malformed name, 3 for an object of the wrong kind.
TEST_F(Nx_view_visibility, RefusedEditsAndErasuresChangeNothing) {
  const tag_t l = line(0, 0, 10, 0), p = point(5, 5, 0);
  tag_t expression = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_exp_tag("a=1", &expression), 0);
  struct Case {
    const char* what;
    const char* view_name;
    tag_t object;
    double range[2];
    int color, font, width, status;
  };
  // The escape \x01 ends before P, since P is not a hexadecimal digit; the name is therefore T, O,
  // byte 1, P.
  const Case cases[] = {
      {"no view", "NOVIEW", l, {0, 1}, -1, 1, -1, 1},
      {"a control byte", "TO\x01P", l, {0, 1}, -1, 1, -1, 2},
      {"a point", "TOP", p, {0, 1}, -1, 1, -1, 3},
      {"reversed", "TOP", l, {0.6, 0.5}, -1, 1, -1, UF_ERR_BAD_VALUE},
      {"beyond 1", "TOP", l, {0.5, 1.5}, -1, 1, -1, UF_ERR_BAD_VALUE},
      {"colour 0", "TOP", l, {0, 1}, 0, 1, -1, UF_ERR_BAD_VALUE},
      {"font 12", "TOP", l, {0, 1}, -1, 12, -1, UF_ERR_BAD_VALUE},
      {"width 3", "TOP", l, {0, 1}, -1, 1, 3, UF_ERR_BAD_VALUE},
      {"a dead tag", "TOP", 999999, {0, 1}, -1, 1, -1, UF_ERR_BAD_TAG},
  };
  for (const Case& c : cases) EXPECT_EQ(uc6406(c.view_name, c.object, c.range, c.color, c.font, c.width), c.status) << c.what;
  // An expression and a view are both live tags, so the refusal is 3 for their kind, not a bad
  // tag.
  EXPECT_EQ(uc6400("TOP", expression), 3);
  EXPECT_EQ(uc6400("TOP", view("FRONT")), 3);
  EXPECT_EQ(uc6400("NOVIEW", l), 1);
  EXPECT_TRUE(edits_of(l).empty());
  EXPECT_TRUE(shows("TOP", l));
}

// All objects are made and changed first and checked afterwards, so each expectation must hold
// with the side effects of the other cases in place.
TEST_F(Nx_view_visibility, WhatAViewShowsFollowsLayersBlankingErasureAndDependency) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything and work on the
    // object's tag alone.
    void (*make)(tag_t object);
    bool in_top, in_front;
  };
  const Case cases[] = {
      {"plain", [](tag_t) {}, true, true},
      {"on an inactive layer",
       [](tag_t o) {
         // Layers 9 and 12 are each used by one case, so switching off layer 9 or masking layer 12
         // hides no other case's line.
         UF_OBJ_set_layer(o, 9);
         UF_LAYER_set_status(9, UF_LAYER_INACTIVE_LAYER);
       },
       false, false},
      {"blanked", [](tag_t o) { UF_OBJ_set_blank_status(o, UF_OBJ_BLANKED); }, false, false},
      {"erased in TOP", [](tag_t o) { uc6400("TOP", o); }, false, true},
      {"view dependent in FRONT", [](tag_t o) { uc6402("FRONT", o); }, false, true},
      {"hidden in FRONT by its mask",
       [](tag_t o) {
         UF_OBJ_set_layer(o, 12);
         int flags[UF_LAYER_MAX_LAYER];
         std::fill(flags, flags + UF_LAYER_MAX_LAYER, 1);
         flags[11] = 0;
         uc6447("FRONT", 1, flags);
       },
       true, false},
  };
  std::vector<tag_t> objects;
  for (const Case& c : cases) {
    // The size is read before the push, so the lines lie at y = 0, 1, 2 and so on and never
    // coincide.
    objects.push_back(line(0, static_cast<double>(objects.size()), 10, 0));
    c.make(objects.back());
  }
  for (std::size_t k = 0; k < objects.size(); ++k) {
    EXPECT_EQ(shows("TOP", objects[k]), cases[k].in_top) << cases[k].what;
    EXPECT_EQ(shows("FRONT", objects[k]), cases[k].in_front) << cases[k].what;
  }
}

TEST_F(Nx_view_visibility, AViewDependentObjectBelongsToOneViewAndNotesGoToTheSheet) {
  const tag_t p = point(1, 1, 1);
  int status = -1;
  // Filled with "x" so that the empty name expected below can only come from uc6409 writing it.
  char name[UF_OBJ_NAME_LEN + 1] = "x";
  ASSERT_EQ(uc6409(p, &status, name), 0);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(name, "");
  ASSERT_EQ(uc6402("TOP", p), 0);
  ASSERT_EQ(uc6409(p, &status, name), 0);
  EXPECT_EQ(status, 1);
  EXPECT_STREQ(name, "TOP");
  EXPECT_EQ(shown(view("TOP"), UF_VIEW_DEPENDENT_OBJECTS), std::vector<tag_t>{p});
  ASSERT_EQ(uc6402("FRONT", p), 0);
  EXPECT_TRUE(shown(view("TOP"), UF_VIEW_DEPENDENT_OBJECTS).empty()) << "it moved";
  EXPECT_FALSE(shows("TOP", p));
  EXPECT_TRUE(shows("FRONT", p));
  const tag_t d1 = drawing("D1");
  ASSERT_EQ(import(d1, "TOP"), 0);
  // The display state at the moment of making decides the owner: the note and frame made in state
  // 2 belong to the sheet D1@0, and the note made after the return to state 1 belongs to the
  // model.
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  char line1[] = "NOTE", line2[] = "<W1@TEXT>";
  char* lines[] = {line1, line2};
  const double origin[3] = {20, 30, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(2, lines, origin, 0, &note), 0);
  const tag_t frame = line(0, 0, 420, 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  // Returns the tag from a lambda called at once; a failed call leaves it NULL_TAG, which the
  // assertion below catches.
  const tag_t model_note = [] {
    char text[] = "MODEL";
    char* one[] = {text};
    const double at[3] = {0, 0, 0};
    tag_t t = NULL_TAG;
    UF_DRF_create_note(1, one, at, 0, &t);
    return t;
  }();
  ASSERT_NE(model_note, NULL_TAG);
  EXPECT_EQ(shown(view("D1@0")), (std::vector<tag_t>{note, frame})) << "the sheet shows only what belongs to it";
  EXPECT_EQ(shown(view("D1@0"), UF_VIEW_DEPENDENT_OBJECTS), (std::vector<tag_t>{note, frame}));
  EXPECT_FALSE(shows("TOP@1", note));
  EXPECT_FALSE(shows("TOP", frame)) << "a curve made in drawing state is the sheet's";
  EXPECT_TRUE(shows("TOP@1", model_note));
  ASSERT_EQ(uc6409(note, &status, name), 0);
  EXPECT_STREQ(name, "D1@0");
  int type, subtype;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(note, &type, &subtype), 0);
  EXPECT_EQ(type, UF_drafting_entity_type);
  EXPECT_EQ(subtype, UF_draft_note_subtype);
}

}  // namespace

// Annotation data read back against what it was made from: text items and
// text boxes of notes in model space and in a turned, scaled member view;
// the data-block routines and the queries refusing what they cannot answer
// without writing anything.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_brep.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/nxopen/nx_part_report.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/support/nxopen/nx_text_measure.h"

namespace {

using Nx_annotation_data = Nx_drafting_test;

// The call takes writable char pointers, so the lines are copied first and the pointers taken from
// the copies, which must not grow or go before the call is done. A refused call is recorded
// without stopping the caller, so tests that index the items assert on their number first.
tag_t make_note(const std::vector<std::string>& texts, const double origin[3]) {
  std::vector<std::string> copies = texts;
  std::vector<char*> lines;
  for (std::string& t : copies) lines.push_back(t.data());
  tag_t note = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &note), 0);
  return note;
}

// The answers of one UF_DRF_ask_ann_data call. The tests read data as a block that names its item:
// data[0] is the item's number counted from 1, data[1] the byte length of its first line, data[7]
// the annotation's tag and data[9] the item's type. The line, arc and arrow queries take this
// block back.
struct Item {
  int data[10];
  int type, form, segments;
  double origin[2], angle;
};

// Every item the mask takes, in cycle order.
std::vector<Item> items_of(tag_t annotation, const int mask[4]) {
  std::vector<Item> items;
  // The flag carries the cycle: 0 asks for the first item, and the value written back goes in
  // unchanged with the next call. It has to live outside the loop, or every round would read the
  // first item again.
  int flag = 0;
  // The bound ends the test if the cycle should never report its end. A refused call ends the loop
  // just as the last item does, so a caller sees a failure as a list that is too short.
  for (int guard = 0; guard < 1000; ++guard) {
    Item item{};
    // The call takes the tag by address, so it gets a copy; the check below shows that it comes
    // back unchanged.
    tag_t a = annotation;
    if (UF_DRF_ask_ann_data(&a, mask, &flag, item.data, &item.type, &item.form, &item.segments, item.origin,
                            &item.angle) != 0 ||
        flag == 0)
      break;
    EXPECT_EQ(a, annotation);
    items.push_back(item);
  }
  return items;
}

// The mask has one switch for each kind of item, in the order lines, arcs, text, arrows.
const int every_item[4] = {1, 1, 1, 1};

// Where a model point lies on the sheet in a member view: its view
// coordinates about the view's centre, scaled, turned and moved to the
// view's reference point.
void on_sheet(const char* view_name, double scale, double degrees, const double ref[2], const double p[3],
              double out[2]) {
  // An ASSERT leaves this helper alone, which is why it returns nothing: the test goes on with out
  // as it was, and the comparison after it fails as well.
  double m[9], centre[3], view_scale;
  ASSERT_EQ(uc6433(view_name, m), 0);
  ASSERT_EQ(uc6430(view_name, centre, &view_scale), 0);
  double a = 0, b = 0;
  for (int q = 0; q < 3; ++q) {
    // Row 0 of the view matrix is the view's horizontal axis and row 1 its vertical one, so a and
    // b are the point's distances from the centre along them. The depth along row 2 does not count
    // on the sheet.
    a += m[q] * (p[q] - centre[q]);
    b += m[3 + q] * (p[q] - centre[q]);
  }
  const double t = degrees * M_PI / 180;
  // A counterclockwise turn after scaling. With scale 2 and 30 degrees, a = 1 and b = 0 land at
  // the reference point plus (1.732, 1).
  out[0] = ref[0] + scale * (std::cos(t) * a - std::sin(t) * b);
  out[1] = ref[1] + scale * (std::sin(t) * a + std::cos(t) * b);
}

// One note to make: where names the case in a failure message, and origin is in model coordinates
// even for the round in the member view.
struct Note_case {
  const char* where;
  std::vector<std::string> lines;
  double origin[3];
};

// The multibyte literals are split because a hex escape takes in all the hex digits after it:
// unsplit, the 12 and the f would become part of the escape. The first line there is 7 bytes but 6
// characters, which tells a byte count from a character count.
const Note_case note_cases[] = {
    {"one line", {"HOLE"}, {20, 30, 0}},
    {"three lines off the plane", {"FIRST", "SECOND LINE", "3"}, {-5, 12.5, 7}},
    {"multibyte line", {"\xc3\x98" "12 H7", "R\xc3\xa9" "f"}, {1, 2, 3}},
};

// The note's character size, aspect ratio and gap factor.
void lettering_of(tag_t note, double& size, double& aspect, double& gap) {
  // The preference calls fill arrays of fixed length, 100 integers, 70 reals and two texts of 27
  // bytes, so these sizes must not shrink.
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_object_preferences(note, mpi, mpr, r, d), 0);
  // Read from the note itself and not from the part's preferences, so the expected box follows the
  // lettering that the note really carries.
  size = mpr[44];
  aspect = mpr[45];
  gap = mpr[46];
}

// Character width is size times aspect: a size of 5 with an aspect of 0.8 passes 4 on.
double expected_length(const std::vector<std::string>& lines, double size, double aspect, double gap) {
  return nx_drawn_lines_length(lines, size * aspect, gap);
}

// Each note is checked twice, once as made and once after it is put into the member view. The
// expected values are worked out here from the case, the note's lettering and the view's
// placement, not taken from another query.
TEST_F(Nx_annotation_data, NotesGiveTheirLinesAndTextBoxInModelSpaceAndInATurnedScaledMemberView) {
  // The line space factor 1: rows 1.5 character sizes apart.
  ASSERT_EQ(set_general_line_space(1), 0);
  const tag_t d = drawing("SHEET1");
  UF_DRAW_view_info_t info;
  // Fills the whole record with its defaults, so it must come before the scale is set.
  UF_DRAW_initialize_view_info(&info);
  info.view_scale = 2;
  const double ref[2] = {150, 120};
  ASSERT_EQ(UF_DRAW_import_view_nocheck(d, view("FRONT"), ref, &info), 0);
  // The imported copy of FRONT is found under the name FRONT@1. Scale 2, 30 degrees and ref must
  // agree with the arguments given to on_sheet below.
  const tag_t member = view("FRONT@1");
  ASSERT_NE(member, NULL_TAG);
  ASSERT_EQ(UF_DRAW_set_view_angle(member, 30), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  for (const bool in_view : {false, true}) {
    for (const Note_case& c : note_cases) {
      SCOPED_TRACE(std::string(c.where) + (in_view ? " in FRONT@1" : " in model space"));
      const tag_t note = make_note(c.lines, c.origin);
      if (in_view) {
        // From here on the note is measured in sheet coordinates, so all the values expected below
        // change with in_view.
        ASSERT_EQ(uc6402("FRONT@1", note), 0);
      }
      double size = 0, aspect = 0, gap = 0;
      lettering_of(note, size, aspect, gap);
      // One text item of all the lines, at the first line's origin in the
      // drafting plane (on the sheet at the view's scale).
      const std::vector<Item> items = items_of(note, every_item);
      // This has to stop the test on a wrong count, since items[0] is read next.
      ASSERT_EQ(items.size(), 1u);
      const Item& item = items[0];
      EXPECT_EQ(item.type, UF_DRF_ann_text);
      EXPECT_EQ(item.segments, static_cast<int>(c.lines.size()));
      EXPECT_EQ(item.data[0], 1);
      // Counted in bytes, not characters: 7 for the first multibyte line.
      EXPECT_EQ(item.data[1], static_cast<int>(c.lines[0].size()));
      // The block carries the tag of its annotation, which is how later queries find the note from
      // the block alone.
      EXPECT_EQ(static_cast<tag_t>(item.data[7]), note);
      double first[2] = {c.origin[0], c.origin[1]};
      if (in_view) on_sheet("FRONT@1", 2, 30, ref, c.origin, first);
      EXPECT_NEAR(item.origin[0], first[0], 1e-9);
      EXPECT_NEAR(item.origin[1], first[1], 1e-9);
      // The angle is 0 in the view turned by 30 degrees too: the view moves and scales the text
      // but does not tilt it.
      EXPECT_EQ(item.angle, 0);
      double corner[3], length = -1, height = -1;
      ASSERT_EQ(UF_DRF_ask_annotation_text_box(note, corner, &length, &height), 0);
      const double factor = in_view ? 2 : 1;
      const double n = static_cast<double>(c.lines.size());
      EXPECT_NEAR(length, factor * expected_length(c.lines, size, aspect, gap), 1e-9);
      // One character size for the first line and 1.5 for each further one: three lines are 4
      // sizes high in model space and 8 in the view at scale 2.
      EXPECT_NEAR(height, factor * (size + 1.5 * size * (n - 1)), 1e-9);
      // The corner is the upper left one, one character size above the origin of the first line,
      // and it keeps the depth of the origin.
      double expected[3] = {c.origin[0], c.origin[1] + size, c.origin[2]};
      if (in_view) {
        on_sheet("FRONT@1", 2, 30, ref, c.origin, expected);
        // The rise is added after the point is on the sheet, straight up and doubled by the scale,
        // because the text stays level while the view is turned. Adding it before on_sheet would
        // turn it with the view.
        expected[1] += 2 * size;
        // A point on the sheet has no depth, whatever z the model origin had.
        expected[2] = 0;
      }
      for (int q = 0; q < 3; ++q) EXPECT_NEAR(corner[q], expected[q], 1e-9) << q;
    }
  }
}

// In the model a note lies in the plane of the WCS: its origin is given in
// the WCS, a turned WCS becomes its own matrix, and its text item lies in
// that plane.  In the drawing its origin is the sheet's.
TEST_F(Nx_annotation_data, AModelNoteLiesInThePlaneOfTheWcs) {
  // The rows are the axes of the WCS: x along absolute x, y along absolute z, and the normal along
  // negative absolute y.
  const double front[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0}, at[3] = {10, 20, 30};
  tag_t matrix = NULL_TAG, csys = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(front, &matrix), 0);
  ASSERT_EQ(UF_CSYS_create_csys(at, matrix, &csys), 0);
  ASSERT_EQ(UF_CSYS_set_wcs(csys), 0);
  const double given[3] = {5, 6, 7};
  const tag_t note = make_note({"FRONT"}, given);
  double origin[3];
  ASSERT_EQ(UF_DRF_ask_origin(note, origin), 0);
  // The given (5, 6, 7) goes along those axes from (10, 20, 30): 5 adds to x, 6 adds to z and 7 is
  // taken from y, which gives (15, 13, 36).
  const double absolute[3] = {10 + 5, 20 - 7, 30 + 6};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(origin[k], absolute[k], 1e-12) << k;
  tag_t own = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(note, &own), 0);
  double rows[9];
  ASSERT_EQ(UF_CSYS_ask_matrix_values(own, rows), 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(rows[k], front[k]) << k;
  const std::vector<Item> items = items_of(note, every_item);
  ASSERT_EQ(items.size(), 1u);
  // The item's origin is the absolute origin measured along the note's own axes, so (15, 13, 36)
  // gives 15 and 36. It is neither the given (5, 6) nor the absolute x and y.
  EXPECT_NEAR(items[0].origin[0], 15, 1e-12);
  EXPECT_NEAR(items[0].origin[1], 36, 1e-12);
  // Under the absolute WCS a note keeps its origin and has no matrix of
  // its own: it answers the drafting plane's.
  tag_t absolute_csys = NULL_TAG;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {0, 0, 0};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  ASSERT_EQ(UF_CSYS_create_csys(zero, matrix, &absolute_csys), 0);
  ASSERT_EQ(UF_CSYS_set_wcs(absolute_csys), 0);
  const tag_t plain = make_note({"TOP"}, given);
  ASSERT_EQ(UF_DRF_ask_origin(plain, origin), 0);
  // Compared exactly, since an identity WCS at zero must leave the numbers untouched.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(origin[k], given[k]) << k;
  // Cleared so that the matrix left from the first note cannot pass for this one's answer.
  own = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(plain, &own), 0);
  ASSERT_EQ(UF_CSYS_ask_matrix_values(own, rows), 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(rows[k], identity[k]) << k;
}

// A note has just a text item, so a mask with everything except text must give nothing. Since
// items_of also returns an empty list when the call fails, the second mask is needed to show that
// the same note does answer.
TEST_F(Nx_annotation_data, TheMaskTakesOnlyTheItemsItAsksFor) {
  const double origin[3] = {0, 0, 0};
  const tag_t note = make_note({"A", "B"}, origin);
  const int lines_arcs_arrows[4] = {1, 1, 0, 1};
  EXPECT_TRUE(items_of(note, lines_arcs_arrows).empty());
  const int text[4] = {0, 0, 1, 0};
  EXPECT_EQ(items_of(note, text).size(), 1u);
}

// The block comes from a text item, so the line, arc and arrow queries must refuse it in any case.
// Spoiling one entry at a time shows which refusal comes first: a bad tag or a bad item is
// reported before the wrong kind of item.
TEST_F(Nx_annotation_data, DataBlocksAreReadOnlyForTheItemsTheyName) {
  const double origin[3] = {4, 5, 0};
  const tag_t note = make_note({"ONE", "TWO"}, origin);
  const std::vector<Item> items = items_of(note, every_item);
  ASSERT_EQ(items.size(), 1u);
  int block[10];
  std::memcpy(block, items[0].data, sizeof block);
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // with a capture would not convert.
    void (*spoil)(int*);
    int status;
  };
  // The note has one item, so 2 is already past the last and 0 is before the first. Entry 9 must
  // agree with the item's real type, and entry 7 must be the tag of a living annotation.
  const Case cases[] = {
      {"the text item as it is", [](int*) {}, UF_ERR_WRONG_CLASS},
      {"an item number past the last", [](int* b) { b[0] = 2; }, UF_ERR_BAD_VALUE},
      {"item number 0", [](int* b) { b[0] = 0; }, UF_ERR_BAD_VALUE},
      {"a type the item is not", [](int* b) { b[9] = UF_DRF_ann_lines; }, UF_ERR_BAD_VALUE},
      {"no annotation", [](int* b) { b[7] = 0; }, UF_ERR_BAD_TAG},
      {"an unknown annotation", [](int* b) { b[7] = 987654; }, UF_ERR_BAD_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils a fresh copy, so one case's change does not reach the next, and block stays
    // whole for the checks after the loop.
    int spoiled[10];
    std::memcpy(spoiled, block, sizeof block);
    c.spoil(spoiled);
    // The value -7 marks each output before the calls; finding it afterwards shows that a refused
    // query wrote nothing there.
    double start[2] = {-7, -7}, end[2] = {-7, -7}, a0 = -7, a1 = -7;
    UF_DRF_arrow_info_t arrow{};
    arrow.arrow_type = -7;
    EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(spoiled, 1, start, end), c.status);
    EXPECT_EQ(UF_DRF_ask_ann_arc_seg_angles(spoiled, 1, &a0, &a1), c.status);
    EXPECT_EQ(UF_DRF_ask_arrow_data(spoiled, &arrow), c.status);
    EXPECT_EQ(start[0], -7);
    EXPECT_EQ(end[1], -7);
    EXPECT_EQ(a0, -7);
    EXPECT_EQ(a1, -7);
    EXPECT_EQ(arrow.arrow_type, -7);
  }
  double start[2], end[2], a0;
  EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(nullptr, 1, start, end), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(block, 1, nullptr, end), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_ask_ann_arc_seg_angles(block, 1, &a0, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_ask_arrow_data(block, nullptr), UF_ERR_NULL_ARGUMENT);
  // A block outlives its note only as a refusal.
  ASSERT_EQ(UF_OBJ_delete_object(note), 0);
  // The block keeps its numbers when the note is deleted, but it holds a tag and not the data
  // itself, so the query has to look the note up again and fails.
  EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(block, 1, start, end), UF_ERR_BAD_TAG);
}

TEST_F(Nx_annotation_data, QueriesAnswerForNotesAndRefuseWhatTheyCannotAnswer) {
  const double origin[3] = {1, 1, 0};
  const tag_t note = make_note({"NOTE"}, origin);
  const tag_t line = Nx_drafting_test::line(0, 0, 10, 0);

  int count = -1;
  // Starts as a pointer that is not null, so that finding null afterwards proves the call wrote
  // it. It is never followed.
  UF_DRF_assoc_data_t* assoc = reinterpret_cast<UF_DRF_assoc_data_t*>(&count);
  ASSERT_EQ(UF_DRF_ask_associativity_data(note, &count, &assoc), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(assoc, nullptr);
  logical has = true;
  ASSERT_EQ(UF_DRF_has_associative_origin(note, &has), 0);
  EXPECT_FALSE(has);
  UF_DRF_assoc_origin_t data{};
  data.origin_type = -7;
  double at[3] = {-7, -7, -7};
  EXPECT_EQ(UF_DRF_ask_associative_origin(note, &data, at), UF_ERR_BAD_VALUE) << "a note has no associative origin";
  // The marks set above survive the refusal, in the record and in the point.
  EXPECT_EQ(data.origin_type, -7);
  EXPECT_EQ(at[0], -7);

  // Each query of each object it cannot answer, and with a null table.
  logical reference = 7;
  UF_DRF_ordorigin_info_t ord{};
  ord.quadrant_type = -7;
  struct Case {
    const char* what;
    int status;
    int expected;
  };
  // The calls run while the table is being filled, in the order written, so the loop only compares
  // statuses. The checks after it cover all of these calls at once: none of them may have changed
  // the shared variables.
  const Case cases[] = {
      {"reference type of a note", UF_DRF_ask_dim_reference_type(note, &reference), UF_ERR_WRONG_CLASS},
      {"reference type of nothing", UF_DRF_ask_dim_reference_type(555555, &reference), UF_ERR_BAD_TAG},
      {"reference type, null flag", UF_DRF_ask_dim_reference_type(note, nullptr), UF_ERR_NULL_ARGUMENT},
      {"ordinate origin of a note", UF_DRF_ask_ordorigin_info(note, &ord), UF_ERR_WRONG_CLASS},
      {"ordinate origin, null record", UF_DRF_ask_ordorigin_info(note, nullptr), UF_ERR_NULL_ARGUMENT},
      {"associativity of a line", UF_DRF_ask_associativity_data(line, &count, &assoc), UF_ERR_WRONG_CLASS},
      {"associativity of nothing", UF_DRF_ask_associativity_data(555555, &count, &assoc), UF_ERR_BAD_TAG},
      {"associativity, null table", UF_DRF_ask_associativity_data(note, &count, nullptr), UF_ERR_NULL_ARGUMENT},
      {"associative origin of a line", UF_DRF_has_associative_origin(line, &has), UF_ERR_WRONG_CLASS},
      {"text box of a line", UF_DRF_ask_annotation_text_box(line, at, &at[0], &at[1]), UF_ERR_WRONG_CLASS},
      {"text box, null height", UF_DRF_ask_annotation_text_box(note, at, &at[0], nullptr), UF_ERR_NULL_ARGUMENT},
      {"annotation data of a line", [&] {
         // This query needs locals of its own, so a lambda holds them and is called on the spot to
         // give its status to the table.
         tag_t a = line;
         int flag = 0, block[10], type, form, segments;
         double o[2], angle;
         return UF_DRF_ask_ann_data(&a, every_item, &flag, block, &type, &form, &segments, o, &angle);
       }(), UF_ERR_WRONG_CLASS},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  EXPECT_EQ(reference, 7);
  EXPECT_EQ(ord.quadrant_type, -7);
  EXPECT_EQ(at[0], -7);
  // Still the 0 and the false that the successful queries on the note gave above, not something
  // left by the refusals.
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(has);
}

TEST_F(Nx_annotation_data, LetteringPreferencesAreTheDraftingPreferencesPerTextKind) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  // All the preferences are read first, because they are set as whole arrays: the four entries
  // changed below go back together with the rest as they were.
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  mpr[32] = 2.5;  // dimension text size
  mpr[45] = 0.8;  // general text aspect ratio
  mpi[88] = 4;    // general text font
  mpi[78] = 12;   // dimension text colour
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  UF_DRF_lettering_preferences_t lettering{};
  ASSERT_EQ(UF_DRF_ask_lettering_preferences(&lettering), 0);
  EXPECT_EQ(lettering.dimension_text.size, 2.5);
  EXPECT_EQ(lettering.dimension_text.color, 12);
  EXPECT_EQ(lettering.general_text.aspect_ratio, 0.8);
  EXPECT_EQ(lettering.general_text.font, 4);
  // These entries were not changed, so they are compared with what the part already held. They tie
  // further places of the array to the text kinds: 36 to appended text, 43 to tolerance text and
  // 46 to general text.
  EXPECT_EQ(lettering.appended_text.size, mpr[36]);
  EXPECT_EQ(lettering.tolerance_text.line_space_factor, mpr[43]);
  EXPECT_EQ(lettering.general_text.char_space_factor, mpr[46]);
  EXPECT_EQ(UF_DRF_ask_lettering_preferences(nullptr), UF_ERR_NULL_ARGUMENT);
  // Starts true, so the false expected below has to come from the call.
  logical suppressed = true;
  ASSERT_EQ(UF_DRF_ask_suppress_view_update(&suppressed), 0);
  EXPECT_FALSE(suppressed);
  EXPECT_EQ(UF_DRF_ask_suppress_view_update(nullptr), UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_annotation_data, TwoByTwoProductsAndMatrixEdits) {
  const double t = 30 * M_PI / 180;
  // Stored row by row, with the vector multiplied from the right: (2, 0) turned by 30 degrees
  // gives (1.732, 1). Reading the matrix by columns would give (1.732, -1).
  const double turn[4] = {std::cos(t), -std::sin(t), std::sin(t), std::cos(t)};
  const double v[2] = {2, 0};
  double out[2];
  ASSERT_EQ(UF_MTX2_vec_multiply(v, turn, out), 0);
  EXPECT_NEAR(out[0], 2 * std::cos(t), 1e-15);
  EXPECT_NEAR(out[1], 2 * std::sin(t), 1e-15);
  double in_place[2] = {0, 3};
  // Input and output are the same array here. Turning (0, 3) gives (-1.5, 2.598); a product that
  // stored -1.5 before working out the second value would give 1.848 there.
  ASSERT_EQ(UF_MTX2_vec_multiply(in_place, turn, in_place), 0);
  EXPECT_NEAR(in_place[0], -3 * std::sin(t), 1e-15);
  EXPECT_NEAR(in_place[1], 3 * std::cos(t), 1e-15);
  EXPECT_EQ(UF_MTX2_vec_multiply(v, nullptr, out), UF_ERR_NULL_ARGUMENT);

  // A coordinate system takes another matrix; a point takes none (a
  // note takes one as its plane: nx_annotation_matrix_tests.cpp).
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, o[3] = {0, 0, 0};
  double values[9];
  ASSERT_EQ(UF_MTX3_initialize(x, y, values), 0);
  tag_t m1 = NULL_TAG, csys = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(values, &m1), 0);
  ASSERT_EQ(UF_CSYS_create_csys(o, m1, &csys), 0);
  // The second matrix has its axes turned a quarter about z, so it differs from the first in its
  // values as well as in its tag.
  const double x2[3] = {0, 1, 0}, y2[3] = {-1, 0, 0};
  ASSERT_EQ(UF_MTX3_initialize(x2, y2, values), 0);
  tag_t m2 = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(values, &m2), 0);
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(csys, m2), 0);
  tag_t now = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(csys, &now), 0);
  // The coordinate system answers with the very tag it was given, not with that of an equal
  // matrix.
  EXPECT_EQ(now, m2);
  const tag_t note = make_note({"N"}, o);
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(o, &point), 0);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(point, m2), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(csys, note), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(csys, 555555), UF_ERR_BAD_TAG);
  // Asked again after the refusals: neither the note's tag nor the unknown one may have replaced
  // m2.
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(csys, &now), 0);
  EXPECT_EQ(now, m2);
}

TEST_F(Nx_annotation_data, ThePartReportCountsEachAnnotationsItemsInAFreshSession) {
  const double origin[3] = {10, 20, 0};
  const tag_t three = make_note({"A", "BB", "CCC"}, origin);
  const tag_t one = make_note({"ONLY"}, origin);
  ASSERT_NE(three, NULL_TAG);
  ASSERT_NE(one, NULL_TAG);
  // The notes must be in the file before the part is closed and the session ended, since the
  // report reads them from there and not from memory.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  UF_terminate();
  const std::string report = nx_part_report(file("part"), file("again"));
  ASSERT_EQ(UF_initialize(), 0);
  std::vector<std::string> lines;
  for (std::size_t at = report.find("annotation "); at != std::string::npos; at = report.find("annotation ", at + 1))
    lines.push_back(report.substr(at, report.find('\n', at) - at));
  ASSERT_EQ(lines.size(), 2u) << report;
  // The tags are the part file's, those of the notes' persistent handles.
  // A note of three lines is one text item, as a note of one.
  for (const auto& [line, texts] : {std::pair{lines[0], 1}, std::pair{lines[1], 1}}) {
    // The word annotation and its space take 11 characters, so the tag starts at 11 and runs to
    // the next space.
    const std::size_t space = line.find(' ', 11);
    EXPECT_NE(line.substr(11, space - 11).find_first_of("0123456789"), std::string::npos) << line;
    // After the tag come the type 25, the subtype 1 and the number of items of each kind.
    EXPECT_EQ(line.substr(space), " 25 1 lines 0 arcs 0 texts " + std::to_string(texts) + " arrows 0") << line;
  }
  const std::string again = nx_part_report(file("again"));
  // The newline belongs to the search, so a longer line that merely starts the same does not
  // match.
  EXPECT_NE(again.find(lines[0] + "\n"), std::string::npos) << "the same tags in another session\n" << again;
  EXPECT_EQ(report.find("error"), std::string::npos) << report;
}

// A member view of FRONT on a drawing at scale 2, turned 30 degrees, and
// its reference point.
const double member_ref[2] = {150, 120};
// Must run before anything is put into FRONT@1. The scale and the angle are repeated as 2 and 30
// in the on_sheet calls of the dimension test, so they have to be changed together.
void turned_member_view(Nx_drafting_test& t) {
  const tag_t d = t.drawing("SHEET1");
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  info.view_scale = 2;
  ASSERT_EQ(UF_DRAW_import_view_nocheck(d, Nx_drafting_test::view("FRONT"), member_ref, &info), 0);
  ASSERT_EQ(UF_DRAW_set_view_angle(Nx_drafting_test::view("FRONT@1"), 30), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
}

// Subtype 1 measures along the horizontal of the drafting plane and 2 along its vertical. A null
// text leaves the dimension to show its measured value.
struct Dimension_case {
  const char* what;
  int subtype;
  double p1[3], p2[3], origin[3];
  const char* text;
};

// The second case has its points in falling order, so the arrows must follow where the feet lie
// and not which point came first. In model space the first case measures 6 and the second 45.
const Dimension_case dimension_cases[] = {
    {"horizontal", 1, {10, 0, 5}, {16, 0, 5}, {20, 0, 30}, nullptr},
    {"horizontal, second point first", 1, {40, 2, 0}, {-5, -3, 1}, {0, 0, -20}, nullptr},
    {"vertical with its own text", 2, {0, 7, 0}, {3, 1, 25}, {-15, 4, 12}, "\xc3\x98" "25"},
};

TEST_F(Nx_annotation_data, LinearDimensionsGiveTheirLinesArrowsAndTextFromThePointsTheyWereMadeOn) {
  turned_member_view(*this);
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  // Read before any dimension is made; nothing in this test changes them, so they are what the
  // arrows and texts below are held against.
  const double arrow_size = mpr[5], arrow_angle = mpr[27], text_size = mpr[32];
  for (const bool in_view : {false, true}) {
    for (const Dimension_case& c : dimension_cases) {
      SCOPED_TRACE(std::string(c.what) + (in_view ? " in FRONT@1" : " in model space"));
      // Each round makes its own two points, so the associated objects checked at the end belong
      // to this dimension alone.
      const tag_t p1 = point(c.p1[0], c.p1[1], c.p1[2]), p2 = point(c.p2[0], c.p2[1], c.p2[2]);
      tag_t dim = NULL_TAG;
      ASSERT_EQ(nx_create_linear_dimension(c.subtype, p1, p2, c.origin, c.text, &dim), 0);
      if (in_view) {
        ASSERT_EQ(uc6402("FRONT@1", dim), 0);
      }
      int type = 0, subtype = 0;
      ASSERT_EQ(UF_OBJ_ask_type_and_subtype(dim, &type, &subtype), 0);
      EXPECT_EQ(type, UF_dimension_type);
      EXPECT_EQ(subtype, c.subtype);
      // The points where the test expects them in the drafting plane.
      double a[2] = {c.p1[0], c.p1[1]}, b[2] = {c.p2[0], c.p2[1]}, o[2] = {c.origin[0], c.origin[1]};
      if (in_view) {
        on_sheet("FRONT@1", 2, 30, member_ref, c.p1, a);
        on_sheet("FRONT@1", 2, 30, member_ref, c.p2, b);
        on_sheet("FRONT@1", 2, 30, member_ref, c.origin, o);
      }
      // The feet keep their point's coordinate along the measured direction and take the origin's
      // across it. For the vertical case in model space, points (0, 7) and (3, 1) with the origin
      // at (-15, 4) give feet at (-15, 7) and (-15, 1).
      const int along = c.subtype == 1 ? 0 : 1, across = 1 - along;
      double fa[2], fb[2];
      fa[along] = a[along];
      fa[across] = o[across];
      fb[along] = b[along];
      fb[across] = o[across];
      const std::vector<Item> items = items_of(dim, every_item);
      // The checks below go by position: 0 and 1 are lines, 2 and 3 arrows, 4 the text. A change
      // in the cycle order breaks them all.
      ASSERT_EQ(items.size(), 5u);
      // The extension lines, then the dimension line.
      const double expected_lines[2][2][4] = {{{a[0], a[1], fa[0], fa[1]}, {b[0], b[1], fb[0], fb[1]}},
                                              {{fa[0], fa[1], fb[0], fb[1]}, {0, 0, 0, 0}}};
      // The first item holds both extension lines as two segments and the second holds the
      // dimension line as one, so the zeros that fill up expected_lines are never read.
      const int forms[2] = {3, 4}, counts[2] = {2, 1};
      for (int k = 0; k < 2; ++k) {
        const Item& item = items[static_cast<std::size_t>(k)];
        EXPECT_EQ(item.type, UF_DRF_ann_lines) << k;
        EXPECT_EQ(item.form, forms[k]) << k;
        ASSERT_EQ(item.segments, counts[k]) << k;
        for (int s = 0; s < counts[k]; ++s) {
          double start[2], end[2];
          ASSERT_EQ(UF_DRF_ask_ann_line_seg_ends(item.data, s + 1, start, end), 0);
          const double* e = expected_lines[k][s];
          EXPECT_NEAR(start[0], e[0], 1e-9) << k << ' ' << s;
          EXPECT_NEAR(start[1], e[1], 1e-9) << k << ' ' << s;
          EXPECT_NEAR(end[0], e[2], 1e-9) << k << ' ' << s;
          EXPECT_NEAR(end[1], e[3], 1e-9) << k << ' ' << s;
        }
        double start[2], end[2];
        // Segments count from 1, so one more than the count is the first number that must be
        // refused.
        EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(item.data, counts[k] + 1, start, end), UF_ERR_BAD_VALUE);
        double a0, a1;
        EXPECT_EQ(UF_DRF_ask_ann_arc_seg_angles(item.data, 1, &a0, &a1), UF_ERR_WRONG_CLASS);
      }
      // An arrow at each foot, pointing away from the other foot.
      const double* tips[2] = {fa, fb};
      for (int k = 0; k < 2; ++k) {
        const Item& item = items[static_cast<std::size_t>(2 + k)];
        EXPECT_EQ(item.type, UF_DRF_ann_arrows);
        const double* tip = tips[k];
        const double* other = tips[1 - k];
        // For feet at 40 and -5 on a level line, the first arrow points at angle 0 and the second
        // at pi.
        const double direction = std::atan2(tip[1] - other[1], tip[0] - other[0]);
        EXPECT_NEAR(item.origin[0], tip[0], 1e-9);
        EXPECT_NEAR(item.origin[1], tip[1], 1e-9);
        EXPECT_NEAR(item.angle, direction, 1e-9);
        UF_DRF_arrow_info_t arrow{};
        ASSERT_EQ(UF_DRF_ask_arrow_data(item.data, &arrow), 0);
        EXPECT_EQ(arrow.arrow_type, 1);
        EXPECT_EQ(arrow.fill_flag, 1);
        EXPECT_NEAR(arrow.arrow_origin[0], tip[0], 1e-9);
        EXPECT_NEAR(arrow.arrow_origin[1], tip[1], 1e-9);
        EXPECT_NEAR(arrow.arrow_angle, direction, 1e-9);
        EXPECT_EQ(arrow.arrow_include_angle, arrow_angle);
        EXPECT_EQ(arrow.arrow_width, arrow_size);
        // The arrowhead is as high as its opening at the back: twice the size times the tangent of
        // half the angle. Size 3 and 30 degrees give 1.608. None of the arrow sizes takes the
        // view's scale, unlike the text box below.
        EXPECT_NEAR(arrow.arrow_height, 2 * arrow_size * std::tan(arrow_angle * M_PI / 360), 1e-12);
        double start[2], end[2];
        EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(item.data, 1, start, end), UF_ERR_WRONG_CLASS);
      }
      // The text at the origin: the measured model distance unless it has
      // its own.
      const Item& text = items[4];
      EXPECT_EQ(text.type, UF_DRF_ann_text);
      EXPECT_NEAR(text.origin[0], o[0], 1e-9);
      EXPECT_NEAR(text.origin[1], o[1], 1e-9);
      // In the view the feet are sheet points, so their distance is divided by the scale of 2
      // again before it is shown as text.
      const double measured = std::fabs(fb[along] - fa[along]) / (in_view ? 2 : 1);
      char value[64];
      std::snprintf(value, sizeof value, "%.*f", mpi[3], measured);
      const std::string shown = c.text ? c.text : value;
      EXPECT_EQ(text.data[1], static_cast<int>(shown.size()));
      double corner[3], length, height;
      ASSERT_EQ(UF_DRF_ask_annotation_text_box(dim, corner, &length, &height), 0);
      const double factor = in_view ? 2 : 1;
      std::size_t n = 0;
      // Counts characters by skipping the UTF-8 bytes that continue one. The text of the vertical
      // case is 4 bytes, which data[1] gives, but 3 characters, which set its length.
      for (unsigned char ch : shown) n += (ch & 0xC0) != 0x80;
      // Each character is 0.6 of the text size wide with a gap of 0.1 between neighbours, so three
      // characters take 2 sizes. The text shown is never empty, so n - 1 does not wrap below zero.
      EXPECT_NEAR(length, factor * (n * text_size * 0.6 + (n - 1) * text_size * 0.1), 1e-9);
      EXPECT_NEAR(height, factor * text_size, 1e-9);
      // Here the text size is added in model coordinates, before on_sheet, while the note test
      // adds it on the sheet.
      const double top[3] = {c.origin[0], c.origin[1] + text_size, c.origin[2]};
      double expected_corner[3] = {top[0], top[1], top[2]};
      if (in_view) {
        on_sheet("FRONT@1", 2, 30, member_ref, top, expected_corner);
        expected_corner[2] = 0;
      }
      for (int q = 0; q < 3; ++q) EXPECT_NEAR(corner[q], expected_corner[q], 1e-9) << q;
      // Its information, reference flag and associated points.
      UF_DRF_dim_info_t* info = nullptr;
      ASSERT_EQ(UF_DRF_ask_dim_info(dim, &info), 0);
      ASSERT_NE(info, nullptr);
      EXPECT_NEAR(info->dim_origin[0], o[0], 1e-9);
      EXPECT_NEAR(info->dim_origin[1], o[1], 1e-9);
      EXPECT_EQ(info->dim_origin[2], in_view ? 0 : c.origin[2]);
      EXPECT_EQ(info->num_text, 1);
      // The record was handed over by the query and is given back here; the call takes the pointer
      // by address and clears it.
      EXPECT_EQ(UF_DRF_free_dimension(&info), 0);
      EXPECT_EQ(info, nullptr);
      logical reference = true;
      ASSERT_EQ(UF_DRF_ask_dim_reference_type(dim, &reference), 0);
      EXPECT_FALSE(reference);
      int count = 0;
      UF_DRF_assoc_data_t* assoc = nullptr;
      ASSERT_EQ(UF_DRF_ask_associativity_data(dim, &count, &assoc), 0);
      ASSERT_EQ(count, 2);
      const tag_t points[2] = {p1, p2};
      const double* picks[2] = {c.p1, c.p2};
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(assoc[k].first_object, points[k]);
        EXPECT_EQ(assoc[k].second_object, NULL_TAG);
        EXPECT_EQ(assoc[k].object_view, in_view ? view("FRONT@1") : NULL_TAG);
        EXPECT_EQ(assoc[k].assoc_kind, 1);
        // The pick points are the model coordinates the points were made with, in the view as
        // well, so they are not put through on_sheet.
        for (int q = 0; q < 3; ++q) EXPECT_EQ(assoc[k].pick_point[q], picks[k][q]);
      }
      EXPECT_EQ(UF_free(assoc), 0);
      logical has = true;
      ASSERT_EQ(UF_DRF_has_associative_origin(dim, &has), 0);
      EXPECT_FALSE(has);
      UF_DRF_ordorigin_info_t ord{};
      EXPECT_EQ(UF_DRF_ask_ordorigin_info(dim, &ord), UF_ERR_WRONG_CLASS) << "no ordinate origin";
    }
  }
}

// The refusals come first, so that the count after them can show that none left a dimension
// behind. The second half shows that a living dimension holds on to its points.
TEST_F(Nx_annotation_data, ADimensionIsMadeOnlyFromPointsOfTheWorkPartAndKeepsThemInUse) {
  const tag_t p1 = point(0, 0, 0), p2 = point(10, 0, 0);
  const tag_t l = Nx_drafting_test::line(0, 0, 1, 1);
  const double origin[3] = {5, 5, 0}, bad[3] = {NAN, 0, 0};
  const std::string long_text(133, 'X');
  struct Case {
    const char* what;
    int subtype;
    tag_t a, b;
    const double* origin;
    const char* text;
    int status;
  };
  const Case cases[] = {
      {"subtype 3", 3, p1, p2, origin, nullptr, UF_ERR_BAD_VALUE},
      {"a line for a point", 1, p1, l, origin, nullptr, UF_ERR_WRONG_CLASS},
      {"an unknown point", 1, 777777, p2, origin, nullptr, UF_ERR_BAD_TAG},
      {"an origin not a number", 1, p1, p2, bad, nullptr, UF_ERR_BAD_VALUE},
      {"no origin", 1, p1, p2, nullptr, nullptr, UF_ERR_NULL_ARGUMENT},
      {"a text of 133 bytes", 1, p1, p2, origin, long_text.c_str(), UF_ERR_BAD_VALUE},
      {"a control byte", 1, p1, p2, origin, "A\tB", UF_ERR_BAD_VALUE},
  };
  for (const Case& c : cases) {
    // The mark 99 tells two kinds of refusal apart: a null argument leaves the output alone, while
    // the other refusals set it to NULL_TAG.
    tag_t dim = 99;
    EXPECT_EQ(nx_create_linear_dimension(c.subtype, c.a, c.b, c.origin, c.text, &dim), c.status) << c.what;
    EXPECT_EQ(dim, c.status == UF_ERR_NULL_ARGUMENT ? 99u : NULL_TAG) << c.what;
  }
  int n = 0;
  // The tag drives the cycle: NULL_TAG starts it, each call replaces it with the next object, and
  // NULL_TAG again ends it.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) ++n;
  EXPECT_EQ(n, 0) << "nothing made by a refused call";
  tag_t dim = NULL_TAG;
  ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, origin, nullptr, &dim), 0);
  // The order matters here: the point is refused while the dimension uses it, and the same call
  // succeeds once the dimension is gone.
  EXPECT_EQ(UF_OBJ_delete_object(p1), UF_ERR_IN_USE);
  ASSERT_EQ(UF_OBJ_delete_object(dim), 0);
  EXPECT_EQ(UF_OBJ_delete_object(p1), 0);
}

TEST_F(Nx_annotation_data, DimensionsAndNotesOpenInAFreshSessionWithTheSameDataAndSaveToTheSameText) {
  turned_member_view(*this);
  const double origin[3] = {3, 0, 9};
  const tag_t note = make_note({"NOTE", "TWO"}, origin);
  ASSERT_EQ(uc6402("FRONT@1", note), 0);
  tag_t dims[3];
  for (int k = 0; k < 3; ++k) {
    const Dimension_case& c = dimension_cases[k];
    ASSERT_EQ(nx_create_linear_dimension(c.subtype, point(c.p1[0], c.p1[1], c.p1[2]), point(c.p2[0], c.p2[1], c.p2[2]),
                                         c.origin, c.text, &dims[k]),
              0);
  }
  // One dimension goes into the view and two stay in the model, so the file has to keep both kinds
  // of placement.
  ASSERT_EQ(uc6402("FRONT@1", dims[1]), 0);
  // Every item of every annotation, as text.
  auto data_of = [](tag_t part_tag) {
    // Seventeen significant digits tell any two doubles apart, so equal texts mean equal numbers.
    // The tags are left out of the text, so the comparison does not depend on what they are in
    // another session.
    std::string out;
    for (const int kind : {UF_drafting_entity_type, UF_dimension_type})
      for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part_tag, kind, &o) == 0 && o != NULL_TAG;)
        for (const Item& item : items_of(o, every_item)) {
          char line[256];
          std::snprintf(line, sizeof line, "%d %d %d %d %.17g %.17g %.17g|", item.type, item.form, item.segments,
                        item.data[1], item.origin[0], item.origin[1], item.angle);
          out += line;
          // The type is part of the loop condition, so for arrows and text no segment is asked
          // for.
          for (int s = 1; item.type == UF_DRF_ann_lines && s <= item.segments; ++s) {
            double a[2], b[2];
            if (UF_DRF_ask_ann_line_seg_ends(item.data, s, a, b) != 0) return std::string("error");
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g|", a[0], a[1], b[0], b[1]);
            out += line;
          }
        }
    return out;
  };
  const std::string made = data_of(part);
  // Without this, two empty texts would compare equal at the end and the test would show nothing.
  ASSERT_FALSE(made.empty());
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  UF_terminate();
  const std::string report = nx_part_report(file("part"), file("again"));
  ASSERT_EQ(report.find("error"), std::string::npos) << report;
  EXPECT_NE(report.find("count dimension 3\n"), std::string::npos) << report;
  // The report gives type 26, then the subtype: 1 for the horizontal dimensions and 2 for the
  // vertical one. Both have the same items whether they show a measured value or a text of their
  // own.
  EXPECT_NE(report.find(" 26 1 lines 2 arcs 0 texts 1 arrows 2\n"), std::string::npos) << report;
  EXPECT_NE(report.find(" 26 2 lines 2 arcs 0 texts 1 arrows 2\n"), std::string::npos) << report;
  // Compares the whole files, so a changed byte anywhere counts; written as a truth value, a
  // failure does not print both files.
  EXPECT_TRUE(read_whole_file(file("again")) == read_whole_file(file("part"))) << "the text changed";
  ASSERT_EQ(UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load;
  // Opens the file the report wrote, not the one saved above, so the data has been through a
  // second reading and writing before it is compared.
  ASSERT_EQ(UF_PART_open(file("again").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  EXPECT_EQ(data_of(opened), made);
}

// One number of a good dimension record is spoiled in each case, and the part must then fail to
// open. The good file is opened at the end, so the refusals can be put down to the changes.
TEST_F(Nx_annotation_data, APartFileWithAFaultyDimensionIsRefused) {
  const tag_t p1 = point(0, 0, 0), p2 = point(10, 0, 0);
  const tag_t l = Nx_drafting_test::line(0, 0, 1, 1);
  const double origin[3] = {5, 5, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, origin, "", &dim), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string text = read_whole_file(file("part"));
  char* handle = nullptr;
  ASSERT_EQ(UF_TAG_ask_handle_of_tag(l, &handle), 0);
  const std::string h = handle;
  UF_free(handle);
  // The number after the last colon of the line's handle is used below as the way a record names
  // another object.
  const std::string line_number = h.substr(h.rfind(':') + 1);
  ASSERT_EQ(UF_PART_close_all(), 0);
  const std::size_t at = text.find(" dimension ");
  ASSERT_NE(at, std::string::npos) << text;
  // The record runs to the end of its line. The position at is kept as well, because the changes
  // are made in the whole text and not in this piece.
  const std::string record = text.substr(at, text.find('\n', at) - at);
  struct Case {
    const char* what;
    std::string from, to;
  };
  // The links follow the mark l2, which is 4 characters with its spaces; the first one is swapped
  // for the line's number in the last case.
  const std::size_t links = record.find(" l2 ") + 4;
  // The patterns spell out the record as the current preferences write it, with 2 decimal places,
  // arrow size 3, angle 30 and text size 3.5. If those defaults change, the patterns have to
  // change too.
  const Case cases[] = {
      {"subtype 3", " i3 1 0 2 ", " i3 3 0 2 "},
      {"reference flag 2", " i3 1 0 2 ", " i3 1 2 2 "},
      {"seven decimal places", " i3 1 0 2 ", " i3 1 0 7 "},
      {"two integers", " i3 1 0 2 ", " i2 1 0 "},
      {"an arrow size of 0", " 5 5 0 3 30 3.5 ", " 5 5 0 0 30 3.5 "},
      {"an arrowhead angle of 180", " 5 5 0 3 30 3.5 ", " 5 5 0 3 180 3.5 "},
      {"a text size of -1", " 5 5 0 3 30 3.5 ", " 5 5 0 3 30 -1 "},
      {"a line for a point", record.substr(links, record.find(' ', links) - links) + " ", line_number + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t in_record = record.find(c.from);
    // A pattern that is not found stops the test here; otherwise the case would run on a file that
    // was never changed.
    ASSERT_NE(in_record, std::string::npos) << record;
    std::string changed = text;
    // The position was found within the record, so at is added to reach the same place in the
    // whole file. Searching the whole text could hit another object's numbers.
    changed.replace(at + in_record, c.from.size(), c.to);
    const std::string path = folder.path("faulty.prt");
    // The stream is a temporary, so it is written out and closed at the end of this statement,
    // before the part is opened.
    std::ofstream(path, std::ios::binary) << changed;
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t load;
    EXPECT_EQ(UF_PART_open(path.c_str(), &opened, &load), UF_ERR_BAD_FILE);
    UF_PART_free_load_status(&load);
    // A part that did open is closed again, so that it does not stay loaded when the next case
    // writes and opens the same path.
    if (opened != NULL_TAG) UF_PART_close(opened, 0, 1);
  }
  // The record as it was opens.
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load;
  EXPECT_EQ(UF_PART_open(file("part").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
}

}  // namespace

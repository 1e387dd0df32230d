// Annotation data read back against what it was made from: text items and
// text boxes of notes in model space and in a turned, scaled member view;
// the data-block routines and the queries refusing what they cannot answer
// without writing anything.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/uf_read_annotations.h"
#include "platform/nxopen/uf_views.h"
#include "tests/support/nxopen/nx_part_report.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_annotation_data = Nx_drafting_test;

tag_t make_note(const std::vector<std::string>& texts, const double origin[3]) {
  std::vector<std::string> copies = texts;
  std::vector<char*> lines;
  for (std::string& t : copies) lines.push_back(t.data());
  tag_t note = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &note), 0);
  return note;
}

struct Item {
  int data[10];
  int type, form, segments;
  double origin[2], angle;
};

// Every item the mask takes, in cycle order.
std::vector<Item> items_of(tag_t annotation, const int mask[4]) {
  std::vector<Item> items;
  int flag = 0;
  for (int guard = 0; guard < 1000; ++guard) {
    Item item{};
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

const int every_item[4] = {1, 1, 1, 1};

// Where a model point lies on the sheet in a member view: its view
// coordinates about the view's centre, scaled, turned and moved to the
// view's reference point.
void on_sheet(const char* view_name, double scale, double degrees, const double ref[2], const double p[3],
              double out[2]) {
  double m[9], centre[3], view_scale;
  ASSERT_EQ(uc6433(view_name, m), 0);
  ASSERT_EQ(uc6430(view_name, centre, &view_scale), 0);
  double a = 0, b = 0;
  for (int q = 0; q < 3; ++q) {
    a += m[q] * (p[q] - centre[q]);
    b += m[3 + q] * (p[q] - centre[q]);
  }
  const double t = degrees * M_PI / 180;
  out[0] = ref[0] + scale * (std::cos(t) * a - std::sin(t) * b);
  out[1] = ref[1] + scale * (std::sin(t) * a + std::cos(t) * b);
}

struct Note_case {
  const char* where;
  std::vector<std::string> lines;
  double origin[3];
};

const Note_case note_cases[] = {
    {"one line", {"HOLE"}, {20, 30, 0}},
    {"three lines off the plane", {"FIRST", "SECOND LINE", "3"}, {-5, 12.5, 7}},
    {"multibyte line", {"\xc3\x98" "12 H7", "R\xc3\xa9" "f"}, {1, 2, 3}},
};

// The note's character size, aspect ratio and gap factor.
void lettering_of(tag_t note, double& size, double& aspect, double& gap) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_object_preferences(note, mpi, mpr, r, d), 0);
  size = mpr[44];
  aspect = mpr[45];
  gap = mpr[46];
}

double expected_length(const std::vector<std::string>& lines, double size, double aspect, double gap) {
  double longest = 0;
  for (const std::string& line : lines) {
    std::size_t n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    longest = std::max(longest, n * size * aspect + (n - 1) * size * gap);
  }
  return longest;
}

TEST_F(Nx_annotation_data, NotesGiveTheirLinesAndTextBoxInModelSpaceAndInATurnedScaledMemberView) {
  const tag_t d = drawing("SHEET1");
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  info.view_scale = 2;
  const double ref[2] = {150, 120};
  ASSERT_EQ(UF_DRAW_import_view_nocheck(d, view("FRONT"), ref, &info), 0);
  const tag_t member = view("FRONT@1");
  ASSERT_NE(member, NULL_TAG);
  ASSERT_EQ(UF_DRAW_set_view_angle(member, 30), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  for (const bool in_view : {false, true}) {
    for (const Note_case& c : note_cases) {
      SCOPED_TRACE(std::string(c.where) + (in_view ? " in FRONT@1" : " in model space"));
      const tag_t note = make_note(c.lines, c.origin);
      if (in_view) {
        ASSERT_EQ(uc6402("FRONT@1", note), 0);
      }
      double size, aspect, gap;
      lettering_of(note, size, aspect, gap);
      const std::vector<Item> items = items_of(note, every_item);
      ASSERT_EQ(items.size(), c.lines.size());
      for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        EXPECT_EQ(item.type, UF_DRF_ann_text);
        EXPECT_EQ(item.data[0], static_cast<int>(k) + 1);
        EXPECT_EQ(item.data[1], static_cast<int>(c.lines[k].size()));
        EXPECT_EQ(static_cast<tag_t>(item.data[7]), note);
        const double at[3] = {c.origin[0], c.origin[1] - 1.5 * size * static_cast<double>(k), c.origin[2]};
        double expected[2] = {at[0], at[1]};
        if (in_view) on_sheet("FRONT@1", 2, 30, ref, at, expected);
        EXPECT_NEAR(item.origin[0], expected[0], 1e-9) << k;
        EXPECT_NEAR(item.origin[1], expected[1], 1e-9) << k;
        EXPECT_EQ(item.angle, 0);
      }
      double corner[3], length = -1, height = -1;
      ASSERT_EQ(UF_DRF_ask_annotation_text_box(note, corner, &length, &height), 0);
      const double factor = in_view ? 2 : 1;
      const double n = static_cast<double>(c.lines.size());
      EXPECT_NEAR(length, factor * expected_length(c.lines, size, aspect, gap), 1e-9);
      EXPECT_NEAR(height, factor * (size + 1.5 * size * (n - 1)), 1e-9);
      const double top[3] = {c.origin[0], c.origin[1] + size, c.origin[2]};
      double expected[3] = {top[0], top[1], top[2]};
      if (in_view) {
        on_sheet("FRONT@1", 2, 30, ref, top, expected);
        expected[2] = 0;
      }
      for (int q = 0; q < 3; ++q) EXPECT_NEAR(corner[q], expected[q], 1e-9) << q;
    }
  }
}

TEST_F(Nx_annotation_data, TheMaskTakesOnlyTheItemsItAsksFor) {
  const double origin[3] = {0, 0, 0};
  const tag_t note = make_note({"A", "B"}, origin);
  const int lines_arcs_arrows[4] = {1, 1, 0, 1};
  EXPECT_TRUE(items_of(note, lines_arcs_arrows).empty());
  const int text[4] = {0, 0, 1, 0};
  EXPECT_EQ(items_of(note, text).size(), 2u);
}

TEST_F(Nx_annotation_data, DataBlocksAreReadOnlyForTheItemsTheyName) {
  const double origin[3] = {4, 5, 0};
  const tag_t note = make_note({"ONE", "TWO"}, origin);
  const std::vector<Item> items = items_of(note, every_item);
  ASSERT_EQ(items.size(), 2u);
  int block[10];
  std::memcpy(block, items[1].data, sizeof block);
  struct Case {
    const char* what;
    void (*spoil)(int*);
    int status;
  };
  const Case cases[] = {
      {"the text item as it is", [](int*) {}, UF_ERR_WRONG_CLASS},
      {"an item number past the last", [](int* b) { b[0] = 3; }, UF_ERR_BAD_VALUE},
      {"item number 0", [](int* b) { b[0] = 0; }, UF_ERR_BAD_VALUE},
      {"a type the item is not", [](int* b) { b[9] = UF_DRF_ann_lines; }, UF_ERR_BAD_VALUE},
      {"no annotation", [](int* b) { b[7] = 0; }, UF_ERR_BAD_TAG},
      {"an unknown annotation", [](int* b) { b[7] = 987654; }, UF_ERR_BAD_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int spoiled[10];
    std::memcpy(spoiled, block, sizeof block);
    c.spoil(spoiled);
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
  EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(block, 1, start, end), UF_ERR_BAD_TAG);
}

TEST_F(Nx_annotation_data, QueriesAnswerForNotesAndRefuseWhatTheyCannotAnswer) {
  const double origin[3] = {1, 1, 0};
  const tag_t note = make_note({"NOTE"}, origin);
  const tag_t line = Nx_drafting_test::line(0, 0, 10, 0);

  int count = -1;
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
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(has);
}

TEST_F(Nx_annotation_data, LetteringPreferencesAreTheDraftingPreferencesPerTextKind) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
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
  EXPECT_EQ(lettering.appended_text.size, mpr[36]);
  EXPECT_EQ(lettering.tolerance_text.line_space_factor, mpr[43]);
  EXPECT_EQ(lettering.general_text.char_space_factor, mpr[46]);
  EXPECT_EQ(UF_DRF_ask_lettering_preferences(nullptr), UF_ERR_NULL_ARGUMENT);
  logical suppressed = true;
  ASSERT_EQ(UF_DRF_ask_suppress_view_update(&suppressed), 0);
  EXPECT_FALSE(suppressed);
  EXPECT_EQ(UF_DRF_ask_suppress_view_update(nullptr), UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_annotation_data, TwoByTwoProductsAndMatrixEdits) {
  const double t = 30 * M_PI / 180;
  const double turn[4] = {std::cos(t), -std::sin(t), std::sin(t), std::cos(t)};
  const double v[2] = {2, 0};
  double out[2];
  ASSERT_EQ(UF_MTX2_vec_multiply(v, turn, out), 0);
  EXPECT_NEAR(out[0], 2 * std::cos(t), 1e-15);
  EXPECT_NEAR(out[1], 2 * std::sin(t), 1e-15);
  double in_place[2] = {0, 3};
  ASSERT_EQ(UF_MTX2_vec_multiply(in_place, turn, in_place), 0);
  EXPECT_NEAR(in_place[0], -3 * std::sin(t), 1e-15);
  EXPECT_NEAR(in_place[1], 3 * std::cos(t), 1e-15);
  EXPECT_EQ(UF_MTX2_vec_multiply(v, nullptr, out), UF_ERR_NULL_ARGUMENT);

  // A coordinate system takes another matrix; a note keeps none.
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, o[3] = {0, 0, 0};
  double values[9];
  ASSERT_EQ(UF_MTX3_initialize(x, y, values), 0);
  tag_t m1 = NULL_TAG, csys = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(values, &m1), 0);
  ASSERT_EQ(UF_CSYS_create_csys(o, m1, &csys), 0);
  const double x2[3] = {0, 1, 0}, y2[3] = {-1, 0, 0};
  ASSERT_EQ(UF_MTX3_initialize(x2, y2, values), 0);
  tag_t m2 = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(values, &m2), 0);
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(csys, m2), 0);
  tag_t now = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(csys, &now), 0);
  EXPECT_EQ(now, m2);
  const tag_t note = make_note({"N"}, o);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(note, m2), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(csys, note), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_CSYS_edit_matrix_of_object(csys, 555555), UF_ERR_BAD_TAG);
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(csys, &now), 0);
  EXPECT_EQ(now, m2);
}

TEST_F(Nx_annotation_data, ThePartReportCountsEachAnnotationsItemsInAFreshSession) {
  const double origin[3] = {10, 20, 0};
  const tag_t three = make_note({"A", "BB", "CCC"}, origin);
  const tag_t one = make_note({"ONLY"}, origin);
  ASSERT_NE(three, NULL_TAG);
  ASSERT_NE(one, NULL_TAG);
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
  for (const auto& [line, texts] : {std::pair{lines[0], 3}, std::pair{lines[1], 1}}) {
    const std::size_t space = line.find(' ', 11);
    EXPECT_NE(line.substr(11, space - 11).find_first_of("0123456789"), std::string::npos) << line;
    EXPECT_EQ(line.substr(space), " 25 1 lines 0 arcs 0 texts " + std::to_string(texts) + " arrows 0") << line;
  }
  const std::string again = nx_part_report(file("again"));
  EXPECT_NE(again.find(lines[0] + "\n"), std::string::npos) << "the same tags in another session\n" << again;
  EXPECT_EQ(report.find("error"), std::string::npos) << report;
}

}  // namespace

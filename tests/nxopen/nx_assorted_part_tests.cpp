// Assorted-parts dimensions: made from arcs, lines, arrows and texts, read
// back item by item through the annotation queries, saved and opened
// again unchanged, refused without a trace when a record is wrong, and
// taken back by undo.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_undo.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/nxopen/nx_text_measure.h"

namespace {

using Nx_assorted_parts_dimension = Nx_drafting_test;

// A dimension's parts as the caller keeps them, and the records that
// point into them.
struct Parts {
  // Segments per arc. The count sets how many numbers the arc takes in `arcs`, so changing one
  // without the other shifts the arcs that follow.
  std::vector<int> arc_segments = {1, 2};
  // An arc takes its centre x and y, its radius, then a start and an end angle in radians per
  // segment: 3 + 2n numbers. The first fills indexes 0 to 4, the second 5 to 11, so its radius is
  // arcs[7] and its last angle arcs[11].
  std::vector<double> arcs = {10, 20, 5, 0.25, 1.5,               // one segment
                              -3, 4, 2.5, -0.5, 0.5, 2.0, 3.0};  // two
  std::vector<int> line_segments = {1, 2};
  // Four numbers per segment, start x and y then end x and y. The second line begins at index 4,
  // and its two segments meet at (1, 9).
  std::vector<double> lines = {0, 0, 30, 0,             // one segment
                               1, 1, 1, 9, 1, 9, 7, 9};  // two
  // 1 and 7 are the outermost subtypes accepted: the refusal test below turns 0 and 8 away.
  std::vector<int> heads = {1, 2, 7};
  // Three numbers per arrow: x, y and the angle in radians.
  std::vector<double> arrows = {0, 0, M_PI, 30, 0, 0, 12.5, -4, 1.25};
  // Lines per text. Their sum, 3, must match the number of strings, since the strings lie in one
  // flat list across the texts.
  std::vector<int> text_lines = {1, 2};
  // One x, y pair per text, not per line: the first text starts at (12, 3), the second at (-8,
  // 40).
  std::vector<double> origins = {12, 3, -8, 40};
  // The second literal is split because a hex escape would otherwise swallow the digits 1 and 0.
  // It holds two bytes of UTF-8 and two digits, which is why its length reads back as 4.
  std::vector<std::string> strings = {"25.40", "\xc3\x98" "10", "TYP"};
  // Pointers into `strings`, valid until a string is changed in size or the vector reallocates.
  std::vector<char*> texts;

  // The records own nothing. They hold counts and pointers into the vectors above, so a copied
  // Parts would still point into the one it was copied from until bound again.
  UF_DRF_assortpart_arc_t arc{};
  UF_DRF_assortpart_line_t line{};
  UF_DRF_assortpart_arrow_t arrow{};
  UF_DRF_assortpart_text_t text{};

  // Points the records at the vectors (after any change to them).
  void bind() {
    // Without this a second bind would append to the old pointers, and the record would still read
    // the stale ones at the front.
    texts.clear();
    for (std::string& s : strings) texts.push_back(s.data());
    // Counts come from the segment vectors, not the data vectors, so a test can spoil a number in
    // the data and leave the record's shape as it was.
    arc = {static_cast<int>(arc_segments.size()), arc_segments.data(), arcs.data()};
    line = {static_cast<int>(line_segments.size()), line_segments.data(), lines.data()};
    arrow = {static_cast<int>(heads.size()), heads.data(), arrows.data()};
    text = {static_cast<int>(text_lines.size()), text_lines.data(), texts.data(), origins.data()};
  }
  // The call takes arcs, arrows, lines, texts, which is not the order in which the items read back
  // (lines, arcs, arrows, texts).
  int create(tag_t* tag) { return UF_DRF_create_assortpart_dim(&arc, &arrow, &line, &text, tag); }
};

// One answer of the annotation cycle. The meaning of the fields depends on `type`: for an arc
// `origin` is the centre and `angle` carries the radius, while for an arrow `angle` is its
// direction.
struct Item {
  // The block handed on to the detail queries for segments and arrows. The tests also read
  // data[1]: the segment count of a line, or the length in bytes of a text line.
  int data[10];
  int type, form, segments;
  double origin[2], angle;
};

// Collects a dimension's items in the order the query gives them. A failing query ends the list
// just as the normal end does, so a dead tag gives an empty list; the undo test relies on that.
std::vector<Item> items_of(tag_t annotation) {
  // Four switches, one per kind of item, set so that lines, arcs, arrows and texts come back in
  // one cycle.
  const int every[4] = {1, 1, 1, 1};
  std::vector<Item> items;
  // 0 starts the cycle. The query keeps its place in this variable between calls and sets it to 0
  // again at the end, so it must live outside the loop.
  int flag = 0;
  // The bound stops a query that never reports its end from hanging the test.
  for (int guard = 0; guard < 1000; ++guard) {
    Item item{};
    // The query takes the tag by address, so it gets a copy and each turn starts from the caller's
    // tag.
    tag_t a = annotation;
    if (UF_DRF_ask_ann_data(&a, every, &flag, item.data, &item.type, &item.form, &item.segments, item.origin,
                            &item.angle) != 0 ||
        flag == 0)
      break;
    items.push_back(item);
  }
  return items;
}

int dimensions_in(tag_t part) {
  int n = 0;
  // NULL_TAG both starts the cycle and marks its end. An error stops the count too, leaving what
  // was counted so far.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) ++n;
  return n;
}

// Everything the annotation queries say of a dimension, as text.
std::string everything_of(tag_t dim) {
  std::string out;
  char line[256];
  for (const Item& item : items_of(dim)) {
    // Seventeen significant digits are enough to tell any two different doubles apart, so equal
    // strings mean that the values survived exactly and not merely within a tolerance.
    std::snprintf(line, sizeof line, "%d %d %d %d %.17g %.17g %.17g|", item.type, item.form, item.segments,
                  item.data[1], item.origin[0], item.origin[1], item.angle);
    out += line;
    // The type test sits in the loop condition, so items of other kinds skip the loop. Segments
    // are numbered from 1.
    for (int s = 1; item.type == UF_DRF_ann_lines && s <= item.segments; ++s) {
      double a[2], b[2];
      // The word "error" stands in for the whole description; the save test searches for it before
      // trusting a comparison.
      if (UF_DRF_ask_ann_line_seg_ends(item.data, s, a, b) != 0) return "error";
      std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g|", a[0], a[1], b[0], b[1]);
      out += line;
    }
    for (int s = 1; item.type == UF_DRF_ann_arcs && s <= item.segments; ++s) {
      double a, b;
      if (UF_DRF_ask_ann_arc_seg_angles(item.data, s, &a, &b) != 0) return "error";
      std::snprintf(line, sizeof line, "%.17g %.17g|", a, b);
      out += line;
    }
    if (item.type == UF_DRF_ann_arrows) {
      UF_DRF_arrow_info_t arrow;
      if (UF_DRF_ask_arrow_data(item.data, &arrow) != 0) return "error";
      std::snprintf(line, sizeof line, "%d %d %.17g %.17g %.17g|", arrow.arrow_type, arrow.fill_flag,
                    arrow.arrow_height, arrow.arrow_width, arrow.arrow_include_angle);
      out += line;
    }
  }
  double corner[3], length, height;
  if (UF_DRF_ask_annotation_text_box(dim, corner, &length, &height) != 0) return "error";
  std::snprintf(line, sizeof line, "box %.17g %.17g %.17g %.17g", corner[0], corner[1], length, height);
  return out + line;
}

TEST_F(Nx_assorted_parts_dimension, TheInitialisersClearTheRecords) {
  // The pointers to address 8 are never followed. They and the count 3 only make the records
  // visibly dirty, so that a record left alone by its initialiser would fail the checks below.
  UF_DRF_assortpart_arc_t arc{3, reinterpret_cast<int*>(8), reinterpret_cast<double*>(8)};
  UF_DRF_assortpart_line_t line{3, reinterpret_cast<int*>(8), reinterpret_cast<double*>(8)};
  UF_DRF_assortpart_arrow_t arrow{3, reinterpret_cast<int*>(8), reinterpret_cast<double*>(8)};
  UF_DRF_assortpart_text_t text{3, reinterpret_cast<int*>(8), reinterpret_cast<char**>(8),
                                reinterpret_cast<double*>(8)};
  ASSERT_EQ(UF_DRF_init_assortpart_arc(&arc), 0);
  ASSERT_EQ(UF_DRF_init_assortpart_line(&line), 0);
  ASSERT_EQ(UF_DRF_init_assortpart_arrow(&arrow), 0);
  ASSERT_EQ(UF_DRF_init_assortpart_text(&text), 0);
  EXPECT_TRUE(arc.num_arcs == 0 && !arc.num_arc_segments && !arc.arc_data);
  EXPECT_TRUE(line.num_lines == 0 && !line.num_line_segments && !line.line_data);
  EXPECT_TRUE(arrow.num_arrows == 0 && !arrow.arrowhead_subtype && !arrow.arrow_data);
  EXPECT_TRUE(text.num_text == 0 && !text.num_lines_text && !text.text && !text.text_origin);
  EXPECT_EQ(UF_DRF_init_assortpart_arc(nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_init_assortpart_line(nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_init_assortpart_arrow(nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_init_assortpart_text(nullptr), UF_ERR_NULL_ARGUMENT);
  // A cleared set of records alone makes nothing.
  tag_t dim = 99;
  // The arrays are null here as well, yet the answer is a bad value and not a null argument: a
  // null array is no complaint when its count is 0. The 99 put in the tag beforehand shows that a
  // refusal resets it.
  EXPECT_EQ(UF_DRF_create_assortpart_dim(&arc, &arrow, &line, &text, &dim), UF_ERR_BAD_VALUE);
  EXPECT_EQ(dim, NULL_TAG);
  EXPECT_EQ(dimensions_in(part), 0);
}

TEST_F(Nx_assorted_parts_dimension, ItsLinesArcsArrowsAndTextsReadBackAsTheyWereGiven) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  // Sizes and angle are read from the part's preferences, so the expected values below follow
  // whatever the part is set to. The arrow angle is in degrees.
  const double arrow_size = mpr[5], arrow_angle = mpr[27], text_size = mpr[32];
  Parts p;
  p.bind();
  tag_t dim = NULL_TAG;
  ASSERT_EQ(p.create(&dim), 0);
  ASSERT_NE(dim, NULL_TAG);
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(dim, &type, &subtype), 0);
  EXPECT_EQ(type, UF_dimension_type);
  EXPECT_EQ(subtype, UF_dim_assorted_parts_subtype);

  const std::vector<Item> items = items_of(dim);
  // Two lines, two arcs, three arrows and three text lines. A text gives one item per line, so the
  // two texts give three items.
  ASSERT_EQ(items.size(), 2u + 2u + 3u + 3u);
  // Lines first, each with its segments.
  std::size_t at = 0, next = 0;
  // `next` runs on through the item list across the four loops, while `at` walks the flat data of
  // one kind and is set back to 0 for the arcs.
  for (std::size_t k = 0; k < p.line_segments.size(); ++k, ++next) {
    const Item& item = items[next];
    ASSERT_EQ(item.type, UF_DRF_ann_lines);
    ASSERT_EQ(item.segments, p.line_segments[k]);
    EXPECT_EQ(item.data[1], p.line_segments[k]);
    for (int s = 1; s <= item.segments; ++s, at += 4) {
      double a[2], b[2];
      ASSERT_EQ(UF_DRF_ask_ann_line_seg_ends(item.data, s, a, b), 0);
      EXPECT_NEAR(a[0], p.lines[at], 1e-9);
      EXPECT_NEAR(a[1], p.lines[at + 1], 1e-9);
      EXPECT_NEAR(b[0], p.lines[at + 2], 1e-9);
      EXPECT_NEAR(b[1], p.lines[at + 3], 1e-9);
    }
    double a[2], b[2];
    // Segments count from 1, so the last valid number is the segment count itself and the one
    // after it is refused.
    EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(item.data, item.segments + 1, a, b), UF_ERR_BAD_VALUE);
  }
  // Then the arcs: centre, radius, each segment's angles.
  at = 0;
  for (std::size_t k = 0; k < p.arc_segments.size(); ++k, ++next) {
    const Item& item = items[next];
    ASSERT_EQ(item.type, UF_DRF_ann_arcs);
    ASSERT_EQ(item.segments, p.arc_segments[k]);
    EXPECT_NEAR(item.origin[0], p.arcs[at], 1e-9);
    EXPECT_NEAR(item.origin[1], p.arcs[at + 1], 1e-9);
    EXPECT_NEAR(item.angle, p.arcs[at + 2], 1e-9);
    // Steps over centre and radius to the angles. For the first arc `at` goes 0, 3, then 5 after
    // its one segment, which is where the second arc starts.
    at += 3;
    for (int s = 1; s <= item.segments; ++s, at += 2) {
      double a = 0, b = 0;
      ASSERT_EQ(UF_DRF_ask_ann_arc_seg_angles(item.data, s, &a, &b), 0);
      EXPECT_NEAR(a, p.arcs[at], 1e-9);
      EXPECT_NEAR(b, p.arcs[at + 1], 1e-9);
    }
  }
  // The arrows, with the part's arrowhead size and angle.
  for (std::size_t k = 0; k < p.heads.size(); ++k, ++next) {
    const Item& item = items[next];
    ASSERT_EQ(item.type, UF_DRF_ann_arrows);
    EXPECT_NEAR(item.origin[0], p.arrows[3 * k], 1e-9);
    EXPECT_NEAR(item.origin[1], p.arrows[3 * k + 1], 1e-9);
    EXPECT_NEAR(item.angle, p.arrows[3 * k + 2], 1e-9);
    UF_DRF_arrow_info_t arrow;
    ASSERT_EQ(UF_DRF_ask_arrow_data(item.data, &arrow), 0);
    EXPECT_EQ(arrow.arrow_type, p.heads[k]);
    // Of the subtypes 1, 2 and 7 used here, 2 is the one drawn without a filling.
    EXPECT_EQ(arrow.fill_flag, p.heads[k] == 2 ? 0 : 1);
    EXPECT_NEAR(arrow.arrow_origin[0], p.arrows[3 * k], 1e-9);
    EXPECT_NEAR(arrow.arrow_origin[1], p.arrows[3 * k + 1], 1e-9);
    EXPECT_NEAR(arrow.arrow_angle, p.arrows[3 * k + 2], 1e-9);
    EXPECT_NEAR(arrow.arrow_include_angle, arrow_angle, 1e-9);
    // The height is the opening of the head across its base. Dividing by 360 halves the angle and
    // turns degrees into radians at once: a size of 3 and an angle of 30 degrees would give 2 * 3
    // * tan(15 degrees), about 1.61.
    EXPECT_NEAR(arrow.arrow_height, 2 * arrow_size * std::tan(arrow_angle * M_PI / 360), 1e-9);
    EXPECT_NEAR(arrow.arrow_width, arrow_size, 1e-9);
  }
  // The text lines, a component's lines going down from its origin.
  const double expected_text[3][3] = {{12, 3, 5}, {-8, 40, 4}, {-8, 40 - 1.5 * text_size, 3}};
  // Each row is x, y and length in bytes. The second text's second line keeps its x of -8 and lies
  // one and a half text sizes lower.
  for (const auto& e : expected_text) {
    const Item& item = items[next++];
    ASSERT_EQ(item.type, UF_DRF_ann_text);
    EXPECT_NEAR(item.origin[0], e[0], 1e-9);
    EXPECT_NEAR(item.origin[1], e[1], 1e-9);
    EXPECT_EQ(item.data[1], static_cast<int>(e[2]));
  }
  // A block of one kind does not answer the query of another.
  double a[2], b[2];
  // items[2] is the first arc and items[0] the first line, as the order checked above makes them.
  EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(items[2].data, 1, a, b), UF_ERR_WRONG_CLASS);
  UF_DRF_arrow_info_t arrow;
  EXPECT_EQ(UF_DRF_ask_arrow_data(items[0].data, &arrow), UF_ERR_WRONG_CLASS);

  // The text box holds every line: from the lowest line's foot to the top
  // of the highest, from the leftmost start to the longest reach.
  double corner[3], length = 0, height = 0;
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(dim, corner, &length, &height), 0);
  // Each line as long as it is drawn, in the dimension text's aspect ratio
  // and gap factor.
  const auto width = [&](const std::vector<std::string>& lines) {
    return nx_drawn_lines_length(lines, text_size * mpr[33], mpr[34]);
  };
  // The two texts start at different x, so the right edge is the farther of the two reaches and
  // not the longest width alone.
  const double right = std::max(12 + width({p.strings[0]}), -8 + width({p.strings[1], p.strings[2]}));
  EXPECT_NEAR(corner[0], -8, 1e-9);
  // The corner is the upper left one: the origin of the highest line, 40, plus one text size. The
  // height is then measured down to the foot of the first text at y = 3.
  EXPECT_NEAR(corner[1], 40 + text_size, 1e-9);
  EXPECT_NEAR(corner[2], 0, 1e-9);
  // The box starts at x = -8, so its length is the right edge plus 8.
  EXPECT_NEAR(length, right + 8, 1e-9);
  EXPECT_NEAR(height, 40 + text_size - 3, 1e-9);

  // Its dimension information: its first text's origin and two texts; it
  // is no reference dimension and is associated with nothing.
  UF_DRF_dim_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_dim_info(dim, &info), 0);
  ASSERT_NE(info, nullptr);
  EXPECT_NEAR(info->dim_origin[0], 12, 1e-9);
  EXPECT_NEAR(info->dim_origin[1], 3, 1e-9);
  // Counts texts, not lines: two here, although three text items were read back above.
  EXPECT_EQ(info->num_text, 2);
  EXPECT_EQ(UF_DRF_free_dimension(&info), 0);
  logical reference = true;
  ASSERT_EQ(UF_DRF_ask_dim_reference_type(dim, &reference), 0);
  EXPECT_FALSE(reference);
  int count = -1;
  // A junk pointer, never followed, so that the null expected below must have been written by the
  // call.
  UF_DRF_assoc_data_t* data = reinterpret_cast<UF_DRF_assoc_data_t*>(8);
  ASSERT_EQ(UF_DRF_ask_associativity_data(dim, &count, &data), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(data, nullptr);
}

TEST_F(Nx_assorted_parts_dimension, ASavedDimensionOpensAgainWithTheSameTextAndAnswers) {
  Parts p;
  p.bind();
  tag_t dim = NULL_TAG;
  ASSERT_EQ(p.create(&dim), 0);
  // One of lines alone, as a crosshatch is made.
  Parts hatch;
  // Clearing the vectors before bind gives these three records a count of 0, which is allowed as
  // long as some other record has parts.
  hatch.arc_segments.clear();
  hatch.arcs.clear();
  hatch.heads.clear();
  hatch.arrows.clear();
  hatch.text_lines.clear();
  hatch.origins.clear();
  hatch.strings.clear();
  hatch.bind();
  tag_t lines_only = NULL_TAG;
  ASSERT_EQ(hatch.create(&lines_only), 0);
  // The descriptions are taken now because the tags do not outlive the session that is ended
  // below.
  const std::string made = everything_of(dim), made_lines = everything_of(lines_only);
  ASSERT_EQ(made.find("error"), std::string::npos) << made;
  ASSERT_EQ(UF_PART_save(), 0);
  // Part and session are closed first, so what follows can come from the file alone.
  UF_PART_close_all();
  UF_terminate();
  const std::string report = nx_part_report(file("part"), file("again"));
  EXPECT_EQ(report.find("error"), std::string::npos) << report;
  // "texts 3" counts text lines, as the annotation items do, although the dimension has two texts.
  EXPECT_NE(report.find(" 26 15 lines 2 arcs 2 texts 3 arrows 3\n"), std::string::npos) << report;
  EXPECT_NE(report.find(" 26 15 lines 2 arcs 0 texts 0 arrows 0\n"), std::string::npos) << report;
  // Compared inside EXPECT_TRUE so that a mismatch does not print both files in full.
  EXPECT_TRUE(read_whole_file(file("again")) == read_whole_file(file("part"))) << "the text changed";
  ASSERT_EQ(UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("again").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  std::vector<std::string> again;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_dimension_type, &o) == 0 && o != NULL_TAG;)
    again.push_back(everything_of(o));
  ASSERT_EQ(again.size(), 2u);
  // The cycle returns the dimensions in the order they were made, also after reopening, so the
  // comparison goes by index.
  EXPECT_EQ(again[0], made);
  EXPECT_EQ(again[1], made_lines);
}

TEST_F(Nx_assorted_parts_dimension, AWrongRecordIsRefusedAndNothingIsMade) {
  struct Case {
    const char* what;
    int status;
    // Runs after bind. A change to a record's count or pointer hits the record directly; a change
    // to a vector element is seen too, because the records point at that same memory.
    std::function<void(Parts&)> spoil;
  };
  const double nan = std::nan(""), inf = HUGE_VAL;
  const Case cases[] = {
      {"a negative arc count", UF_ERR_BAD_VALUE, [](Parts& p) { p.arc.num_arcs = -1; }},
      {"a negative line count", UF_ERR_BAD_VALUE, [](Parts& p) { p.line.num_lines = -2; }},
      {"a negative arrow count", UF_ERR_BAD_VALUE, [](Parts& p) { p.arrow.num_arrows = -1; }},
      {"a negative text count", UF_ERR_BAD_VALUE, [](Parts& p) { p.text.num_text = -1; }},
      {"a huge line count", UF_ERR_BAD_VALUE, [](Parts& p) { p.line.num_lines = 2000000000; }},
      {"a huge segment count", UF_ERR_BAD_VALUE, [](Parts& p) { p.line_segments[1] = 2000000000; }},
      {"an arc of no segments", UF_ERR_BAD_VALUE, [](Parts& p) { p.arc_segments[0] = 0; }},
      {"a line of no segments", UF_ERR_BAD_VALUE, [](Parts& p) { p.line_segments[0] = 0; }},
      {"a text of no lines", UF_ERR_BAD_VALUE, [](Parts& p) { p.text_lines[1] = 0; }},
      {"no arc segment counts", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.arc.num_arc_segments = nullptr; }},
      {"no arc data", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.arc.arc_data = nullptr; }},
      {"no line data", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.line.line_data = nullptr; }},
      {"no arrowheads", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.arrow.arrowhead_subtype = nullptr; }},
      {"no arrow data", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.arrow.arrow_data = nullptr; }},
      {"no text lines", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.text.text = nullptr; }},
      {"a null text line", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.texts[2] = nullptr; }},
      {"no text origins", UF_ERR_NULL_ARGUMENT, [](Parts& p) { p.text.text_origin = nullptr; }},
      {"a NaN line end", UF_ERR_BAD_VALUE, [&](Parts& p) { p.lines[6] = nan; }},
      {"an infinite arc angle", UF_ERR_BAD_VALUE, [&](Parts& p) { p.arcs[11] = inf; }},
      {"a NaN arrow angle", UF_ERR_BAD_VALUE, [&](Parts& p) { p.arrows[5] = nan; }},
      {"an infinite text origin", UF_ERR_BAD_VALUE, [&](Parts& p) { p.origins[3] = -inf; }},
      {"a radius of 0", UF_ERR_BAD_VALUE, [](Parts& p) { p.arcs[7] = 0; }},
      {"a negative radius", UF_ERR_BAD_VALUE, [](Parts& p) { p.arcs[2] = -5; }},
      {"arrowhead 0", UF_ERR_BAD_VALUE, [](Parts& p) { p.heads[0] = 0; }},
      {"arrowhead 8", UF_ERR_BAD_VALUE, [](Parts& p) { p.heads[2] = 8; }},
      {"a line feed in a text", UF_ERR_BAD_VALUE, [](Parts& p) { p.strings[1][0] = '\n'; }},
      {"a text of 133 bytes", UF_ERR_BAD_VALUE, [](Parts& p) { p.texts[0] = p.strings.emplace_back(133, 'X').data(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parts p;
    // The spoiler for this case appends a fourth string after bind. Without spare room the vector
    // would reallocate and move the strings, leaving the other pointers in `texts` dangling.
    if (std::string(c.what) == "a text of 133 bytes") p.strings.reserve(8);
    p.bind();
    c.spoil(p);
    // A value other than NULL_TAG, so that the check below proves a refusal clears the tag.
    tag_t dim = 77;
    EXPECT_EQ(p.create(&dim), c.status);
    EXPECT_EQ(dim, NULL_TAG);
    EXPECT_EQ(dimensions_in(part), 0);
  }
  // Null records and a null tag.
  Parts p;
  p.bind();
  tag_t dim = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_assortpart_dim(nullptr, &p.arrow, &p.line, &p.text, &dim), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_create_assortpart_dim(&p.arc, &p.arrow, &p.line, nullptr, &dim), UF_ERR_NULL_ARGUMENT);
  // With no place to return the tag the call must refuse before it makes anything, which the count
  // on the next line confirms.
  EXPECT_EQ(p.create(nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(dimensions_in(part), 0);
  // The untouched record is made.
  EXPECT_EQ(p.create(&dim), 0);
  EXPECT_EQ(dimensions_in(part), 1);
}

TEST_F(Nx_assorted_parts_dimension, UndoTakesTheDimensionBack) {
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "before", &mark), 0);
  Parts p;
  p.bind();
  tag_t dim = NULL_TAG;
  ASSERT_EQ(p.create(&dim), 0);
  ASSERT_EQ(dimensions_in(part), 1);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  EXPECT_EQ(dimensions_in(part), 0);
  int type, subtype;
  // The tag itself dies with the undo; it is not just missing from the part's cycle.
  EXPECT_NE(UF_OBJ_ask_type_and_subtype(dim, &type, &subtype), 0);
  EXPECT_TRUE(items_of(dim).empty());
}

TEST_F(Nx_assorted_parts_dimension, APartFileWithAFaultyAssortedDimensionIsRefused) {
  Parts p;
  p.bind();
  tag_t dim = NULL_TAG;
  ASSERT_EQ(p.create(&dim), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string text = read_whole_file(file("part"));
  ASSERT_EQ(UF_PART_close_all(), 0);
  // The saved part is text. This finds the first dimension record, and the searches in the loop
  // start from here so that equal digits earlier in the file are not hit.
  const std::size_t at = text.find(" dimension ");
  ASSERT_NE(at, std::string::npos) << text;
  // The record up to its line end, used just for the failure messages.
  const std::string record = text.substr(at, text.find('\n', at) - at);
  struct Case {
    const char* what;
    // Each pair changes one thing and leaves the rest of the record readable. In the text cases
    // the number after "t" is the length before escaping: 5 + 1 + 4 + 1 + 3 + 1 = 15 bytes with
    // line feeds, 11 without the last line, 14 without the last line feed.
    std::string from, to;
  };
  const Case cases[] = {
      {"an arc more than the data holds", " 15 0 2 2 3 2 1 2 ", " 15 0 3 2 3 2 1 2 "},
      {"a line of no segments", " 15 0 2 2 3 2 1 2 1 2 ", " 15 0 2 2 3 2 1 2 0 2 "},
      {"reference flag 2", " 15 0 2 ", " 15 2 2 "},
      {"arrowhead 9", " 1 2 1 2 7 ", " 1 2 1 2 9 "},
      {"a radius of 0", " 10 20 5 0.25 ", " 10 20 0 0.25 "},
      {"a text line short", "t15:25.40%0A%C3%9810%0ATYP%0A", "t11:25.40%0A%C3%9810%0A"},
      {"no line feed after the last line", "t15:25.40%0A%C3%9810%0ATYP%0A", "t14:25.40%0A%C3%9810%0ATYP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t in_record = text.find(c.from, at);
    // Fails loudly if the record's layout changes; otherwise the case would open an unchanged
    // file.
    ASSERT_NE(in_record, std::string::npos) << record;
    std::string changed = text;
    changed.replace(in_record, c.from.size(), c.to);
    const std::string path = folder.path("faulty.prt");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is opened. Binary mode keeps the line ends as they are, and the file of the previous case is
    // overwritten.
    std::ofstream(path, std::ios::binary) << changed;
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t load;
    EXPECT_EQ(UF_PART_open(path.c_str(), &opened, &load), UF_ERR_BAD_FILE);
    UF_PART_free_load_status(&load);
    // A refused open may still hand back a tag. Closing that part lets the next case open the same
    // path afresh.
    if (opened != NULL_TAG) UF_PART_close(opened, 0, 1);
  }
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load;
  // The unedited file still opens, so the refusals above are due to the edits.
  EXPECT_EQ(UF_PART_open(file("part").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
}

}  // namespace

namespace {

TEST_F(Nx_assorted_parts_dimension, InspectionTypeIsKeptByThePartFile) {
  Parts p;
  p.bind();
  tag_t dim = NULL_TAG;
  ASSERT_EQ(p.create(&dim), 0);
  int type = -1;
  ASSERT_EQ(UF_DRF_ask_dim_inspection_type(dim, &type), 0);
  EXPECT_EQ(type, 0) << "made without";
  ASSERT_EQ(UF_DRF_set_dim_inspection_type(dim, 1), 0);
  ASSERT_EQ(UF_DRF_ask_dim_inspection_type(dim, &type), 0);
  EXPECT_EQ(type, 1);
  // 0 and 1 are taken and 2 is refused; 1 is still the value that gets saved.
  EXPECT_EQ(UF_DRF_set_dim_inspection_type(dim, 2), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_DRF_ask_dim_inspection_type(dim, nullptr), UF_ERR_NULL_ARGUMENT);
  char line[] = "NOTE";
  char* lines[] = {line};
  const double origin[3] = {0, 0, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
  // A note is an annotation but no dimension, so the call refuses it by class.
  EXPECT_EQ(UF_DRF_set_dim_inspection_type(note, 1), UF_ERR_WRONG_CLASS);
  // The part file holds it: the part opens again with it.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t again = NULL_TAG;
  // The first dimension found is the right one, since the part holds just the one made above; the
  // note is not of this type.
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(opened, UF_dimension_type, &again), 0);
  ASSERT_NE(again, NULL_TAG);
  ASSERT_EQ(UF_DRF_ask_dim_inspection_type(again, &type), 0);
  EXPECT_EQ(type, 1);
}

}  // namespace
